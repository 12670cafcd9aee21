// Scripted hands on a fixed wall: request checks, call priority, riichi, chombo, drawn hands, the
// end of a game, watching and time limits.

#include <gtest/gtest.h>

#include "protocol/decode.h"
#include "scripted_table.h"
#include "server/engine/bots/shanten.h"
#include "server/engine/rating.h"
#include "server/engine/table_game.h"
#include "support/recording_handlers.h"

namespace quillor::engine {
namespace {

// The table must drop six requests. The frame count is compared before the one valid discard, so a
// notice caused by any bad request would show up as a difference. The same check is then made in
// the call phase.
TEST_F(ScriptedTable, RequestsOutOfTurnStaleOrForUnheldTilesAreIgnored) {
    start(kRonHands, {5});
    const std::size_t before = sink.frames.size();
    send(1, kDiscardRequest, 5);        // not seat 1's turn
    send(0, kDiscardRequest, 31);       // the dealer holds no East
    send(0, kDiscardRequest, 5, 0, 7);  // stale serial
    send(0, kPonRequest, 5);            // nothing to call on
    send(2, kWinRequest, 0, 0);         // nobody discarded yet
    send(0, kKanRequestConcealed, 2);   // two copies only
    EXPECT_EQ(sink.frames.size(), before);
    EXPECT_EQ(game.phase(), TableGame::Phase::Discard);
    send(0, kDiscardRequest, 5);
    // Recipient 1 gets exactly one frame after the count, the discard notice, so the rejected
    // requests sent it nothing either.
    EXPECT_EQ(sink.typesFor(1, before), (std::vector<int>{kDiscardNotice}));
    // Calls only from seats that have them.
    const std::size_t afterDiscard = sink.frames.size();
    // The discard of 5m opens the call phase. Seats 3 and 2 ask for calls they do not hold, and
    // the table neither answers nor leaves Calls.
    send(3, kPonRequest, 5);
    send(2, kChiRequest, 4);
    EXPECT_EQ(sink.frames.size(), afterDiscard);
    EXPECT_EQ(game.phase(), TableGame::Phase::Calls);
}

// One claim round on the dealer's 5m. responses is indexed by seat, and seat 0, the discarder,
// never answers.
struct ClaimCase {
    const char* name;
    std::array<int, 4> responses;  // request type per seat, 0 = none sent
    int winner;                    // -1: no win
    int notice;                    // frame type that follows
};

// Turn order from the discarder settles two rons. After seat 0, seat 2 comes before seat 3, so
// seat 2 takes the win even though seat 3 answered first. A ron beats a pon, the pon stands when
// both rons are passed, and when everyone passes the next seat draws.
TEST_F(ScriptedTable, CallPriorityRonOverPonAndTheFirstRonAfterTheDiscarder) {
    const std::vector<ClaimCase> cases = {
        {"two rons and a pon", {0, kPonRequest, kWinRequest, kWinRequest}, 2, kRoundResultNotice},
        {"ron beats pon", {0, kPonRequest, kPassRequest, kWinRequest}, 3, kRoundResultNotice},
        {"pon when both pass", {0, kPonRequest, kPassRequest, kPassRequest}, -1, kPonNotice},
        {"all pass", {0, kPassRequest, kPassRequest, kPassRequest}, -1, kDrawNotice},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from reset() and a fresh start. The size check below expects only this
        // case's outcome in sink.hands.
        reset();
        // The second draw, 1, is what the next seat takes when every claim is passed, which gives
        // the all-pass case its draw notice.
        start(kRonHands, {5, 1});
        send(0, kDiscardRequest, 5);
        const std::size_t before = sink.frames.size();
        // Answer in reverse seat order so that arrival order cannot decide.
        for (int s = 3; s >= 1; --s)
            if (c.responses[static_cast<std::size_t>(s)])
                send(s, static_cast<uint8_t>(c.responses[static_cast<std::size_t>(s)]),
                     c.responses[static_cast<std::size_t>(s)] == kWinRequest ? 0 : 5, 0);
        const auto types = sink.typesFor(1, before);
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.front(), c.notice);
        if (c.winner >= 0) {
            ASSERT_EQ(sink.hands.size(), 1u);
            EXPECT_EQ(sink.hands[0].seat, c.winner);
            EXPECT_EQ(sink.hands[0].fromSeat, 0);
            EXPECT_EQ(sink.hands[0].resultKind, 0);
            // The recorded score must equal valueWin run again on the same context and facts with
            // no called sets. So the ron is paid at the value the scoring code gives it.
            EXPECT_EQ(sink.hands[0].score,
                      valueWin(sink.hands[0].context, {}, sink.hands[0].facts).score);
        }
    }
}

TEST_F(ScriptedTable, RiichiTakesAStickOnlyFromATenpaiHand) {
    // Dealer tenpai on 5m after letting East go; seat 1 has nothing.
    start({Hand{4, 6, 12, 13, 14, 13, 14, 15, 26, 27, 28, 22, 22},
           Hand{1, 4, 7, 11, 14, 17, 21, 24, 27, 33, 35, 41, 43},
           Hand{2, 2, 7, 7, 8, 8, 18, 18, 29, 29, 43, 45, 45},
           Hand{3, 3, 16, 16, 19, 19, 25, 25, 37, 37, 37, 41, 41}},
          {31, 31});
    // The fourth argument 1 declares riichi with the drawn East. The dealer is tenpai, so 1000
    // moves from its 25000 into one stick on the table.
    send(0, kDiscardRequest, 31, 1);
    EXPECT_EQ(game.scores()[0], 24000);
    EXPECT_EQ(game.sticks(), 1);
    const Frame* d = sink.last(2, kDiscardNotice);
    ASSERT_NE(d, nullptr);
    // Offset 5 skips the same five leading bytes that the decoding in later tests drops before the
    // payload. The riichi mark sits six plus two bytes further on.
    EXPECT_EQ((*d)[5 + 6 + 2], 1) << "riichi position";
    // Seat 1 is far from tenpai: its declaration is dropped, the tile still goes out.
    send(1, kDiscardRequest, 31, 1);
    d = sink.last(2, kDiscardNotice);
    EXPECT_EQ((*d)[5 + 6 + 2], 0);
    // Score and sticks are unchanged, so no deposit is taken for the dropped declaration.
    EXPECT_EQ(game.scores()[1], 25000);
    EXPECT_EQ(game.sticks(), 1);
}

// Whether a declared win stands is the server's count alone: the kind the client sends with it
// is its own view. 人和 is no yaku here, so the first go-around's rons are plain wins.
TEST_F(ScriptedTable, FalseWinsAreChomboWithThePenalty) {
    EngineOptions noRenhou;
    noRenhou.rules.renhou = RenhouValue::None;
    // Seat 2 waits on 5m in 4m6m with 1p and 9s: no yaku.
    std::array<Hand, 4> noYaku = kRonHands;
    // Only seat 2's hand changes, so the dealer's discard of 5m reaches a wait with no yaku.
    noYaku[2] = {4, 6, 11, 12, 13, 15, 16, 17, 22, 23, 24, 29, 29};
    struct Case {
        const char* name;
        const std::array<Hand, 4>& hands;
        int seat;
        int clientKind;
        int resultKind;
        std::array<int32_t, 4> change;
    };
    // A dealer's chombo costs 12000, paid as 4000 to each other seat. A non-dealer's chombo costs
    // 8000: 4000 to the dealer and 2000 to each of the other two. resultKind 0 is a paid win and 2
    // a chombo.
    const std::vector<Case> cases = {
        {"dealer's tsumo with nothing", kRonHands, 0, 1, 2, {-12000, 4000, 4000, 4000}},
        {"ron without yaku the client claims", noYaku, 2, 0, 2, {4000, 2000, -8000, 2000}},
        // 断ヤオ九 on the closed wait: 1 han 40 fu.
        {"ron the client refused that has a yaku", kRonHands, 2, 2, 0, {-1300, 0, 1300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset(noRenhou);
        start(c.hands, {5});
        // In the ron cases the dealer discards 5m and seats 1 and 3 pass, so seat 2's win request
        // is the last answer. In the dealer's case the request is a tsumo on its drawn 5m.
        if (c.seat != 0) {
            send(0, kDiscardRequest, 5);
            send(1, kPassRequest);
            send(3, kPassRequest);
        }
        // The fourth argument is the kind the client reports. The server's own count sets
        // resultKind, as the third case shows by sending the chombo's kind and getting a paid win
        // back.
        send(c.seat, kWinRequest, 0, c.clientKind);
        ASSERT_EQ(sink.hands.size(), 1u);
        EXPECT_EQ(sink.hands[0].resultKind, c.resultKind);
        EXPECT_EQ(sink.hands[0].scoreChange, c.change);
        // After a chombo the same dealer deals the hand again and honba stays 0, unlike the drawn
        // hands below, which add one.
        if (c.resultKind == 2) {
            EXPECT_EQ(current().dealer(), 0) << "the hand is played again";
            EXPECT_EQ(current().honba(), 0);
        }
    }
}

TEST_F(ScriptedTable, ExhaustiveDrawPaysTheTenpaiPlayer) {
    // Seat 1 waits on 5m; everyone lets every drawn tile go and nobody calls.
    start({Hand{1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 41, 43},
           Hand{4, 6, 12, 13, 14, 13, 14, 15, 26, 27, 28, 22, 22},
           Hand{2, 8, 12, 18, 22, 28, 31, 35, 37, 45, 16, 19, 29},
           Hand{3, 9, 11, 19, 23, 29, 33, 35, 37, 45, 15, 25, 21}},
          {});
    // In the Discard phase, each seat holding a drawn tile throws it; in any other phase every
    // seat passes. The 400 steps are a cap, so a stuck table fails the assertion instead of
    // looping.
    for (int step = 0; step < 400 && game.phase() != TableGame::Phase::HandOver; ++step) {
        if (game.phase() == TableGame::Phase::Discard) {
            for (int s = 0; s < 4; ++s)
                if (game.drawTileOf(s)) send(s, kDiscardRequest, game.drawTileOf(s));
        } else {
            for (int s = 0; s < 4; ++s)
                send(s, kPassRequest);
        }
    }
    ASSERT_EQ(sink.hands.size(), 1u);
    EXPECT_EQ(sink.hands[0].resultKind, 3);
    // The noten payment is 3000 in all: the one tenpai seat takes 1000 from each of the three
    // others.
    EXPECT_EQ(sink.hands[0].scoreChange, (std::array<int32_t, 4>{-1000, 3000, -1000, -1000}));
    // 136 tiles, less 52 dealt and the 14 of the dead wall, leave 70 draws, so every tile of the
    // live wall was drawn.
    EXPECT_EQ(game.wallDrawn(), 70);
    EXPECT_EQ(game.dealer(), 1) << "a dealer who is not tenpai passes the deal";
    EXPECT_EQ(game.honba(), 1);
}

TEST_F(ScriptedTable, FourIdenticalWindsOnTheFirstGoAroundEndTheHand) {
    start({Hand{1, 4, 7, 11, 14, 17, 21, 24, 27, 33, 35, 41, 43},
           Hand{2, 5, 8, 12, 15, 18, 22, 25, 28, 33, 35, 41, 43},
           Hand{3, 6, 9, 13, 16, 19, 23, 26, 29, 33, 37, 45, 45},
           Hand{1, 4, 7, 11, 14, 17, 21, 24, 27, 35, 37, 37, 45}},
          {31, 31, 31, 31});
    // No hand holds 31 and each seat draws one, so the first four discards are the same wind with
    // no call between them.
    for (int s = 0; s < 4; ++s)
        send(s, kDiscardRequest, 31);
    ASSERT_EQ(sink.hands.size(), 1u);
    // Result kind 8 ends the hand at once, the dealer keeps the deal and honba goes to 1.
    EXPECT_EQ(sink.hands[0].resultKind, 8);
    EXPECT_EQ(game.dealer(), 0);
    EXPECT_EQ(game.honba(), 1);
}

TEST_F(ScriptedTable, FourRiichiDeclarationsEndTheHand) {
    // Four tenpai hands; each draws a different wind and lets it go with a declaration.
    start({Hand{4, 6, 12, 13, 14, 13, 14, 15, 26, 27, 28, 22, 22},
           Hand{1, 2, 3, 7, 8, 9, 11, 12, 13, 17, 18, 19, 29},
           Hand{41, 41, 41, 43, 43, 43, 45, 45, 45, 5, 5, 16, 16},
           Hand{21, 22, 23, 24, 25, 26, 27, 28, 29, 15, 15, 16, 17}},
          {31, 33, 35, 37});
    const Hand winds = {31, 33, 35, 37};
    // Each seat declares with the wind it just drew. Four deposits of 1000 leave every score at
    // 24000 and four sticks on the table, and the hand ends as result kind 7 with honba raised to
    // 1.
    for (int s = 0; s < 4; ++s)
        send(s, kDiscardRequest, winds[static_cast<std::size_t>(s)], 1);
    ASSERT_EQ(sink.hands.size(), 1u);
    EXPECT_EQ(sink.hands[0].resultKind, 7);
    EXPECT_EQ(game.sticks(), 4);
    EXPECT_EQ(game.scores(), (std::array<int32_t, 4>{24000, 24000, 24000, 24000}));
    EXPECT_EQ(game.honba(), 1);
}

TEST_F(ScriptedTable, ChiTakesTheDiscardUnlessSomebodyPons) {
    // Seat 1 can chi 5m with 4m6m (it could also win, but asks for the chi); seat 2 holds 5m5m.
    const std::array<Hand, 4> hands = {
        Hand{2, 2, 7, 7, 8, 8, 18, 18, 27, 27, 43, 43, 45},
        Hand{4, 6, 12, 13, 14, 13, 14, 15, 26, 27, 28, 22, 22},
        Hand{5, 5, 1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41},
        Hand{1, 4, 7, 11, 14, 17, 21, 24, 29, 33, 35, 41, 45},
    };
    struct Case {
        const char* name;
        int seat2;  // what the holder of 5m5m answers
        int notice;
        int caller;
    };
    for (const Case& c : std::vector<Case>{{"chi", kPassRequest, kChiNotice, 1},
                                           {"pon beats chi", kPonRequest, kPonNotice, 2}}) {
        SCOPED_TRACE(c.name);
        reset();
        start(hands, {5});
        send(0, kDiscardRequest, 5);
        const std::size_t before = sink.frames.size();
        // Every seat answers before any notice is checked, so priority alone decides: the chi
        // stands only when seat 2 passes.
        send(1, kChiRequest, 4);
        send(2, static_cast<uint8_t>(c.seat2), 5);
        send(3, kPassRequest);
        EXPECT_EQ(sink.typesFor(1, before), (std::vector<int>{c.notice}));
        EXPECT_EQ(current().meldCountOf(c.caller), 1);
        // The called 5m stays in the dealer's river as 105, the tile plus 100, marking it as
        // taken.
        EXPECT_EQ(current().riverOf(0), (PaiList{105}));
        // 13 tiles, less the two that join the called set, leave 11.
        EXPECT_EQ(current().handOf(c.caller).size(), 11u);
        // The caller discards from the hand: there is no drawn tile.
        EXPECT_EQ(current().drawTileOf(c.caller), 0);
        const int tile = current().handOf(c.caller).front();
        send(c.caller, kDiscardRequest, tile);
        EXPECT_EQ(current().riverOf(c.caller).back(), tile);
    }
}

TEST_F(ScriptedTable, AConcealedKanDrawsAReplacementAndTurnsAnIndicator) {
    const std::array<Hand, 4> hands = {Hand{43, 43, 43, 2, 2, 7, 7, 8, 8, 18, 18, 27, 27},
                                       kRonHands[1], kRonHands[2], kRonHands[3]};
    // The dealer holds three 43 and draws the fourth, so the concealed kan is open to it at once.
    const auto wall = makeWall(hands, {43});
    game.setNextWall(wall);
    std::array<SeatPlayer, 4> players;
    for (int s = 0; s < 4; ++s)
        players[static_cast<std::size_t>(s)] = {s + 1, "p", 0, 1500, false};
    game.startGame(players, now);
    send(0, kKanRequestConcealed, 43);
    const Frame* f = sink.last(2, kKanNoticeConcealed);
    ASSERT_NE(f, nullptr);
    Client client;
    testing::RecordingHandlers h;
    MessageDecoder decoder(client, h, h);
    // The decoder is given the frame without its first five bytes, the same cut the snapshot and
    // points tests make.
    MessageReader reader(Frame(f->begin() + 5, f->end()));
    decoder.decodeFrame(kKanNoticeConcealed, reader);
    const GameEvent& e = client.game.gameEvent;
    EXPECT_EQ(e.tile, 43);
    EXPECT_EQ(e.eventKind, 3);
    EXPECT_EQ(e.kanDraw, wall[135]) << "the last tile of the dead wall";
    EXPECT_EQ(e.newDora, wall[124]);
    EXPECT_EQ(e.newUraDora, wall[125]);
    // Indicators sit two apart in the wall: the first at index 122, and the one this kan turns at
    // 124, with its ura at 125.
    EXPECT_EQ(game.doraIndicators(), (std::vector<int>{wall[122], wall[124]}));
    EXPECT_EQ(game.meldCountOf(0), 1);
    EXPECT_EQ(game.drawTileOf(0), wall[135]);
    // 13 tiles, plus 1 drawn, less 4 into the kan, leave 10. The replacement is held as the drawn
    // tile, not in the hand.
    EXPECT_EQ(game.handOf(0).size(), 10u);
    // The live wall gave one tile to the dead wall: the count the clients show moves on.
    EXPECT_EQ(game.wallDrawn(), 2);
    send(0, kDiscardRequest, wall[135]);
    EXPECT_EQ(game.riverOf(0), (PaiList{wall[135]}));
}

// The dealer pons 5m and adds the fourth to it; seat 1 waits on 5m (4m6m) with no yaku of its own.
TEST_F(ScriptedTable, AWinOnAnAddedKanIsOneRuleForEverySeatAndCountsChankan) {
    const std::array<Hand, 4> hands = {Hand{5, 5, 1, 1, 9, 9, 19, 19, 29, 29, 37, 37, 41},
                                       Hand{4, 6, 12, 13, 14, 15, 16, 17, 26, 27, 28, 33, 33},
                                       Hand{2, 3, 7, 8, 11, 18, 21, 22, 24, 25, 31, 35, 43},
                                       Hand{2, 3, 7, 8, 11, 18, 21, 22, 24, 25, 31, 35, 43}};
    // Draws come in the order they are taken. Seats 0, 1 and 2 take 45, 43 and 5. After the dealer
    // pons seat 2's 5m and discards 41, the turn runs 1, 2, 3 with 45, 45 and 43, and the dealer
    // then draws the last 5m.
    const Hand draws = {45, 43, 5, 45, 45, 43, 5};
    struct Case {
        const char* what;
        bool option;
        bool botAnswers;  // seat 1 is a bot by the time of the kan
        bool won;
    };
    const Case cases[] = {
        {"off: a bot is not asked", false, true, false},
        {"off: a person's win is ignored", false, false, false},
        {"on: the bot wins", true, true, true},
        {"on: the person wins", true, false, true},
    };
    // Each case plays the same line. Seat 1 passes its ron on seat 2's 5m, the dealer pons it and
    // discards 41, and after one go-around the dealer adds the drawn 5m to the pon.
    for (const Case& c : cases) {
        EngineOptions options;
        options.chankan = c.option;
        reset(options);
        start(hands, draws);
        send(0, kDiscardRequest, 45);
        send(1, kDiscardRequest, 43);
        send(2, kDiscardRequest, 5);
        send(1, kPassRequest);  // a ron on it too, passed
        send(0, kPonRequest, 5);
        send(0, kDiscardRequest, 41);
        send(1, kDiscardRequest, 45);
        send(2, kDiscardRequest, 45);
        send(3, kDiscardRequest, 43);
        if (c.botAnswers) current().seatToBot(2, now);
        ASSERT_EQ(current().drawTileOf(0), 5) << c.what;
        send(0, kKanRequestAdded, 5);
        if (c.botAnswers) {
            now += Millis{5000};
            current().advance(now);
        } else {
            send(1, kWinRequest, 0, 0);
        }
        // With chankan off the added kan stands. There is no outcome, the pon with its fourth tile
        // still counts as one meld, and the dealer is back to discarding.
        if (!c.won) {
            EXPECT_TRUE(sink.hands.empty()) << c.what;
            EXPECT_EQ(current().phase(), TableGame::Phase::Discard) << c.what;
            EXPECT_EQ(current().meldCountOf(0), 1) << c.what;
            continue;
        }
        ASSERT_EQ(sink.hands.size(), 1u) << c.what;
        const HandOutcome& h = sink.hands[0];
        EXPECT_EQ(h.resultKind, 0) << c.what;
        EXPECT_EQ(h.seat, 1) << c.what;
        EXPECT_EQ(h.fromSeat, 0) << c.what;
        EXPECT_NE(std::find(h.win.ownYakuList.begin(), h.win.ownYakuList.end(), 25),
                  h.win.ownYakuList.end())
            << c.what << ": 搶槓 counted";
    }
}

TEST_F(ScriptedTable, FourKansByTwoPlayersEndTheHandAfterTheNextDiscard) {
    // The third list gives the kan replacements in turn. The dealer's drawn 41 and its
    // replacements 43 and 45 complete three concealed kans, and 8 is discarded. Seat 1 draws 31
    // for the fourth kan and discards its replacement, 9.
    game.setNextWall(makeWall({Hand{41, 41, 41, 43, 43, 43, 45, 45, 45, 2, 2, 7, 7},
                               Hand{31, 31, 31, 1, 4, 7, 11, 14, 17, 21, 24, 27, 33},
                               Hand{2, 8, 12, 18, 22, 28, 35, 37, 16, 19, 29, 3, 6},
                               Hand{3, 9, 11, 19, 23, 29, 33, 35, 37, 15, 25, 13, 26}},
                              {41, 31}, {43, 45, 8, 9}));
    std::array<SeatPlayer, 4> players;
    for (int s = 0; s < 4; ++s)
        players[static_cast<std::size_t>(s)] = {s + 1, "p", 0, 1500, false};
    game.startGame(players, now);
    for (int tile : {41, 43, 45})
        send(0, kKanRequestConcealed, tile);
    EXPECT_EQ(game.meldCountOf(0), 3);
    send(0, kDiscardRequest, 8);
    send(1, kKanRequestConcealed, 31);
    // There is one indicator at the start and one for each kan: 1 + 4 = 5.
    EXPECT_EQ(game.doraIndicators().size(), 5u);
    EXPECT_TRUE(sink.hands.empty()) << "the fourth kan itself does not end the hand";
    send(1, kDiscardRequest, 9);
    ASSERT_EQ(sink.hands.size(), 1u);
    // Result kind 4 comes only with seat 1's discard, and the dealer keeps the deal.
    EXPECT_EQ(sink.hands[0].resultKind, 4);
    EXPECT_EQ(game.dealer(), 0);
}

TEST_F(ScriptedTable, AScoreBelowZeroEndsTheGameWithPointsNotice) {
    start(kRonHands, {5});
    // Three false tsumo by the dealer: 25000 - 3 x 12000 < 0.
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            // Each later hand needs the wall set again and a next-game request from all four seats
            // before the dealer can repeat the false tsumo.
            game.setNextWall(makeWall(kRonHands, {5}));
            for (int s = 0; s < 4; ++s)
                send(s, kNextGameRequest);
        }
        ASSERT_EQ(game.phase(), TableGame::Phase::Discard);
        send(0, kWinRequest, 0, 1);
    }
    ASSERT_EQ(sink.games.size(), 1u);
    EXPECT_EQ(game.phase(), TableGame::Phase::GameOver);
    const GameOutcome& g = sink.games[0];
    // 25000 - 3 x 12000 = -11000, while each other seat gained 4000 per chombo.
    EXPECT_EQ(g.finalScore[0], -11000);
    EXPECT_EQ(g.place[0], 4);
    // This is the same -30 that the rating test gives fourth place among four ratings of 1500.
    EXPECT_EQ(g.rateChange[0], -30);
    EXPECT_EQ(g.stats[0].chombo, 3);
    // The last result says game over and PointsNotice follows it.
    const auto types = sink.typesFor(2);
    ASSERT_GE(types.size(), 2u);
    // The round result is second to last, so nothing else reaches recipient 2 between it and the
    // points notice.
    EXPECT_EQ(types[types.size() - 2], kRoundResultNotice);
    EXPECT_EQ(types.back(), kPointsNotice);
}

TEST_F(ScriptedTable, LeavingARunningGameEndsItWithTheLeaversSeat) {
    start(kRonHands, {5});
    send(2, kLeaveGameRequest);
    ASSERT_EQ(sink.games.size(), 1u);
    EXPECT_EQ(sink.games[0].leaverSeat, 2);
    // The leaver is put last whatever the scores, which at this point have not moved since the
    // start.
    EXPECT_EQ(sink.games[0].place[2], 4);
    const Frame* p = sink.last(1, kPointsNotice);
    ASSERT_NE(p, nullptr);
    Client client;
    testing::RecordingHandlers h;
    MessageDecoder decoder(client, h, h);
    MessageReader reader(Frame(p->begin() + 5, p->end()));
    decoder.decodeFrame(kPointsNotice, reader);
    EXPECT_EQ(client.game.leaverSeat, 2);
    EXPECT_FALSE(game.running());
}

TEST_F(ScriptedTable, TimeLimitsDiscardTheDrawnTileAndPassOpenCalls) {
    start(kRonHands, {5, 1});
    // One millisecond short of 13 s the dealer still has not discarded. At 13000 ms the time limit
    // throws the drawn 5m.
    game.advance(now + Millis{12999});
    EXPECT_EQ(game.phase(), TableGame::Phase::Discard);
    now += Millis{13000};
    game.advance(now);
    EXPECT_EQ(game.riverOf(0), (PaiList{5}));
    ASSERT_EQ(game.phase(), TableGame::Phase::Calls);
    // Another 13 s closes the call window as if everyone passed, and seat 1 draws the second
    // scripted tile, 1.
    now += Millis{13000};
    game.advance(now);
    EXPECT_EQ(game.drawTileOf(1), 1) << "everybody passed, seat 1 drew";
}

TEST_F(ScriptedTable, TheNextHandStartsWhenAllAreReadyOrAfterThirtySeconds) {
    start(kRonHands, {5});
    send(0, kWinRequest, 0, 1);  // a chombo ends the hand quickly
    ASSERT_EQ(game.phase(), TableGame::Phase::HandOver);
    const std::size_t before = sink.frames.size();
    send(1, kNextGameRequest);
    send(1, kNextGameRequest);  // once is enough
    // Recipient 4 gets one NextGameNotice for the two requests.
    EXPECT_EQ(sink.typesFor(4, before), (std::vector<int>{kNextGameNotice}));
    // The other seats never send theirs, yet after 30 s the next hand starts anyway.
    now += Millis{30000};
    game.advance(now);
    EXPECT_EQ(sink.typesFor(4, before).back(), kGameStart);
    EXPECT_EQ(game.phase(), TableGame::Phase::Discard);
}

TEST_F(ScriptedTable, AWatcherGetsTheWholeTableAndThenEveryNotice) {
    start(kRonHands, {5, 1});
    // Seat 1 pons the dealer's 5m before the watcher joins, so the snapshot must carry a called
    // discard and an open meld.
    ponOfTheDealersFive();
    ASSERT_EQ(game.meldCountOf(1), 1);
    game.addWatcher(77);
    const Frame* snap = sink.last(77, kTableSnapshot);
    ASSERT_NE(snap, nullptr);
    Client client;
    client.session.currentUser.userId = "77";
    testing::RecordingHandlers h;
    MessageDecoder decoder(client, h, h);
    MessageReader reader(Frame(snap->begin() + 5, snap->end()));
    decoder.decodeFrame(kTableSnapshot, reader);
    // The snapshot is read to its last byte, with no field left unread.
    EXPECT_EQ(reader.remaining(), 0u);
    const GameRecords& m = client.game;
    EXPECT_EQ(m.river[0][0], 5 + 100) << "the claimed discard is marked";
    EXPECT_EQ(m.riverCount[0], 1);
    EXPECT_EQ(m.ponCount[1], 1);
    EXPECT_EQ(m.ponTile[1][0], 5);
    EXPECT_EQ(m.meldFrom[1][1][0], 0);
    // The watcher's snapshot holds every seat's hand, tile for tile.
    for (int s = 0; s < 4; ++s)
        for (std::size_t i = 0; i < game.handOf(s).size(); ++i)
            EXPECT_EQ(m.hand[static_cast<std::size_t>(s)][i], game.handOf(s)[i]);
    const std::size_t before = sink.frames.size();
    send(1, kDiscardRequest, 1);
    EXPECT_EQ(sink.typesFor(77, before).front(), kDiscardNotice);
}

TEST(Walls, AFileOfWallsDealsTheFirstHandsOfEveryGame) {
    std::string wall;
    // Each kind appears four times, with separators alternating between space and comma so both
    // are accepted. The line starts with 1 and ends with 45.
    for (int t : allKinds)
        for (int k = 0; k < 4; ++k)
            wall += std::to_string(t) + (k % 2 ? "," : " ");
    const auto walls = parseWalls("# scripted\n\n" + wall + "\n" + wall + "\n");
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0][0], 1);
    EXPECT_EQ(walls[1][135], 45);
    const std::vector<std::pair<std::string, std::string>> bad = {
        {wall + " 1", "line 1: more than 136 tiles"},
        {"1 2 3", "line 1: 3 tiles, not 136"},
        {"#\n" + wall.substr(0, wall.rfind("45")) + "44", "line 2: 44 is no tile code"},
        {wall.substr(0, wall.rfind("45")) + "1", "line 1: a fifth 1"},
    };
    for (const auto& [text, why] : bad) {
        try {
            parseWalls(text);
            ADD_FAILURE() << why;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
    // A table deals the first hands from them, the later ones from its own shuffle.
    Recorder sink;
    EngineOptions options;
    options.walls = walls;
    TableGame game(3, sink, options);
    std::array<SeatPlayer, 4> players;
    for (int s = 0; s < 4; ++s)
        players[static_cast<std::size_t>(s)] = {s + 1, "p", s, 1500, true};
    game.startGame(players, Millis{0});
    // The dealer's hand equals the wall's first 13 tiles. Its first draw is index 52, after 4 x 13
    // tiles have been dealt.
    EXPECT_EQ(game.handOf(0), (PaiList{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4}));
    EXPECT_EQ(game.drawTileOf(0), walls[0][52]);
}

TEST(Shanten, AgreesWithTheHandLibraryOnWaitsAndCompleteHands) {
    // The fixed seed makes the 3000 hands the same on every run.
    Random random(99);
    Wall wall;
    int tenpai = 0, complete = 0;
    for (int round = 0; round < 3000; ++round) {
        wall.shuffle(random);
        PaiList hand;
        for (int i = 0; i < 14; ++i)
            hand.push_back(wall.tiles()[static_cast<std::size_t>(i)]);
        sortPais(hand);
        PaiList thirteen(hand.begin(), hand.end() - 1);
        KindCounts c13 = countKinds(thirteen);
        // Shanten must match the library: 0 exactly when a 13-tile hand has a wait, and -1 exactly
        // when the 14 tiles make a complete hand.
        const bool waits = !findWaits(thirteen).empty();
        EXPECT_EQ(shanten(c13, 0) == 0, waits) << ::testing::PrintToString(thirteen);
        KindCounts c14 = countKinds(hand);
        EXPECT_EQ(shanten(c14, 0) == -1, isCompleteHand(hand)) << ::testing::PrintToString(hand);
        tenpai += waits;
        complete += isCompleteHand(hand);
    }
    // Known shapes, with and without called sets.
    struct Case {
        PaiList tiles;
        int melds;
        int expected;
    };
    // Each called set stands for a finished group. So 5m5m with 2p3p and three sets is one tile
    // from a win, and a lone pair with four sets is complete.
    const std::vector<Case> cases = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 12, 13, 14}, 0, -1},
        {{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7}, 0, 0},  // seven pairs wait
        {{1, 9, 11, 19, 21, 29, 31, 33, 35, 37, 41, 43, 45}, 0, 0},
        {{1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35, 37}, 0, 6},
        {{5, 5, 12, 13}, 3, 0},
        {{5, 5}, 4, -1},
    };
    ShantenCache cache;
    for (const Case& c : cases) {
        KindCounts k = countKinds(c.tiles);
        EXPECT_EQ(shanten(k, c.melds), c.expected) << ::testing::PrintToString(c.tiles);
        EXPECT_EQ(shanten(k, c.melds, &cache), c.expected);
    }
}

TEST(Rating, PlacesAndChangesFollowTheScoresAndTheTable) {
    // Equal scores rank by seat. Seats 0 and 2 both hold 25000, and seat 0 places second, seat 2
    // third.
    EXPECT_EQ(placesOf({25000, 31000, 25000, 19000}), (std::array<int, 4>{2, 1, 3, 4}));
    // The second argument puts that seat last whatever its score. Seat 0 with 40000 places fourth,
    // and the rest move up.
    EXPECT_EQ(placesOf({40000, 31000, 25000, 4000}, 0), (std::array<int, 4>{4, 1, 2, 3}));
    // Four equal ratings give a symmetric 30, 10, -10, -30 by place.
    EXPECT_EQ(ratingChanges({1500, 1500, 1500, 1500}, {1, 2, 3, 4}),
              (std::array<int16_t, 4>{30, 10, -10, -30}));
    // Beating a stronger table is worth more; nobody drops below 0.
    EXPECT_GT(ratingChanges({1100, 1900, 1900, 1900}, {1, 2, 3, 4})[0], 30);
    EXPECT_EQ(ratingChanges({0, 0, 0, 0}, {1, 2, 3, 4})[3], 0);
}

}  // namespace
}  // namespace quillor::engine
