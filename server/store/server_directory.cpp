#include "server/store/server_directory.h"

namespace quillor::server {

void ServerDirectory::announce(ServerListEntry entry, std::function<void()> then) {
    self_ = std::move(entry);
    announcedAt_ = std::chrono::steady_clock::now();
    announceNow(std::move(then));
}

void ServerDirectory::tick(std::chrono::steady_clock::time_point now) {
    if (!self_ || now - announcedAt_ < kAnnounceEvery) return;
    announcedAt_ = now;
    announceNow();
}

void ServerDirectory::announceNow(std::function<void()> then) {
    // Failures after the first are expected until the database is back: told once.
    store_.run<bool>(
        {"announce this game server", std::chrono::seconds(0),
         announceFailing_ ? LogLevel::debug : LogLevel::warn},
        [entry = *self_](Store& store) {
            store.shared()->announceGameServer(entry);
            return true;
        },
        [this, then = std::move(then)](std::optional<bool> done) {
            if (done && announceFailing_) log_.info("this game server is announced again");
            announceFailing_ = !done;
            if (then) then();
        });
}

void ServerDirectory::withdraw() {
    if (!self_) return;
    try {
        store_.runHere(
            [this](Store& store) { store.shared()->withdrawGameServer(self_->host, self_->port); });
    } catch (const StoreError& e) {
        log_.warn("could not take this game server off the list (it drops off in ",
                  kLiveFor.count(), " s): ", e.what());
    }
}

void ServerDirectory::list(std::function<void(std::vector<ServerListEntry>)> done) {
    store_.run<std::vector<ServerListEntry>>(
        {"list the game servers", std::chrono::seconds(1)},
        [](Store& store) { return store.shared()->liveGameServers(kLiveFor); },
        [this, done = std::move(done)](std::optional<std::vector<ServerListEntry>> servers) {
            if (servers) lastList_ = std::move(*servers);
            done(lastList_);
        });
}

}  // namespace quillor::server
