#pragma once

#include <chrono>

namespace quillor::server {

// Frame rate limit of one client: up to 50 frames a second pass; further frames in that second
// are dropped; a client that keeps it up (three seconds in a row, or twice the limit within one
// second) is to be disconnected.
class FloodGate {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Verdict { pass, drop, disconnect };

    static constexpr int kFramesPerSecond = 50;
    static constexpr int kThrottledSeconds = 3;

    Verdict admit(Clock::time_point now);

  private:
    Clock::time_point windowStart_{};
    int count_ = 0;
    int throttledWindows_ = 0;
    bool throttledThisWindow_ = false;
};

}  // namespace quillor::server
