#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lobby.h"
#include "log.h"
#include "password.h"
#include "protocol/codec.h"
#include "store.h"

namespace quillor::server {

// Checks a LoginRequest against the accounts (creating one for an unknown id when registration
// is open) and hands a good login to the lobby.
class LoginService {
  public:
    LoginService(Store& store, PasswordHasher& hasher, Lobby& lobby, Logger& log,
                 bool openRegistration)
        : store_(store), hasher_(hasher), lobby_(lobby), log_(log), open_(openRegistration) {}

    // `done` runs on the game thread with the user id, or 0 when the login was refused (the
    // refusal has then been sent on the link). Nothing happens when the link has closed meanwhile.
    void login(std::shared_ptr<ClientLink> link, quillor::MessageReader& request,
               std::function<void(int32_t userId)> done);

  private:
    void refuse(const std::shared_ptr<ClientLink>& link, const std::function<void(int32_t)>& done);
    std::string freeNickname(const std::string& loginId) const;

    Store& store_;
    PasswordHasher& hasher_;
    Lobby& lobby_;
    Logger& log_;
    bool open_;
};

}  // namespace quillor::server
