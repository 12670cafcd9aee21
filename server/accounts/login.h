#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "protocol/codec.h"
#include "server/accounts/account_parts.h"
#include "server/accounts/session_guard.h"
#include "server/lobby/lobby.h"
#include "server/store/record_keeper.h"

namespace quillor::server {

// Checks a LoginRequest against the accounts (creating one for an unknown id when registration
// is open) and hands a good login to the lobby. A login the database or the password queue cannot
// take now is refused.
class LoginService {
  public:
    LoginService(const AccountParts& parts, Lobby& lobby, RecordKeeper& records,
                 bool openRegistration)
        : parts_(parts), lobby_(lobby), records_(records), open_(openRegistration) {}

    // On a shared database: the account's session is claimed before a login is admitted.
    void setSessionGuard(SessionGuard* sessions) { sessions_ = sessions; }

    // `done` runs on the game thread with the user id, or 0 when the login was refused (the
    // refusal has then been sent on the link). Nothing happens once the asker has gone.
    void login(std::shared_ptr<ClientLink> link, const HashAsker& asker,
               quillor::MessageReader& request, std::function<void(int32_t userId)> done);

  private:
    struct Attempt;

    void refuse(const Attempt& attempt, const char* why);
    void create(std::shared_ptr<Attempt> attempt);
    void check(std::shared_ptr<Attempt> attempt, std::string hash);
    void admit(std::shared_ptr<Attempt> attempt, Account account);
    void enter(const Attempt& attempt, Account account);

    AccountParts parts_;
    Lobby& lobby_;
    RecordKeeper& records_;
    bool open_;
    SessionGuard* sessions_ = nullptr;
};

}  // namespace quillor::server
