// Logins sent to wear the server down or to guess a password: a genuine login still gets in.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "integration/engines.h"
#include "integration/players.h"
#include "integration/process.h"
#include "integration/raw_client.h"
#include "protocol/build.h"

namespace quillor::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using LoginAbuse = EngineTest;

TEST_P(LoginAbuse, AbandonedLoginsDoNotHoldUpAGenuineOne) {
    ServerProcess server(GetParam());
    ASSERT_TRUE(RawClient(server.gamePort).login("genuine", "pass1"));
    // Each asks for a new account and closes before the answer.
    for (int i = 0; i < 300; ++i)
        loginSent(server.gamePort, "ghost" + std::to_string(i), "pass1");
    const auto start = Clock::now();
    RawClient genuine(server.gamePort);
    genuine.session().currentUser.loginId = "genuine";
    genuine.session().currentUser.password = "pass1";
    genuine.send(kLoginRequest);
    ASSERT_TRUE(genuine.waitFor("onLoginReply", 60s));
    const auto waited = Clock::now() - start;
    EXPECT_EQ(genuine.handlers.result, 1);
    EXPECT_LT(waited, 5s);
    std::cout << "genuine login answered after " << waited / 1ms << " ms\n";
    EXPECT_EQ(server.stop(), 0);
}

TEST_P(LoginAbuse, GuessesAreSlowedWhileTheHolderElsewhereGetsIn) {
    TempDir logs;
    const fs::path log = logs / "server.log";
    ServerProcess server(GetParam(), {}, {}, log);
    ASSERT_TRUE(RawClient(server.gamePort, "127.0.0.3").login("holder", "rightpw"));

    // Twenty wrong passwords at once from 127.0.0.1.
    const auto start = Clock::now();
    std::vector<std::unique_ptr<RawClient>> guesses;
    for (int i = 0; i < 20; ++i)
        guesses.push_back(loginSent(server.gamePort, "holder", "guess" + std::to_string(i)));

    // The holder at another address is not held up by them.
    auto holder = loginSent(server.gamePort, "holder", "rightpw", "127.0.0.2");

    // The guesses take at least 20 s: when that time is up, some are still unanswered.
    std::optional<Clock::duration> holderWaited;
    std::vector<Clock::duration> answered;
    std::vector<bool> done(guesses.size());
    while (Clock::now() - start < 20s && (answered.size() < guesses.size() || !holderWaited)) {
        if (!holderWaited && holder->waitFor("onLoginReply", 10ms)) {
            holderWaited = Clock::now() - start;
            EXPECT_EQ(holder->handlers.result, 1);
        }
        for (std::size_t i = 0; i < guesses.size(); ++i) {
            if (done[i] || !guesses[i]->waitFor("onLoginReply", 10ms)) continue;
            EXPECT_EQ(guesses[i]->handlers.result, 0);
            done[i] = true;
            answered.push_back(Clock::now() - start);
        }
    }
    std::cout << "holder answered after " << (holderWaited ? *holderWaited / 1ms : -1)
              << " ms; guesses answered after";
    for (auto d : answered)
        std::cout << " " << d / 1ms;
    std::cout << " ms\n";
    ASSERT_TRUE(holderWaited);
    EXPECT_LT(*holderWaited, 5s);
    EXPECT_LT(answered.size(), guesses.size());
    EXPECT_GE(answered.size(), 5u) << "the first five are not slowed";

    std::istringstream lines(readBytes(log));
    int warned = 0;
    for (std::string line; std::getline(lines, line);)
        warned +=
            line.find(" warn ") != std::string::npos && line.find("slowed") != std::string::npos;
    EXPECT_GE(warned, 1) << readBytes(log);
    EXPECT_EQ(server.stop(), 0);
}

QUILLOR_ON_BOTH_ENGINES(LoginAbuse);

}  // namespace
}  // namespace quillor::testing
