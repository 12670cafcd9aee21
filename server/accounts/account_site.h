#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "server/accounts/account_parts.h"
#include "server/base/config.h"
#include "server/store/server_directory.h"

namespace quillor::server {

struct HttpQuery {
    std::string method;  // "GET", "POST", ...
    std::string target;  // origin form ("/data/bg.conf") or absolute form
    std::string body;
    std::string selfHost;  // the address the client reached us on
    HashAsker asker;       // the client's address, and whether it still waits for the answer
};

struct HttpAnswer {
    unsigned status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
};

// Where a request for the image data may be read from: only the two lists, the two banners and
// single file names under bg/ and head/, inside `root`. nullopt for anything else.
std::optional<std::filesystem::path> imageDataPath(const std::filesystem::path& root,
                                                   const std::string& relative);

// The rules page: the rule set the tables play, with the options of server.json.
std::string rulesHtml(const RuleOptions& rules);

// Account service: the version query, the image data and the account pages.
class AccountSite {
  public:
    AccountSite(const ServerConfig& config, const AccountParts& parts,
                std::filesystem::path imageRoot)
        : config_(config), parts_(parts), imageRoot_(std::move(imageRoot)) {}

    void setGamePort(uint16_t port) { gamePort_ = port; }
    // On a shared database the server list is that of the live game servers, not server.json's.
    void setServerDirectory(ServerDirectory* directory) { directory_ = directory; }

    // `done` runs on the game thread, at once or after a password hash.
    void handle(const HttpQuery& query, std::function<void(HttpAnswer)> done);

  private:
    HttpAnswer imageFile(const std::string& relative) const;
    using Form = std::map<std::string, std::string>;
    using Done = std::function<void(HttpAnswer)>;

    void registration(const HashAsker& asker, const Form& form, Done done);
    void reissue(const HashAsker& asker, const Form& form, Done done);
    void modify(const HashAsker& asker, const Form& form, Done done);
    void change(const HashAsker& asker, const Form& form, Done done);

    const ServerConfig& config_;
    AccountParts parts_;
    std::filesystem::path imageRoot_;
    uint16_t gamePort_ = 0;
    ServerDirectory* directory_ = nullptr;
};

}  // namespace quillor::server
