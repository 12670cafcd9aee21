#include <gtest/gtest.h>

#include "server/net/flood_gate.h"

namespace quillor::server {
namespace {

using namespace std::chrono_literals;
using Verdict = FloodGate::Verdict;

std::vector<Verdict> burst(FloodGate& gate, FloodGate::Clock::time_point at, int frames) {
    std::vector<Verdict> out;
    for (int i = 0; i < frames; ++i)
        out.push_back(gate.admit(at));
    return out;
}

TEST(FloodGate, FiftyPassThenDropsThenDisconnect) {
    FloodGate gate;
    auto t = FloodGate::Clock::now();
    auto v = burst(gate, t, 101);
    EXPECT_EQ(v[49], Verdict::pass);
    EXPECT_EQ(v[50], Verdict::drop);
    EXPECT_EQ(v[99], Verdict::drop);
    EXPECT_EQ(v[100], Verdict::disconnect);
}

TEST(FloodGate, ASteadyRateAtTheLimitIsFine) {
    FloodGate gate;
    auto t = FloodGate::Clock::now();
    for (int second = 0; second < 10; ++second)
        for (auto verdict : burst(gate, t + second * 1s, 50))
            ASSERT_EQ(verdict, Verdict::pass);
}

TEST(FloodGate, ThreeThrottledSecondsInARowDisconnect) {
    FloodGate gate;
    auto t = FloodGate::Clock::now();
    EXPECT_EQ(burst(gate, t, 60).back(), Verdict::drop);
    EXPECT_EQ(burst(gate, t + 1s, 60).back(), Verdict::drop);
    EXPECT_EQ(burst(gate, t + 2s, 60).back(), Verdict::disconnect);
    // A quiet second in between starts the count again.
    FloodGate calm;
    EXPECT_EQ(burst(calm, t, 60).back(), Verdict::drop);
    EXPECT_EQ(burst(calm, t + 1s, 60).back(), Verdict::drop);
    EXPECT_EQ(burst(calm, t + 2s, 10).back(), Verdict::pass);
    EXPECT_EQ(burst(calm, t + 3s, 60).back(), Verdict::drop);
    EXPECT_EQ(burst(calm, t + 4s, 60).back(), Verdict::drop);
}

}  // namespace
}  // namespace quillor::server
