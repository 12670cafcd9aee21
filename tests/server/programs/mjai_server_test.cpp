// Whole games on the real server with mjai programs in the three bot seats and a player made of
// the client's own table code in the fourth: our bot as a program plays exactly as the built-in
// bot on the same walls, and a program that fails is replaced by the built-in bot, logged once,
// with nothing else changed.

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "integration/process.h"
#include "integration/table_player.h"
#include "shell/temp_dir.h"

namespace quillor::testing {
namespace {

using namespace std::chrono_literals;

struct Played {
    bool finished = false;
    std::string gameLog;
    std::string serverLog;
};

// One game at table 3 with the bots at `strength`.
Played play(uint64_t seed, int strength, const std::vector<std::string>& extra = {}) {
    TempDir logs;
    std::vector<std::string> args = {"--seed",         std::to_string(seed),
                                     "--bots-after",   "1",
                                     "--bot-delay",    "0-0",
                                     "--bot-strength", std::to_string(strength),
                                     "--game-log",     (logs / "game.log").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Played out;
    {
        ServerProcess server(args, {}, logs / "server.log");
        Seat player;
        if (!connect(player, server.gamePort, "mjai-player")) return out;
        player.bench->client.session.selectedTable = 3;
        player.bench->client.session.blnBooked = false;
        player.bench->sender.sendMessage(kBookRequest);
        flush(player);
        // As the four-player game test plays: the timer's tick lets the player go on to the
        // next hand.
        for (auto end = std::chrono::steady_clock::now() + 300s;
             !player.gameOver && std::chrono::steady_clock::now() < end;) {
            receive(player, 5ms);
            act(player);
            flush(player);
            player.bench->table.expireTick();
            flush(player);
        }
        out.finished = player.gameOver;
        EXPECT_EQ(server.stop(), 0);
    }
    out.gameLog = readBytes(logs / "game.log");
    out.serverLog = readBytes(logs / "server.log");
    return out;
}

// The seats named in "mjai program replaced" lines, with the reasons.
std::map<int, std::vector<std::string>> replaced(const std::string& serverLog) {
    std::map<int, std::vector<std::string>> seats;
    static const std::regex line(
        R"(table 3 seat (\d): mjai program replaced by the built-in bot: (.*))");
    for (std::sregex_iterator it(serverLog.begin(), serverLog.end(), line), end; it != end; ++it)
        seats[std::stoi((*it)[1])].push_back((*it)[2]);
    return seats;
}

const Played& builtIn(uint64_t seed, int strength) {
    static std::map<std::pair<uint64_t, int>, Played> games;
    auto it = games.find({seed, strength});
    if (it == games.end())
        it = games.emplace(std::pair{seed, strength}, play(seed, strength)).first;
    return it->second;
}

TEST(MjaiServer, OurBotAsAProgramPlaysExactlyAsTheBuiltInBot) {
    // The gentle bot's slips and the best bot's judgement.
    for (auto [seed, strength] : {std::pair<uint64_t, int>{11, 1}, {12, 3}}) {
        const Played& reference = builtIn(seed, strength);
        ASSERT_TRUE(reference.finished);
        const std::string command =
            std::string(QUILLOR_MJAI_BOT) + " --strength " + std::to_string(strength);
        const Played mjai = play(seed, strength, {"--mjai-bot", command});
        ASSERT_TRUE(mjai.finished) << "seed " << seed;
        EXPECT_TRUE(replaced(mjai.serverLog).empty()) << mjai.serverLog;
        EXPECT_EQ(mjai.gameLog, reference.gameLog) << "seed " << seed;
        EXPECT_NE(reference.gameLog.find("\"event\":\"end\""), std::string::npos);
    }
}

struct Fault {
    const char* name;
    std::string command;
    const char* reason;
};

// Names the case in test listings.
void PrintTo(const Fault& f, std::ostream* out) {
    *out << f.name;
}

class FailingProgram : public ::testing::TestWithParam<Fault> {};

TEST_P(FailingProgram, IsReplacedByTheBuiltInBotLoggedOnceAndNothingElseChanges) {
    const Fault& f = GetParam();
    const Played& reference = builtIn(11, 3);
    ASSERT_TRUE(reference.finished);
    const Played faulty = play(11, 3, {"--mjai-bot", f.command});
    ASSERT_TRUE(faulty.finished);
    // It failed at its first line, so the built-in bot made every choice of the seat.
    EXPECT_EQ(faulty.gameLog, reference.gameLog);
    const auto seats = replaced(faulty.serverLog);
    ASSERT_EQ(seats.size(), 3u) << faulty.serverLog;
    for (const auto& [seat, reasons] : seats) {
        ASSERT_EQ(reasons.size(), 1u) << "seat " << seat;
        EXPECT_NE(reasons[0].find("\"" + f.command + "\" "), std::string::npos) << reasons[0];
        // A reason may name the seat as the program was given it ($1).
        std::string reason = f.reason;
        if (auto at = reason.find("$1"); at != std::string::npos)
            reason.replace(at, 2, std::to_string(seat));
        EXPECT_NE(reasons[0].find(reason), std::string::npos) << reasons[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingProgram,
    ::testing::Values(Fault{"ExitsAtOnce", "echo \"no model for seat $1\" >&2; exit 3",
                            "exited with status 3 (no model for seat $1)"},
                      Fault{"AnswersGarbage", "while read line; do echo garbage; done",
                            "answered garbage, which is not an mjai action"},
                      Fault{"NeverAnswers", "cat > /dev/null", "gave no answer within 20 s"},
                      Fault{"DiscardsATileItDoesNotHold", QUILLOR_FOREIGN_TILE_BOT,
                            "which it does not hold"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillor::testing
