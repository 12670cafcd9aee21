#include "server/accounts/login_throttle.h"

#include <algorithm>

namespace quillor::server {

namespace {

constexpr int kFreeFailures = 5;
constexpr auto kFirstWait = std::chrono::seconds(1);
constexpr auto kLongestWait = std::chrono::seconds(60);
constexpr auto kQuiet = std::chrono::minutes(15);
// Beyond this many (address, login id) pairs new ones go uncounted until old ones are pruned;
// the address's own count still slows them.
constexpr std::size_t kMaxPairs = 100000;

}  // namespace

LoginThrottle::Clock::duration LoginThrottle::delayAfter(int failures) {
    if (failures < kFreeFailures) return Clock::duration::zero();
    const int doublings = std::min(failures - kFreeFailures, 6);  // 2^6 s is past the longest
    return std::min<Clock::duration>(kFirstWait * (1 << doublings), kLongestWait);
}

int LoginThrottle::count(Count& entry, Clock::time_point now) {
    if (now - entry.last >= kQuiet) entry.failures = 0;
    entry.last = now;
    return entry.failures++;
}

LoginThrottle::Clock::duration LoginThrottle::begin(const std::string& loginId,
                                                    const std::string& source,
                                                    Clock::time_point now) {
    const int fromSource = count(bySource_[source], now);
    int forLogin = 0;
    auto pair = byLogin_.find({source, loginId});
    if (pair == byLogin_.end() && byLogin_.size() < kMaxPairs)
        pair = byLogin_.emplace(std::make_pair(source, loginId), Count{}).first;
    if (pair != byLogin_.end()) forLogin = count(pair->second, now);
    if (forLogin == kFreeFailures)
        log_.warn("password checks for one login id from ", source, " slowed after ", kFreeFailures,
                  " failures");
    if (fromSource == kFreeFailures)
        log_.warn("password checks from ", source, " slowed after ", kFreeFailures, " failures");
    return std::max(delayAfter(fromSource), delayAfter(forLogin));
}

void LoginThrottle::succeeded(const std::string& loginId, const std::string& source) {
    byLogin_.erase({source, loginId});
    if (auto it = bySource_.find(source); it != bySource_.end() && it->second.failures > 0)
        --it->second.failures;
}

void LoginThrottle::prune(Clock::time_point now) {
    std::erase_if(bySource_,
                  [now](const auto& entry) { return now - entry.second.last >= kQuiet; });
    std::erase_if(byLogin_, [now](const auto& entry) { return now - entry.second.last >= kQuiet; });
}

}  // namespace quillor::server
