#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/raw_client.h"
#include "protocol/build.h"
#include "shell/temp_dir.h"

// What the tests that play against a real server do with its players.
namespace quillor::testing {

// Bots fill a reserved table a second later and play without waiting.
inline const std::vector<std::string> kQuickBots = {"--bots-after", "1", "--bot-delay", "0-0"};

inline std::unique_ptr<RawClient> loggedIn(uint16_t port, const std::string& id,
                                           const std::string& password = "pass1") {
    auto c = std::make_unique<RawClient>(port);
    EXPECT_TRUE(c->login(id, password)) << id;
    return c;
}

// A login sent now whose answer is read later.
inline std::unique_ptr<RawClient> loginSent(uint16_t port, const std::string& id,
                                            const std::string& password = "pass1",
                                            const char* source = nullptr) {
    auto c = std::make_unique<RawClient>(port, source);
    c->session().currentUser.loginId = id;
    c->session().currentUser.password = password;
    c->session().ownHead = "1";
    c->send(kLoginRequest);
    return c;
}

// Reserves a table; with kQuickBots the bots fill it a second later.
inline void startGame(RawClient& player, int16_t table = 3) {
    player.session().selectedTable = table;
    player.send(kBookRequest);
    ASSERT_TRUE(player.waitFor("onBookReply"));
    ASSERT_EQ(player.handlers.result, 1);
    ASSERT_TRUE(player.waitFor("onGameStart", std::chrono::seconds(10)));
}

// Leaves the running game, which ends it for the player (and the game's record is written).
inline void leaveGame(RawClient& player) {
    player.send(kLeaveGameRequest);
    ASSERT_TRUE(player.waitFor("onPointsNotice"));
}

// The first two lines of the record reply: points and games played; -1 without a reply.
struct RecordHead {
    int points = -1;
    int played = -1;
};
inline RecordHead recordOf(RawClient& player) {
    player.send(kRecordRequest);
    if (!player.waitFor("onRecordReply", std::chrono::seconds(2))) return {};
    std::istringstream lines(player.handlers.recordText);
    std::string points, played;
    std::getline(lines, points);
    std::getline(lines, played);
    if (points.empty() || played.empty()) return {};
    return {std::stoi(points), std::stoi(played)};
}

inline int gamesPlayed(RawClient& player) {
    return recordOf(player).played;
}

inline bool playedWithin(RawClient& player, int games, std::chrono::seconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end;) {
        if (gamesPlayed(player) == games) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

inline int linesWith(const std::filesystem::path& log, const std::string& text) {
    std::istringstream in(readBytes(log));
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace quillor::testing
