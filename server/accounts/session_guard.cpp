#include "server/accounts/session_guard.h"

#include <algorithm>

namespace quillor::server {

void SessionGuard::claim(int32_t userId, std::function<void(bool)> admit) {
    claiming_.insert(userId);
    store_.run<int64_t>(
        {"claim the session of a login"},
        [userId](Store& store) { return store.shared()->claimSession(userId); },
        [this, userId, admit = std::move(admit)](std::optional<int64_t> claim) {
            claiming_.erase(claiming_.find(userId));
            int64_t later = 0;
            if (auto it = heardOf_.find(userId); it != heardOf_.end()) {
                later = it->second;
                if (!claiming_.count(userId)) heardOf_.erase(it);
            }
            if (!claim || later > *claim) return admit(false);
            held_[userId] = *claim;
            admit(true);
        });
}

void SessionGuard::heard(int32_t userId, int64_t claim) {
    if (claiming_.count(userId)) heardOf_[userId] = std::max(heardOf_[userId], claim);
    endIfClaimedLater(userId, claim);
}

void SessionGuard::endIfClaimedLater(int32_t userId, int64_t claim) {
    auto it = held_.find(userId);
    if (it == held_.end() || it->second >= claim) return;
    held_.erase(it);
    if (lobby_.user(userId)) {
        log_.info("user ", userId, " logged in on another server");
        lobby_.endSession(userId);
    }
}

void SessionGuard::recheck() {
    std::vector<int32_t> online;
    for (auto it = held_.begin(); it != held_.end();) {
        if (lobby_.user(it->first)) {
            online.push_back(it->first);
            ++it;
        } else {
            it = held_.erase(it);
        }
    }
    if (online.empty()) return;
    store_.run<std::vector<std::pair<int32_t, int64_t>>>(
        {"compare the sessions with the database", std::chrono::seconds(0), LogLevel::debug},
        [online](Store& store) { return store.shared()->sessionClaims(online); },
        [this](std::optional<std::vector<std::pair<int32_t, int64_t>>> claims) {
            if (!claims) return;
            for (auto [userId, claim] : *claims)
                endIfClaimedLater(userId, claim);
        });
}

}  // namespace quillor::server
