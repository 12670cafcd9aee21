#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "server/base/log.h"
#include "server/lobby/lobby.h"
#include "server/store/store_runner.h"

namespace quillor::server {

// One session per account across every process on a shared database. A login claims the
// account's session before it is admitted (each claim is numbered above every earlier one); a
// process that hears of a higher claim than that of a session it holds ends the session with
// ServerQuit. Everything here runs on the game thread.
class SessionGuard {
  public:
    SessionGuard(StoreRunner& store, Lobby& lobby, Logger& log)
        : store_(store), lobby_(lobby), log_(log) {}

    // `admit` gets true when the login may go ahead, false when the database failed or a later
    // login elsewhere has claimed the account meanwhile.
    void claim(int32_t userId, std::function<void(bool)> admit);
    // A claim made by any process, this one included.
    void heard(int32_t userId, int64_t claim);
    // Compares the sessions here with the claims in the database, for claims made while this
    // process could not hear them; forgets the sessions that have ended.
    void recheck();

  private:
    void endIfClaimedLater(int32_t userId, int64_t claim);

    StoreRunner& store_;
    Lobby& lobby_;
    Logger& log_;
    std::map<int32_t, int64_t> held_;     // the claim of each session here
    std::map<int32_t, int64_t> heardOf_;  // the latest claim heard of while one is on its way
    std::multiset<int32_t> claiming_;     // accounts with a claim on its way
};

}  // namespace quillor::server
