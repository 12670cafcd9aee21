// The game log against what the clients were told: seeded bot games are played while seat 0's
// frames go through the client's own decoder, and every line of the log must say what the
// matching frame said.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "protocol/decode.h"
#include "server/engine/table_game.h"
#include "server/logs/game_log.h"
#include "support/recording_handlers.h"

namespace quillor::server {
namespace {

using engine::Frame;
using engine::Millis;
using engine::SeatPlayer;
using engine::TableGame;
using Json = nlohmann::json;

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + name + "." + std::to_string(::getpid()) + ".jsonl";
}

std::vector<Json> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<Json> lines;
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_TRUE(Json::accept(line)) << line;
        if (Json::accept(line)) lines.push_back(Json::parse(line));
    }
    return lines;
}

std::vector<int> ints(auto begin, auto end) {
    return std::vector<int>(begin, end);
}

// Passes everything the table reports to the log.
struct LogOnly : engine::TableSink {
    explicit LogOnly(GameLog& log) : log(log) {}
    void deliver(int32_t, bool, const Frame&) override {}
    void dealt(const engine::DealtHand& d) override { log.dealt(d); }
    void drew(int16_t t, int s, int tile) override { log.drew(t, s, tile); }
    void discarded(int16_t t, int s, int tile, bool riichi, int index) override {
        log.discarded(t, s, tile, riichi, index);
    }
    void called(const engine::CallMade& c) override { log.called(c); }
    void handOver(const engine::HandOutcome& o) override { log.handOver(o); }
    void gameOver(const engine::GameOutcome& g) override { log.gameOver(g); }
    GameLog& log;
};

// Passes the play to the log and turns seat 0's frames into the lines the log must hold.
class FollowedTable : public LogOnly {
  public:
    explicit FollowedTable(GameLog& log) : LogOnly(log) {}

    std::vector<Json> expected;
    TableGame* game = nullptr;

    void deliver(int32_t userId, bool, const Frame& frame) override {
        if (userId != game->players()[0].userId) return;
        MessageReader reader(std::vector<uint8_t>(frame.begin() + 5, frame.end()));
        MessageDecoder decoder(client_, handlers_, handlers_);
        ASSERT_NO_THROW(decoder.decodeFrame(frame[0], reader));
        expect(frame[0]);
    }

  private:
    int seatOf(int32_t userId) const { return game->seatOf(userId); }

    void expect(uint8_t type) {
        const GameRecords& m = client_.game;
        const int table = game->table();
        const int seat = seatOf(m.gameEvent.userId);
        switch (type) {
            case kGameStart: {
                if (newGame_) hand_ = 0;
                newGame_ = false;
                discards_ = {};
                Json seats = Json::array();
                for (std::size_t s = 0; s < 4; ++s)
                    seats.push_back({{"seat", s},
                                     {"user", std::stoi(m.userIdOf[s])},
                                     {"name", m.userNameOf[s]},
                                     {"bot", true},
                                     {"score", m.score[s]},
                                     {"tiles", ints(m.hand[s].begin(), m.hand[s].begin() + 13)}});
                expected.push_back({{"event", "deal"},
                                    {"table", table},
                                    {"hand", ++hand_},
                                    {"dealer", m.dealerSeat},
                                    {"honba", m.honba},
                                    {"dora", m.doraInd[0]},
                                    {"seats", seats}});
                expected.push_back({{"event", "draw"},
                                    {"table", table},
                                    {"seat", m.dealerSeat},
                                    {"tile", m.firstDrawTile}});
                return;
            }
            case kDrawNotice:
                expected.push_back({{"event", "draw"},
                                    {"table", table},
                                    {"seat", seat},
                                    {"tile", m.gameEvent.tile}});
                return;
            case kDiscardNotice:
                lastDiscarder_ = seat;
                expected.push_back({{"event", "discard"},
                                    {"table", table},
                                    {"seat", seat},
                                    {"tile", m.gameEvent.tile},
                                    {"riichi", m.gameEvent.reachFlag > 0},
                                    {"index", discards_[static_cast<std::size_t>(seat)]++}});
                return;
            case kChiNotice:
            case kPonNotice: {
                const int t = m.gameEvent.tile;
                expected.push_back({{"event", "call"},
                                    {"table", table},
                                    {"seat", seat},
                                    {"kind", type == kChiNotice ? "chi" : "pon"},
                                    {"tiles", type == kChiNotice ? std::vector<int>{t, t + 1, t + 2}
                                                                 : std::vector<int>{t, t, t}},
                                    {"from", lastDiscarder_}});
                return;
            }
            case kKanNoticeConcealed:
            case kKanNoticeOpen:
            case kKanNoticeAdded: {
                const int t = m.gameEvent.tile;
                Json call = {{"event", "call"},
                             {"table", table},
                             {"seat", seat},
                             {"kind", type == kKanNoticeConcealed ? "ankan"
                                      : type == kKanNoticeOpen    ? "kan"
                                                                  : "kakan"},
                             {"tiles", {t, t, t, t}}};
                if (type == kKanNoticeOpen) call["from"] = lastDiscarder_;
                if (type == kKanNoticeConcealed) call["from"] = -1;
                // Another player may win on the added tile.
                if (type == kKanNoticeAdded) lastDiscarder_ = seat;
                expected.push_back(call);
                expected.push_back({{"event", "draw"},
                                    {"table", table},
                                    {"seat", seat},
                                    {"tile", m.gameEvent.kanDraw}});
                return;
            }
            case kRoundResultNotice: {
                const bool win = m.resultKind <= 1;
                Json result = {{"event", "result"},
                               {"table", table},
                               {"hand", hand_},
                               {"kind", m.resultKind},
                               {"han", m.resultHan},
                               {"fu", m.resultFu},
                               {"yaku", ints(m.yakuList.begin(), m.yakuList.end())},
                               {"changes", m.scoreChange},
                               {"scores", m.score}};
                result["seat"] = m.resultKind <= 2 ? seat : -1;
                result["from"] = m.resultKind == 0 ? lastDiscarder_ : -1;
                if (win) result["label"] = m.yakuList.back();
                expected.push_back(result);
                return;
            }
            case kPointsNotice:
                newGame_ = true;
                expected.push_back({{"event", "end"},
                                    {"table", table},
                                    {"scores", m.score},
                                    {"rateChange", m.rateChange}});
                return;
            default:
                return;
        }
    }

    Client client_;
    testing::RecordingHandlers handlers_;
    int hand_ = 0;
    bool newGame_ = true;
    int lastDiscarder_ = -1;
    std::array<int, 4> discards_{};
};

std::array<SeatPlayer, 4> bots() {
    std::array<SeatPlayer, 4> p;
    for (int s = 0; s < 4; ++s)
        p[static_cast<std::size_t>(s)] = {s + 31, "ボット" + std::to_string(s), 0, 1500, true};
    return p;
}

void playOut(TableGame& game, Millis& now) {
    for (int step = 0; step < 100000 && game.running(); ++step) {
        now = std::max(now, game.nextWake().value_or(now));
        game.advance(now);
    }
    ASSERT_FALSE(game.running());
}

TEST(GameLog, SaysWhatTheClientsWereToldThroughWholeBotGames) {
    const std::string path = tempPath("followed");
    std::remove(path.c_str());
    std::vector<Json> expected;
    {
        GameLog log(path);
        FollowedTable sink(log);
        engine::EngineOptions options;
        options.seed = 424242;
        TableGame game(9, sink, options);
        sink.game = &game;
        Millis now{0};
        for (int g = 0; g < 12; ++g) {
            game.startGame(bots(), now);
            playOut(game, now);
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_FALSE(log.failed());
        expected = sink.expected;
    }
    const std::vector<Json> lines = readLines(path);
    ASSERT_EQ(lines.size(), expected.size());
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Every field the frame tells must be in the line with the same value.
        for (const auto& [key, value] : expected[i].items())
            ASSERT_EQ(lines[i].value(key, Json()), value)
                << "line " << i + 1 << " field " << key << ": " << lines[i].dump();
        std::string what = lines[i]["event"];
        if (what == "call") what += ":" + lines[i]["kind"].get<std::string>();
        if (what == "result") what += ":" + std::to_string(lines[i]["kind"].get<int>());
        if (what == "discard" && lines[i]["riichi"].get<bool>()) what += ":riichi";
        ++seen[what];
    }
    // The games must have shown the log the kinds of line that matter.
    for (const char* what : {"deal", "draw", "discard", "discard:riichi", "call:pon", "result:0",
                             "result:1", "result:3", "end"})
        EXPECT_GT(seen[what], 0) << what;
    EXPECT_EQ(seen["end"], 12);
    EXPECT_GT(seen["call:kan"] + seen["call:ankan"] + seen["call:kakan"], 0);
    std::remove(path.c_str());
}

// A wall dealing `hands` from the dealer on, then `draws`; the rest in kind order.
std::array<int, engine::Wall::kTiles> wallOf(const std::array<std::vector<int>, 4>& hands,
                                             const std::vector<int>& draws) {
    std::multiset<int> left;
    for (int k : allKinds)
        left.insert({k, k, k, k});
    std::vector<int> order;
    for (const auto& h : hands)
        order.insert(order.end(), h.begin(), h.end());
    order.insert(order.end(), draws.begin(), draws.end());
    for (int t : order)
        left.erase(left.find(t));
    order.insert(order.end(), left.begin(), left.end());
    std::array<int, engine::Wall::kTiles> wall{};
    std::copy(order.begin(), order.end(), wall.begin());
    return wall;
}

engine::GameRequest request(uint8_t type, int32_t userId, int tile, const TableGame& game) {
    engine::GameRequest r;
    r.type = type;
    r.userId = userId;
    r.table = game.table();
    r.tile = tile;
    r.serial = game.serial();
    return r;
}

TEST(GameLog, AChiNamesTheRunAndTheDiscarderWhoseRiverKeepsTheClaimedPlace) {
    const std::string path = tempPath("chi");
    std::remove(path.c_str());
    {
        GameLog log(path);
        LogOnly sink(log);
        TableGame game(3, sink, {});
        std::array<SeatPlayer, 4> players = bots();
        players[0].bot = players[1].bot = false;
        game.setNextWall(wallOf({{{1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 41, 43},
                                  {2, 3, 8, 9, 12, 16, 18, 19, 25, 29, 35, 37, 45},
                                  {3, 7, 11, 15, 19, 23, 27, 33, 35, 37, 41, 43, 45},
                                  {5, 6, 8, 12, 13, 16, 22, 23, 26, 28, 31, 35, 41}}},
                                {9}));
        Millis now{0};
        game.startGame(players, now);
        game.handle(request(kDiscardRequest, players[0].userId, 4, game), now);
        game.handle(request(kChiRequest, players[1].userId, 2, game), now);
        ASSERT_EQ(game.meldCountOf(1), 1);
        game.handle(request(kDiscardRequest, players[1].userId, 45, game), now);
        // The bots play round to seat 0's next draw.
        for (int step = 0; step < 1000 && game.drawTileOf(0) == 0; ++step)
            game.advance(now += Millis{100});
        ASSERT_NE(game.drawTileOf(0), 0);
        game.handle(request(kDiscardRequest, players[0].userId, game.drawTileOf(0), game), now);
    }
    std::vector<Json> seat0;
    Json chi;
    for (const Json& line : readLines(path)) {
        if (line["event"] == "call") chi = line;
        if (line["event"] == "discard" && line["seat"] == 0) seat0.push_back(line);
    }
    EXPECT_EQ(chi, Json::parse(R"({"event":"call","table":3,"seat":1,"kind":"chi",)"
                               R"("tiles":[2,3,4],"tile":4,"from":0})"));
    ASSERT_EQ(seat0.size(), 2u);
    EXPECT_EQ(seat0[0]["index"], 0);
    EXPECT_EQ(seat0[1]["index"], 1);
    std::remove(path.c_str());
}

TEST(GameLog, AFailingWriteWarnsOnceAndTheGameGoesOn) {
    std::vector<std::string> warnings;
    GameLog log("/dev/full", [&warnings](const std::string& w) { warnings.push_back(w); });
    LogOnly sink(log);
    engine::EngineOptions options;
    options.seed = 7;
    TableGame game(1, sink, options);
    Millis now{0};
    game.startGame(bots(), now);
    playOut(game, now);
    EXPECT_TRUE(log.failed());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("/dev/full"), std::string::npos) << warnings[0];
}

TEST(GameLog, AFileThatCannotBeOpenedIsAnErrorNamingPathAndReason) {
    const std::string path = ::testing::TempDir() + "no/such/folder/game.jsonl";
    try {
        GameLog log(path);
        FAIL() << "opened " << path;
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos);
    }
}

}  // namespace
}  // namespace quillor::server
