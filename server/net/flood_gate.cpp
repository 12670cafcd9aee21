#include "server/net/flood_gate.h"

namespace quillor::server {

FloodGate::Verdict FloodGate::admit(Clock::time_point now) {
    if (windowStart_ == Clock::time_point{} || now - windowStart_ >= std::chrono::seconds(1)) {
        bool consecutive = now - windowStart_ < std::chrono::seconds(2);
        throttledWindows_ = throttledThisWindow_ && consecutive ? throttledWindows_ : 0;
        windowStart_ = now;
        count_ = 0;
        throttledThisWindow_ = false;
    }
    ++count_;
    if (count_ <= kFramesPerSecond) return Verdict::pass;
    if (!throttledThisWindow_) {
        throttledThisWindow_ = true;
        ++throttledWindows_;
    }
    if (count_ > 2 * kFramesPerSecond || throttledWindows_ >= kThrottledSeconds)
        return Verdict::disconnect;
    return Verdict::drop;
}

}  // namespace quillor::server
