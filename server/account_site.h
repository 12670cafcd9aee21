#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "config.h"
#include "log.h"
#include "password.h"
#include "store.h"

namespace quillor::server {

struct HttpQuery {
    std::string method;  // "GET", "POST", ...
    std::string target;  // origin form ("/data/bg.conf") or absolute form
    std::string body;
    std::string selfHost;  // the address the client reached us on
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

// Account service: the version query, the image data and the account pages.
class AccountSite {
  public:
    AccountSite(const ServerConfig& config, Store& store, PasswordHasher& hasher,
                std::filesystem::path imageRoot, Logger& log)
        : config_(config),
          store_(store),
          hasher_(hasher),
          imageRoot_(std::move(imageRoot)),
          log_(log) {}

    void setGamePort(uint16_t port) { gamePort_ = port; }

    // `done` runs on the game thread, at once or after a password hash.
    void handle(const HttpQuery& query, std::function<void(HttpAnswer)> done);

  private:
    HttpAnswer imageFile(const std::string& relative) const;
    void registration(const std::map<std::string, std::string>& form,
                      std::function<void(HttpAnswer)> done);
    void reissue(const std::map<std::string, std::string>& form,
                 std::function<void(HttpAnswer)> done);
    void modify(const std::map<std::string, std::string>& form,
                std::function<void(HttpAnswer)> done);

    const ServerConfig& config_;
    Store& store_;
    PasswordHasher& hasher_;
    std::filesystem::path imageRoot_;
    Logger& log_;
    uint16_t gamePort_ = 0;
};

}  // namespace quillor::server
