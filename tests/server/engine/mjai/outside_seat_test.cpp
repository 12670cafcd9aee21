// A seat played from outside waits for its answer as long as a person may (and at least what the
// seat asks for), answers no sooner than the bots' pace, and is played by the table's own bot
// once it is released or silent; nothing else at the table changes for it.

#include <gtest/gtest.h>

#include "../scripted_wall.h"
#include "server/engine/table_game.h"

namespace quillor::engine {
namespace {

using namespace std::chrono_literals;

class Quiet : public TableSink {
  public:
    void deliver(int32_t, bool, const Frame&) override {}
    void debug(const std::string& text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Asks are counted; it answers only when the test says so.
class Outside : public OutsideSeat {
  public:
    explicit Outside(Millis least) : least_(least) {}
    Millis askTurn(const bots::BotView& view, const bots::TurnOffer&) override {
        ++turns;
        lastView = view;
        return least_;
    }
    Millis askCall(const bots::BotView&, const bots::CallOffer& offer) override {
        ++calls;
        lastCall = offer;
        return least_;
    }
    void timedOut(Millis allowed) override { timeouts.push_back(allowed); }

    int turns = 0;
    int calls = 0;
    bots::BotView lastView;
    bots::CallOffer lastCall;
    std::vector<Millis> timeouts;

  private:
    Millis least_;
};

std::array<SeatPlayer, 4> players(std::array<bool, 4> bot) {
    std::array<SeatPlayer, 4> p;
    for (int s = 0; s < 4; ++s)
        p[static_cast<std::size_t>(s)] = {s + 1, "p" + std::to_string(s), 0, 1500,
                                          bot[static_cast<std::size_t>(s)]};
    return p;
}

void runToEnd(TableGame& game, Millis& now) {
    for (int i = 0; i < 200000 && game.running(); ++i) {
        const auto wake = game.nextWake();
        ASSERT_TRUE(wake);
        now = std::max(now, *wake);
        game.advance(now);
    }
    ASSERT_FALSE(game.running());
}

TEST(OutsideSeat, WaitsItsTimeThenTheTablesBotPlaysTheSeatForTheRestOfTheGame) {
    for (const Millis least : {Millis{20s}, Millis{2s}}) {
        Quiet sink;
        EngineOptions options;
        options.seed = 3;
        TableGame game(1, sink, options);
        Outside outside(least);
        game.setOutsideSeat(0, &outside);
        Millis now{0};
        game.startGame(players({true, true, true, true}), now);
        game.advance(now);
        ASSERT_EQ(outside.turns, 1);  // the dealer's first draw
        // At least what the seat asked for, and never less than a person's 13 s.
        const Millis allowed = std::max(least, options.actionLimit);
        ASSERT_EQ(game.nextWake(), allowed);
        game.advance(allowed - 1ms);
        EXPECT_TRUE(game.riverOf(0).empty());
        EXPECT_TRUE(outside.timeouts.empty());
        game.advance(allowed);
        ASSERT_EQ(outside.timeouts, std::vector<Millis>{allowed});
        EXPECT_FALSE(game.riverOf(0).empty()) << "the table's bot discards for the seat";
        now = allowed;
        runToEnd(game, now);
        EXPECT_EQ(outside.turns, 1);
        EXPECT_EQ(outside.calls, 0);
        EXPECT_EQ(outside.timeouts.size(), 1u);
    }
}

TEST(OutsideSeat, AnswersCountAtTheBotsPaceAndOnlyWhenAsked) {
    Quiet sink;
    EngineOptions options;
    options.seed = 3;
    options.alwaysPaced = true;
    options.botDelayMin = options.botDelayMax = 800ms;
    TableGame game(1, sink, options);
    Outside outside(2s);
    game.setOutsideSeat(0, &outside);
    game.startGame(players({true, true, true, true}), 0ms);
    ASSERT_EQ(outside.turns, 1);
    const int drawn = outside.lastView.drawn;
    game.answerFrom(0, {bots::ActionKind::Discard, drawn}, 100ms);
    EXPECT_TRUE(game.riverOf(0).empty()) << "before the pace";
    game.advance(800ms);
    ASSERT_EQ(game.riverOf(0), PaiList{drawn});
    // Nothing is asked of seat 0 now: an answer is passed over.
    game.answerFrom(0, {bots::ActionKind::Discard, game.handOf(0).front()}, 900ms);
    EXPECT_EQ(game.riverOf(0).size(), 1u);
    EXPECT_NE(sink.lines.back().find("an outside answer to nothing asked is ignored"),
              std::string::npos);
}

TEST(OutsideSeat, ASecondExchangeGetsItsOwnTimeAndARelease) {
    Quiet sink;
    EngineOptions options;
    options.seed = 3;
    TableGame game(1, sink, options);
    Outside outside(2s);
    game.setOutsideSeat(0, &outside);
    game.startGame(players({true, true, true, true}), 0ms);
    game.advance(0ms);
    game.moreTimeFor(0, 2s, 10s);  // riichi declared at 10 s: its tile may take 13 s more
    EXPECT_EQ(game.nextWake(), 23s);
    game.advance(13s);
    EXPECT_TRUE(outside.timeouts.empty());
    // Released (the program died): the table's bot plays on at once, later answers count not.
    game.releaseOutsideSeat(0, 15s);
    EXPECT_FALSE(game.riverOf(0).empty());
    game.answerFrom(0, {bots::ActionKind::Tsumo, 0}, 16s);
    EXPECT_TRUE(outside.timeouts.empty());
    Millis now = 16s;
    runToEnd(game, now);
    EXPECT_EQ(outside.turns, 1);
}

// Seat 0 (a person) discards 4m; seat 1 (outside) may chi it and seat 2 (a person) may pon it.
// The person's time runs out first and passes the person only; the outside seat's chi, within
// its own time, is made.
TEST(OutsideSeat, APersonsTimeRunningOutPassesOnlyPeople) {
    Quiet sink;
    TableGame game(1, sink, EngineOptions{});
    Outside outside(20s);
    game.setOutsideSeat(1, &outside);
    const std::array<Hand, 4> hands = {Hand{4, 7, 11, 15, 19, 21, 25, 29, 31, 33, 35, 37, 41},
                                       Hand{2, 3, 12, 16, 18, 22, 26, 28, 31, 33, 35, 37, 43},
                                       Hand{4, 4, 13, 14, 17, 23, 24, 27, 31, 33, 35, 43, 45},
                                       Hand{6, 8, 9, 11, 12, 16, 18, 19, 22, 26, 28, 41, 45}};
    game.setNextWall(makeWall(hands, {45}));
    game.startGame(players({false, true, false, false}), 0ms);
    GameRequest discard;
    discard.type = kDiscardRequest;
    discard.userId = 1;
    discard.tile = 4;
    discard.serial = game.serial();
    game.handle(discard, 1s);
    ASSERT_EQ(outside.calls, 1);
    EXPECT_EQ(outside.lastCall.chiLows, PaiList{2});
    game.advance(14s);  // the person's 13 s are over
    EXPECT_EQ(game.phase(), TableGame::Phase::Calls);
    game.answerFrom(1, {bots::ActionKind::Chi, 2}, 15s);
    EXPECT_EQ(game.meldCountOf(1), 1);
    EXPECT_EQ(game.meldCountOf(2), 0);
}

}  // namespace
}  // namespace quillor::engine
