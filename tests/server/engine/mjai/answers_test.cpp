// mjai tiles, answers both ways, and seat states read from the examples the mjai.app arena
// documents (its README's lines and the riichi bot's test lines), kept here as they are written.

#include <gtest/gtest.h>

#include "our_bot.h"
#include "server/engine/mjai/answers.h"
#include "server/engine/mjai/bot_player.h"
#include "server/engine/mjai/seat_state.h"
#include "server/engine/mjai/tiles.h"

namespace quillor::engine::mjai {
namespace {

using bots::ActionKind;
using bots::SeatAction;
using nlohmann::json;

// The answer read as `expected`, or refused with a fault that says `fault` when one is given.
void expectReading(const Reading& r, const char* answer, const char* fault,
                   const SeatAction& expected) {
    if (*fault) {
        EXPECT_NE(r.fault.find(fault), std::string::npos) << answer << ": " << r.fault;
        EXPECT_FALSE(r.action) << answer;
    } else {
        EXPECT_EQ(r.fault, "") << answer;
        ASSERT_TRUE(r.action) << answer;
        EXPECT_EQ(*r.action, expected) << answer;
    }
}

// Every kind in allKinds must survive name-then-code unchanged. Code 0 is named "?", but "?" reads
// back as 0, so it is no kind. Any name outside the table reads as 0, including "5mr", a lowercase
// "e", a suit letter first, and a bare digit.
TEST(MjaiTiles, EveryKindHasItsNameAndNothingElseReadsAsATile) {
    for (int kind : allKinds)
        EXPECT_EQ(tileCode(tileName(kind)), kind) << kind;
    EXPECT_EQ(tileName(1), "1m");
    EXPECT_EQ(tileName(19), "9p");
    EXPECT_EQ(tileName(25), "5s");
    EXPECT_EQ(tileName(31), "E");
    EXPECT_EQ(tileName(37), "N");
    EXPECT_EQ(tileName(41), "P");
    EXPECT_EQ(tileName(43), "F");
    EXPECT_EQ(tileName(45), "C");
    EXPECT_EQ(tileName(0), "?");
    // "9z" and "10p" are refused just as "m1" is, so a name counts only when it matches the table
    // exactly.
    for (const char* name : {"?", "", "0m", "5mr", "10p", "9z", "m1", "e", "5", "PP"})
        EXPECT_EQ(tileCode(name), 0) << name;
}

// Seat 0's turn with 2m3m4m 1p2p3p 1s2s3s E E P P and C drawn: discarding C leaves it ready on
// E and P, any other tile does not.
bots::BotView turnView() {
    // The hand holds 14 tiles: the 13 the comment names plus the drawn C, which is 45 and the last
    // entry. The seat's own turn is shown by drawn being non-zero.
    bots::BotView v;
    v.seat = 0;
    v.hand = {2, 3, 4, 11, 12, 13, 21, 22, 23, 31, 31, 41, 41, 45};
    v.drawn = 45;
    v.tilesLeft = 40;
    // Each seat starts at 25000. The view's other fields keep their defaults.
    for (auto& s : v.seats)
        s.score = 25000;
    return v;
}

// One turn answer, with what it should read as. When fault is non-empty, kind and tile are not
// compared.
struct TurnCase {
    const char* answer;
    // When true, the answer is read as the tile that must follow a riichi already declared. That
    // is readTurnAnswer's fourth argument.
    bool riichiTile;
    ActionKind kind;  // Pass: a fault is expected; with `declares`, none either
    int tile;
    const char* fault;
};

TEST(MjaiAnswers, TurnAnswersAreCheckedAgainstTheHandAndTheOffer) {
    const bots::BotView view = turnView();
    bots::TurnOffer offer;
    offer.mayRiichi = true;
    offer.kans = {{31, false}};  // (not a real hand's offer: only what is offered counts)
    // The second case omits actor and tsumogiri and is still accepted. The ankan of E passes only
    // because it is offered, while P, held twice, is not. In the riichi-tile cases, C leaves
    // 2m3m4m 1p2p3p 1s2s3s EE PP, which waits on E and P, so it reads as Riichi on 45. 2m breaks a
    // run and is refused.
    const std::vector<TurnCase> cases = {
        {R"({"type":"dahai","actor":0,"pai":"C","tsumogiri":true})", false, ActionKind::Discard, 45,
         ""},
        {R"({"type":"dahai","pai":"2m","tsumogiri":false})", false, ActionKind::Discard, 2, ""},
        {R"({"type":"dahai","actor":0,"pai":"9m","tsumogiri":false})", false, ActionKind::Pass, 0,
         "discarded 9m, which it does not hold"},
        {R"({"type":"dahai","actor":0,"pai":"5mr"})", false, ActionKind::Pass, 0,
         "discarded 5mr, which it does not hold"},
        {R"({"type":"dahai","actor":2,"pai":"C"})", false, ActionKind::Pass, 0,
         "for another seat than its own"},
        {"not json at all", false, ActionKind::Pass, 0, "which is not an mjai action"},
        {R"(["dahai"])", false, ActionKind::Pass, 0, "which is not an mjai action"},
        {R"({"type":"none"})", false, ActionKind::Pass, 0, "none where it must discard"},
        {R"({"type":"pon","actor":0})", false, ActionKind::Pass, 0, "pon on its own turn"},
        {R"({"type":"hora","actor":0,"target":0,"pai":"C"})", false, ActionKind::Pass, 0,
         "a win the rules do not allow"},
        {R"({"type":"ankan","actor":0,"consumed":["E","E","E","E"]})", false,
         ActionKind::ConcealedKan, 31, ""},
        {R"({"type":"ankan","actor":0,"consumed":["P","P","P","P"]})", false, ActionKind::Pass, 0,
         "ankan, which the rules do not allow"},
        {R"({"type":"kakan","actor":0,"pai":"E","consumed":["E","E","E"]})", false,
         ActionKind::Pass, 0, "kakan, which the rules do not allow"},
        {R"({"type":"dahai","actor":0,"pai":"C","tsumogiri":true})", true, ActionKind::Riichi, 45,
         ""},
        {R"({"type":"dahai","actor":0,"pai":"2m","tsumogiri":false})", true, ActionKind::Pass, 0,
         "riichi with 2m, which leaves its hand not ready"},
        {R"({"type":"none"})", true, ActionKind::Pass, 0, "where its riichi tile was asked for"},
    };
    // Each case is read with the same view and offer. The offer is changed only after the loop.
    for (const TurnCase& c : cases) {
        expectReading(readTurnAnswer(c.answer, view, offer, c.riichiTile), c.answer, c.fault,
                      {c.kind, c.tile});
    }
    // Riichi is declared first; only a hand that can be made ready may declare it.
    EXPECT_TRUE(readTurnAnswer(R"({"type":"reach","actor":0})", view, offer).declaresRiichi);
    // The same reach, now without mayRiichi, is refused. declaresRiichi stays false and a fault is
    // set.
    offer.mayRiichi = false;
    const Reading refused = readTurnAnswer(R"({"type":"reach","actor":0})", view, offer);
    EXPECT_FALSE(refused.declaresRiichi);
    EXPECT_NE(refused.fault.find("declared riichi"), std::string::npos);
    // In riichi only the drawn tile may go; a win needs the offer.
    bots::BotView riichi = view;
    // A copy of the view with seat 0 in riichi. Only the drawn C may leave, so a 2m discard is
    // faulted even with the offer unchanged.
    riichi.seats[0].riichi = true;
    EXPECT_NE(readTurnAnswer(R"({"type":"dahai","pai":"2m"})", riichi, offer)
                  .fault.find("in riichi, not the tile it drew"),
              std::string::npos);
    // With mayTsumo set, the hora refused in the cases above is accepted. It reads as Tsumo with
    // tile 0; the drawn tile is not carried.
    offer.mayTsumo = true;
    EXPECT_EQ(
        *readTurnAnswer(R"({"type":"hora","actor":0,"target":0,"pai":"C"})", view, offer).action,
        (SeatAction{ActionKind::Tsumo, 0}));
}

TEST(MjaiAnswers, CallAnswersAreCheckedAgainstTheTileAndTheOffer) {
    bots::BotView view = turnView();
    // 1m3m4m 5p5p 7s8s9s E S W N P: 13 tiles and no draw, as when another seat has discarded.
    view.hand = {1, 3, 4, 15, 15, 27, 28, 29, 31, 33, 35, 37, 41};
    view.drawn = 0;
    bots::CallOffer chi;  // 2m from seat 3: chi with 1m3m or 3m4m
    chi.tile = 2;
    chi.from = 3;
    // Each offered run is named by its lowest tile: 1 is 1m2m3m and 2 is 2m3m4m. That low tile is
    // what a Chi action carries. The order of consumed does not matter, so ["4m","3m"] gives 2.
    chi.chiLows = {1, 2};
    bots::CallOffer pon;  // 5p from seat 2
    pon.tile = 15;
    pon.from = 2;
    // Only pon is set on this offer. The daiminkan case below is refused with it, as is pon with
    // one consumed tile.
    pon.mayPon = true;
    // The cases hold each offer by reference; chi and pon outlive the array.
    const struct {
        const bots::CallOffer& offer;
        const char* answer;
        ActionKind kind;
        int tile;
        const char* fault;
    } cases[] = {
        {chi, R"({"type":"none"})", ActionKind::Pass, 0, ""},
        {chi, R"({"type":"chi","actor":0,"target":3,"pai":"2m","consumed":["1m","3m"]})",
         ActionKind::Chi, 1, ""},
        {chi, R"({"type":"chi","actor":0,"target":3,"pai":"2m","consumed":["4m","3m"]})",
         ActionKind::Chi, 2, ""},
        {chi, R"({"type":"chi","actor":0,"target":3,"pai":"2m","consumed":["3m","5m"]})",
         ActionKind::Pass, 0, "chi, which the rules do not allow"},
        {chi, R"({"type":"chi","actor":0,"target":3,"pai":"5m","consumed":["3m","4m"]})",
         ActionKind::Pass, 0, "on another tile than 2m of seat 3"},
        {chi, R"({"type":"chi","actor":0,"target":1,"pai":"2m","consumed":["1m","3m"]})",
         ActionKind::Pass, 0, "on another tile than 2m of seat 3"},
        {chi, R"({"type":"pon","actor":0,"target":3,"pai":"2m","consumed":["2m","2m"]})",
         ActionKind::Pass, 0, "pon, which the rules do not allow"},
        {chi, R"({"type":"hora","actor":0,"target":3,"pai":"2m"})", ActionKind::Pass, 0,
         "a win the rules do not allow"},
        {chi, R"({"type":"dahai","actor":0,"pai":"1m","tsumogiri":false})", ActionKind::Pass, 0,
         "dahai where it may only call, win or pass"},
        {pon, R"({"type":"pon","actor":0,"target":2,"pai":"5p","consumed":["5p","5p"]})",
         ActionKind::Pon, 15, ""},
        {pon, R"({"type":"pon","actor":0,"target":2,"pai":"5p","consumed":["5p"]})",
         ActionKind::Pass, 0, "pon, which the rules do not allow"},
        {pon, R"({"type":"daiminkan","actor":0,"target":2,"pai":"5p","consumed":["5p","5p","5p"]})",
         ActionKind::Pass, 0, "daiminkan, which the rules do not allow"},
    };
    // The call reader takes no riichi-tile flag. A wrong tile, a wrong target seat and a discard
    // are all refused on a call.
    for (const auto& c : cases) {
        expectReading(readCallAnswer(c.answer, view, c.offer), c.answer, c.fault, {c.kind, c.tile});
    }
}

TEST(MjaiAnswers, OurBotsActionsAreWrittenAsMjaiActions) {
    const bots::BotView view = turnView();
    // No permission flag is set on this offer, yet Chi, Pon, Kan and Ron are all written. Writing
    // follows the action given and only takes tile and seat from the offer.
    bots::CallOffer offer;
    offer.tile = 2;
    offer.from = 3;
    const struct {
        // ordered_json keeps keys in insertion order, so dump() can be compared byte for byte with
        // the expected strings.
        nlohmann::ordered_json written;
        const char* expected;
    } cases[] = {
        {turnAnswer(view, {ActionKind::Discard, 45}),
         R"({"type":"dahai","actor":0,"pai":"C","tsumogiri":true})"},
        {turnAnswer(view, {ActionKind::Discard, 2}),
         R"({"type":"dahai","actor":0,"pai":"2m","tsumogiri":false})"},
        {turnAnswer(view, {ActionKind::Riichi, 45}), R"({"type":"reach","actor":0})"},
        {riichiTileAnswer(view, 45), R"({"type":"dahai","actor":0,"pai":"C","tsumogiri":true})"},
        {turnAnswer(view, {ActionKind::Tsumo, 0}),
         R"({"type":"hora","actor":0,"target":0,"pai":"C"})"},
        {turnAnswer(view, {ActionKind::ConcealedKan, 31}),
         R"({"type":"ankan","actor":0,"consumed":["E","E","E","E"]})"},
        {turnAnswer(view, {ActionKind::AddedKan, 41}),
         R"({"type":"kakan","actor":0,"pai":"P","consumed":["P","P","P"]})"},
        {callAnswer(view, offer, {ActionKind::Chi, 1}),
         R"({"type":"chi","actor":0,"target":3,"pai":"2m","consumed":["1m","3m"]})"},
        {callAnswer(view, offer, {ActionKind::Pon, 2}),
         R"({"type":"pon","actor":0,"target":3,"pai":"2m","consumed":["2m","2m"]})"},
        {callAnswer(view, offer, {ActionKind::Kan, 2}),
         R"({"type":"daiminkan","actor":0,"target":3,"pai":"2m","consumed":["2m","2m","2m"]})"},
        {callAnswer(view, offer, {ActionKind::Ron, 0}),
         R"({"type":"hora","actor":0,"target":3,"pai":"2m"})"},
        {callAnswer(view, offer, {ActionKind::Pass, 0}), R"({"type":"none"})"},
    };
    // dump() writes compact JSON with no spaces, which is how the expected strings are laid out.
    for (const auto& c : cases)
        EXPECT_EQ(c.written.dump(), c.expected);
}

// One line is a JSON array of events, applied in order. json::parse throws on text that is not
// JSON.
void applyLine(SeatState& state, const std::string& line) {
    for (const json& e : json::parse(line))
        state.apply(e);
}

// The README of the mjai.app arena: a game resumed in South 2 (seat 0's first line, answered
// with the drawn 3s).
TEST(MjaiSeatState, ReadsTheArenasDocumentedResumedGame) {
    SeatState s;
    applyLine(s, R"([{"type":"start_game","names":["0","1","2","3"],"id":0}])");
    // After start_game alone there is nothing for the seat to decide.
    EXPECT_EQ(s.decision(), SeatState::Decision::None);
    // An end_kyoku with no round yet started is accepted without effect on the later reading.
    applyLine(s, R"([{"type":"end_kyoku"}])");
    applyLine(
        s,
        R"([{"type":"start_kyoku","bakaze":"S","dora_marker":"1p","kyoku":2,"honba":2,"kyotaku":0,"oya":1,"scores":[800,61100,11300,26800],"tehais":[["4p","4s","P","3p","1p","5s","2m","F","1m","7s","9m","6m","9s"],["?","?","?","?","?","?","?","?","?","?","?","?","?"],["?","?","?","?","?","?","?","?","?","?","?","?","?"],["?","?","?","?","?","?","?","?","?","?","?","?","?"]]},{"type":"tsumo","actor":1,"pai":"?"},{"type":"dahai","actor":1,"pai":"F","tsumogiri":false},{"type":"tsumo","actor":2,"pai":"?"},{"type":"dahai","actor":2,"pai":"3m","tsumogiri":true},{"type":"tsumo","actor":3,"pai":"?"},{"type":"dahai","actor":3,"pai":"1m","tsumogiri":true},{"type":"tsumo","actor":0,"pai":"3s"}])");
    ASSERT_EQ(s.decision(), SeatState::Decision::Turn);
    const bots::BotView& v = s.view();
    EXPECT_EQ(v.dealer, 1);
    // bakaze "S" gives round wind 1 and oya gives dealer 1.
    EXPECT_EQ(v.roundWind, 1);
    EXPECT_EQ(v.honba, 2);
    EXPECT_EQ(v.drawn, 23);
    // The hand is kept sorted and includes the drawn 3s (23): 1m2m6m9m 1p3p4p 3s4s5s7s9s P F.
    EXPECT_EQ(v.hand, (PaiList{1, 2, 6, 9, 11, 13, 14, 23, 24, 25, 27, 29, 41, 43}));
    // 136 tiles less 52 dealt and 14 set aside leave 70. Four draws before seat 0 acts leave 66.
    EXPECT_EQ(v.tilesLeft, 66);
    // Seat 1 discarded F (43) from its hand. Seat 2's 3m was a tsumogiri, and the river keeps that
    // flag.
    EXPECT_EQ(v.seats[1].river.front().tile, 43);
    EXPECT_TRUE(v.seats[2].river.front().tsumogiri);
    EXPECT_EQ(v.seats[0].score, 800);
    EXPECT_FALSE(s.turnOffer().mayRiichi);  // 800 points: no riichi
    const bots::TurnOffer offer = s.turnOffer();
    // The key order in the answer differs from the mjai examples and is still accepted.
    EXPECT_EQ(
        readTurnAnswer(R"({"type":"dahai","pai":"3s","actor":0,"tsumogiri":true})", v, offer).fault,
        "");
}

// The riichi bot's test of the mjai.app arena: riichi in three steps, then a win on seat 1's
// 8p, which the rules offer (riichi is its yaku).
TEST(MjaiSeatState, FollowsTheArenasDocumentedRiichiInThreeSteps) {
    SeatState s;
    applyLine(s, R"([{"type":"start_game","names":["0","1","2","3"],"id":0}])");
    applyLine(
        s,
        R"([{"type":"start_kyoku","bakaze":"S","dora_marker":"1p","kyoku":2,"honba":2,"kyotaku":0,"oya":1,"scores":[1000,61100,11300,26800],"tehais":[["2m","3m","1p","1p","4p","5p","6p","7p","9p","4s","5s","P","F"],["?","?","?","?","?","?","?","?","?","?","?","?","?"],["?","?","?","?","?","?","?","?","?","?","?","?","?"],["?","?","?","?","?","?","?","?","?","?","?","?","?"]]},{"type":"tsumo","actor":1,"pai":"?"},{"type":"dahai","actor":1,"pai":"F","tsumogiri":false},{"type":"tsumo","actor":2,"pai":"?"},{"type":"dahai","actor":2,"pai":"3m","tsumogiri":true},{"type":"tsumo","actor":3,"pai":"?"},{"type":"dahai","actor":3,"pai":"1m","tsumogiri":true},{"type":"tsumo","actor":0,"pai":"6s"}])");
    // Seat 0 threw P and drew 1m. Throwing F would now leave 1m2m3m 1p1p 4p5p6p 7p9p 4s5s6s,
    // waiting on 8p. With 1000 points, unlike 800, riichi is offered.
    applyLine(
        s,
        R"([{"type":"dahai","pai":"P","actor":0,"tsumogiri":false},{"type":"tsumo","actor":1,"pai":"?"},{"type":"dahai","actor":1,"pai":"1s","tsumogiri":false},{"type":"tsumo","actor":2,"pai":"?"},{"type":"dahai","actor":2,"pai":"1s","tsumogiri":true},{"type":"tsumo","actor":3,"pai":"?"},{"type":"dahai","actor":3,"pai":"2s","tsumogiri":true},{"type":"tsumo","actor":0,"pai":"1m"}])");
    ASSERT_EQ(s.decision(), SeatState::Decision::Turn);
    const bots::TurnOffer offer = s.turnOffer();
    EXPECT_TRUE(offer.mayRiichi);
    EXPECT_TRUE(readTurnAnswer(R"({"type":"reach","actor":0})", s.view(), offer).declaresRiichi);
    // Applying the reach keeps the decision at Turn, since the riichi tile is still owed.
    applyLine(s, R"([{"type":"reach","actor":0}])");
    EXPECT_TRUE(s.riichiDeclared());
    EXPECT_EQ(s.decision(), SeatState::Decision::Turn);
    // The offer taken before the reach is reused. With the riichi-tile flag, the F discard reads
    // as Riichi on 43.
    EXPECT_EQ(*readTurnAnswer(R"({"type":"dahai","pai":"F","actor":0,"tsumogiri":false})", s.view(),
                              offer, true)
                   .action,
              (SeatAction{ActionKind::Riichi, 43}));
    applyLine(
        s,
        R"([{"type":"dahai","pai":"F","actor":0,"tsumogiri":false},{"type":"reach_accepted","actor":0},{"type":"tsumo","actor":1,"pai":"?"},{"type":"dahai","actor":1,"pai":"8p","tsumogiri":false}])");
    // After reach_accepted the stick is paid: 1000 goes to 0, and the table holds 1 stick.
    EXPECT_TRUE(s.view().self().riichi);
    EXPECT_EQ(s.view().self().score, 0);
    EXPECT_EQ(s.view().sticks, 1);
    // Seat 1's 8p completes the 7p9p wait, so seat 0 now has a call decision with ron offered.
    ASSERT_EQ(s.decision(), SeatState::Decision::Call);
    const bots::CallOffer call = s.callOffer();
    EXPECT_TRUE(call.mayRon);
    EXPECT_EQ(callAnswer(s.view(), call, {ActionKind::Ron, 0}).dump(),
              R"({"type":"hora","actor":0,"target":1,"pai":"8p"})");
}

// The shanten bot's test lines of the mjai.app arena (its gateway's case 2): a start_game with
// no id (the seat comes from the command line), every event with the arena's own "can_act", two
// pons. Our bot answers every line with an action it may take.
TEST(MjaiBotPlayer, AnswersTheArenasDocumentedShantenBotLines) {
    // The bot sits at seat 0 from its constructor, since this start_game carries no id.
    testing::OurBot bot(0);
    BotPlayer& player = bot.player;
    const struct {
        const char* line;
        // nullptr means any answer type is accepted for that line.
        const char* type;  // the answer's
    } lines[] = {
        {R"([{"type":"start_game"}])", "none"},
        {R"([{"type":"start_kyoku","bakaze":"E","dora_marker":"5p","kyoku":1,"honba":0,"kyotaku":0,"oya":0,"scores":[25000,25000,25000,25000],"tehais":[["S","2m","C","2m","7p","C","6m","7m","N","W","3p","6s","8s"],["?","?","?","?","?","?","?","?","?","?","?","?","?"],["?","?","?","?","?","?","?","?","?","?","?","?","?"],["?","?","?","?","?","?","?","?","?","?","?","?","?"]],"can_act":false},{"type":"tsumo","actor":0,"pai":"3p","can_act":true}])",
         "dahai"},
        {R"([{"type":"dahai","actor":0,"pai":"S","tsumogiri":false,"can_act":false},{"type":"tsumo","actor":1,"pai":"2m","can_act":false},{"type":"dahai","actor":1,"pai":"2m","tsumogiri":true,"can_act":true}])",
         nullptr},
        {R"([{"type":"pon","actor":0,"target":1,"pai":"2m","consumed":["2m","2m"],"can_act":true}])",
         "dahai"},
        {R"([{"type":"dahai","actor":0,"pai":"N","tsumogiri":false,"can_act":false},{"type":"tsumo","actor":1,"pai":"5p","can_act":false},{"type":"dahai","actor":1,"pai":"5p","tsumogiri":true,"can_act":false},{"type":"tsumo","actor":2,"pai":"1p","can_act":false},{"type":"dahai","actor":2,"pai":"1p","tsumogiri":true,"can_act":false},{"type":"tsumo","actor":3,"pai":"3p","can_act":false},{"type":"dahai","actor":3,"pai":"3p","tsumogiri":true,"can_act":true}])",
         nullptr},
        {R"([{"type":"pon","actor":0,"target":3,"pai":"3p","consumed":["3p","3p"],"can_act":true}])",
         "dahai"},
    };
    // Each line is answered in turn. The same player's state carries over from line to line.
    for (const auto& l : lines) {
        const std::string answer = player.answer(l.line);
        const json a = json::parse(answer);
        if (l.type) {
            EXPECT_EQ(a["type"], l.type) << answer;
        }
        // The seat throws one of its own tiles.
        if (a["type"] == "dahai") {
            // The hand is read after the answer but before the discard comes back as an event. So
            // the thrown tile must still be in it, including a drawn one.
            const int tile = tileCode(a["pai"].get<std::string>());
            const auto& hand = player.state().view().hand;
            EXPECT_NE(std::find(hand.begin(), hand.end(), tile), hand.end()) << answer;
            EXPECT_EQ(a["actor"], 0);
        }
    }
    // Both answered pons were applied, leaving two melds on seat 0.
    EXPECT_EQ(player.state().view().self().melds.size(), 2u);
}

TEST(MjaiSeatState, RefusesEventsItCannotReadAndPassesOverOnesItDoesNotKnow) {
    // A state for seat 2.
    SeatState s(2);
    // An actor outside 0 to 3 throws.
    EXPECT_THROW(s.apply(json::parse(R"({"type":"tsumo","actor":7,"pai":"1m"})")),
                 std::invalid_argument);
    // An event with no type throws.
    EXPECT_THROW(s.apply(json::parse(R"({"actor":1})")), std::invalid_argument);
    // An unknown type such as hello is skipped without a throw.
    EXPECT_NO_THROW(s.apply(json::parse(R"({"type":"hello","protocol":"mjsonp"})")));
    applyLine(
        s,
        R"([{"type":"start_kyoku","bakaze":"E","dora_marker":"1p","kyoku":1,"honba":0,"kyotaku":0,"oya":0,"scores":[25000,25000,25000,25000],"tehais":[["?","?","?","?","?","?","?","?","?","?","?","?","?"],["?","?","?","?","?","?","?","?","?","?","?","?","?"],["2m","3m","1p","1p","4p","5p","6p","7p","9p","4s","5s","P","F"],["?","?","?","?","?","?","?","?","?","?","?","?","?"]]}])");
    // Seat 2 was dealt no 9s and has drawn nothing, and a discard of 9s by it throws.
    EXPECT_THROW(s.apply(json::parse(R"({"type":"dahai","actor":2,"pai":"9s","tsumogiri":false})")),
                 std::invalid_argument);
}

}  // namespace
}  // namespace quillor::engine::mjai
