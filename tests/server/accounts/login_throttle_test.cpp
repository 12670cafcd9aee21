#include "server/accounts/login_throttle.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillor::server {
namespace {

using namespace std::chrono_literals;
using Clock = LoginThrottle::Clock;

class LoginThrottleTest : public ::testing::Test {
  protected:
    // The waits of `n` checks that start now, one after another, none of them succeeding.
    std::vector<long> waits(int n, const std::string& login, const std::string& source) {
        std::vector<long> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                std::chrono::duration_cast<std::chrono::seconds>(throttle.begin(login, source, now))
                    .count());
        return out;
    }

    std::ostringstream logText;
    Logger log{logText, LogLevel::warn};
    LoginThrottle throttle{log};
    Clock::time_point now = Clock::now();
};

TEST_F(LoginThrottleTest, FiveFreeThenDoublingFromOneSecondToSixty) {
    EXPECT_EQ(waits(14, "holder", "10.0.0.1"),
              (std::vector<long>{0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 60, 60, 60}));
    // Said once, when the slowing starts; the login id is not written down.
    EXPECT_NE(logText.str().find("warn password checks for one login id from 10.0.0.1 slowed"),
              std::string::npos)
        << logText.str();
    EXPECT_EQ(logText.str().find("holder"), std::string::npos);
    // Another address is never slowed by them.
    EXPECT_EQ(waits(1, "holder", "10.0.0.2"), std::vector<long>{0});
}

TEST_F(LoginThrottleTest, AnAddressTryingManyLoginIdsIsSlowedToo) {
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(waits(1, "id" + std::to_string(i), "10.0.0.1"), std::vector<long>{0});
    EXPECT_EQ(waits(2, "id9", "10.0.0.1"), (std::vector<long>{1, 2}));
    EXPECT_NE(logText.str().find("password checks from 10.0.0.1 slowed"), std::string::npos);
}

TEST_F(LoginThrottleTest, ASuccessClearsItsLoginIdButNotTheAddressGuessingOthers) {
    waits(5, "holder", "10.0.0.1");
    throttle.succeeded("holder", "10.0.0.1");
    // The holder's own count is clear; the address still carries the four other failures.
    EXPECT_EQ(waits(1, "holder", "10.0.0.1"), std::vector<long>{0});
    EXPECT_EQ(waits(2, "other", "10.0.0.1"), (std::vector<long>{1, 2}));
}

TEST_F(LoginThrottleTest, FifteenQuietMinutesClearTheCounts) {
    waits(8, "holder", "10.0.0.1");
    now += 14min;
    EXPECT_EQ(waits(1, "holder", "10.0.0.1"), std::vector<long>{8});
    now += 15min;
    throttle.prune(now);
    EXPECT_EQ(waits(1, "holder", "10.0.0.1"), std::vector<long>{0});
}

}  // namespace
}  // namespace quillor::server
