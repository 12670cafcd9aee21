#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "server/base/config.h"
#include "server/base/log.h"
#include "server/store/store_runner.h"

namespace quillor::server {

// The game servers of a shared database: each game process announces itself every few seconds,
// and the account service lists those heard from lately. Runs on the game thread.
class ServerDirectory {
  public:
    static constexpr auto kAnnounceEvery = std::chrono::seconds(5);
    static constexpr auto kLiveFor = std::chrono::seconds(15);

    ServerDirectory(StoreRunner& store, Logger& log) : store_(store), log_(log) {}

    // This process's game server, announced now and at every tick from now on; `then` runs
    // once the first announcement has been tried.
    void announce(ServerListEntry entry, std::function<void()> then);
    // Once a second.
    void tick(std::chrono::steady_clock::time_point now);
    // When the server stops, after StoreRunner::finish: takes this game server off the list.
    void withdraw();

    // The live game servers; when the database fails, the list it gave last.
    void list(std::function<void(std::vector<ServerListEntry>)> done);

  private:
    void announceNow(std::function<void()> then = {});

    StoreRunner& store_;
    Logger& log_;
    std::optional<ServerListEntry> self_;
    std::chrono::steady_clock::time_point announcedAt_{};
    bool announceFailing_ = false;
    std::vector<ServerListEntry> lastList_;
};

}  // namespace quillor::server
