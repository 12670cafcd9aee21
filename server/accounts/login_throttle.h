#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

#include "server/base/log.h"

namespace quillor::server {

// Slows password guessing. Each password check counts as a failure from the moment it starts
// (so checks sent side by side are counted as they come) until it succeeds. Once a login id has
// failed five times from one address, or an address five times over all login ids, every further
// check from there waits before it runs: 1 s, then twice as long each time, at most 60 s. A
// success clears its login id's count at that address and takes itself off the address's count;
// fifteen minutes without a check clear a count. Another address is never slowed by them.
class LoginThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    explicit LoginThrottle(Logger& log) : log_(log) {}

    // Counts a check that starts now; returns how long it must wait before it runs.
    Clock::duration begin(const std::string& loginId, const std::string& source,
                          Clock::time_point now);
    void succeeded(const std::string& loginId, const std::string& source);
    // Forgets counts that have been quiet long enough.
    void prune(Clock::time_point now);

  private:
    struct Count {
        int failures = 0;
        Clock::time_point last{};
    };

    static Clock::duration delayAfter(int failures);
    int count(Count& entry, Clock::time_point now);

    Logger& log_;
    std::map<std::string, Count> bySource_;
    std::map<std::pair<std::string, std::string>, Count> byLogin_;  // (source, login id)
};

}  // namespace quillor::server
