// The lines a program is written for a recorded game, from seat 1's view, every event as mjai
// lays it out and the other seats' tiles as "?": a deal, draws and discards, the program's chi,
// another seat's riichi (reach, the discard, reach_accepted), the program's concealed kan with
// its new indicator and replacement draw, its ron, an abortive draw, and the game's end.

#include <gtest/gtest.h>

#include "scripted_program.h"

namespace quillor::engine::mjai::testing {
namespace {

void expectLines(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "line " << i;
}

TEST_F(ScriptedTable, ARecordedGameFromOneSeat) {
    // Hand 1: seat 0 deals; the program (seat 1) chis 4m, kans 9s, wins on 7p. The wall deals
    // from the dealer on: seats 0, 1, 2, 3.
    const std::array<Hand, 4> hands1 = {
        Hand{3, 4, 6, 7, 8, 22, 25, 26, 27, 28, 19, 19, 35},     // 3m4m6m7m8m 2s5s6s7s8s 9p9p W
        Hand{2, 3, 15, 16, 21, 21, 29, 29, 29, 31, 41, 41, 41},  // 2m3m 5p6p 1s1s 9s9s9s E PPP
        Hand{12, 13, 14, 16, 17, 18, 22, 23, 24, 8, 8, 26, 35},  // 2p3p4p 6p7p8p 2s3s4s 8m8m 6s W
        Hand{17, 1, 1, 1, 5, 5, 5, 23, 23, 24, 24, 43, 43}};     // 7p 1m1m1m 5m5m5m 3s3s 4s4s FF
    // Draws: seat 0 F; (seat 1 chis) seat 2 7s, seat 3 1p, seat 0 S, seat 1 9s; after the kan
    // seat 2 C, seat 3 6m.
    start(makeWall(hands1, {43, 27, 11, 33, 29, 45, 6}, {37}));
    program->script = {
        R"({"type":"chi","actor":1,"target":0,"pai":"4m","consumed":["2m","3m"]})",
        R"({"type":"dahai","actor":1,"pai":"E","tsumogiri":false})",
        R"({"type":"ankan","actor":1,"consumed":["9s","9s","9s","9s"]})",
        R"({"type":"dahai","actor":1,"pai":"N","tsumogiri":true})",
        R"({"type":"hora","actor":1,"target":3,"pai":"7p"})",
        R"({"type":"dahai","actor":1,"pai":"N","tsumogiri":false})",
        R"({"type":"dahai","actor":1,"pai":"N","tsumogiri":false})",
    };
    send(0, kDiscardRequest, 4);      // 4m; the program chis and discards E
    send(2, kDiscardRequest, 35, 1);  // W, declaring riichi
    send(3, kDiscardRequest, 11);     // 1p
    send(0, kDiscardRequest, 33);     // S; the program draws 9s, kans, discards N
    send(2, kDiscardRequest, 45);     // C, in riichi
    send(3, kDiscardRequest, 17);     // 7p: the program wins
    ASSERT_EQ(game->phase(), TableGame::Phase::HandOver);

    // Hand 2: the program deals; everybody's first discard is N (four winds: the hand is
    // drawn). Deal order from the program on: seats 1, 2, 3, 0.
    const std::array<Hand, 4> hands2 = {
        Hand{37, 1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 33},   // N 1m2m3m 1p2p3p 1s2s3s E E S
        Hand{37, 4, 5, 6, 14, 15, 16, 24, 25, 26, 41, 41, 43},   // N 4m5m6m 4p5p6p 4s5s6s P P F
        Hand{37, 7, 8, 9, 17, 18, 19, 27, 28, 29, 45, 45, 35},   // N 7m8m9m 7p8p9p 7s8s9s C C W
        Hand{37, 1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35}};  // N 1m4m7m 1p4p7p 1s4s7s E S W
    game->setNextWall(makeWall(hands2, {2, 5, 8, 2}));
    for (int s : {0, 2, 3})
        send(s, kNextGameRequest);
    for (int s : {2, 3, 0})
        send(s, kDiscardRequest, 37);
    ASSERT_EQ(game->phase(), TableGame::Phase::HandOver);

    // Hand 3: the program deals again (one more honba); it discards N, then seat 0 leaves.
    game->setNextWall(makeWall(hands2, {2, 5, 8, 2}));
    for (int s : {0, 2, 3})
        send(s, kNextGameRequest);
    send(0, kLeaveGameRequest);
    ASSERT_EQ(game->phase(), TableGame::Phase::GameOver);
    program->lines.push_back(sink.seats[kProgram]->takeLine().text);

    const std::vector<std::string> expected = {
        R"([{"type":"start_game","id":1,"names":["p0","p1","p2","p3"],"kyoku_first":4,)"
        R"("aka_flag":false})"
        R"(,{"type":"start_kyoku","bakaze":"E","dora_marker":"9m","kyoku":1,"honba":0,"kyotaku":0,)"
        R"("oya":0,"scores":[25000,25000,25000,25000],)"
        R"("tehais":[["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["2m","3m","5p","6p","1s","1s","9s","9s","9s","E","P","P","P"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"]]})"
        R"(,{"type":"tsumo","actor":0,"pai":"?"})"
        R"(,{"type":"dahai","actor":0,"pai":"4m","tsumogiri":false}])",
        R"([{"type":"chi","actor":1,"target":0,"pai":"4m","consumed":["2m","3m"]}])",
        R"([{"type":"dahai","actor":1,"pai":"E","tsumogiri":false})"
        R"(,{"type":"tsumo","actor":2,"pai":"?"})"
        R"(,{"type":"reach","actor":2})"
        R"(,{"type":"dahai","actor":2,"pai":"W","tsumogiri":false})"
        R"(,{"type":"reach_accepted","actor":2})"
        R"(,{"type":"tsumo","actor":3,"pai":"?"})"
        R"(,{"type":"dahai","actor":3,"pai":"1p","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":0,"pai":"?"})"
        R"(,{"type":"dahai","actor":0,"pai":"S","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":1,"pai":"9s"}])",
        R"([{"type":"ankan","actor":1,"consumed":["9s","9s","9s","9s"]})"
        R"(,{"type":"dora","dora_marker":"S"})"
        R"(,{"type":"tsumo","actor":1,"pai":"N"}])",
        R"([{"type":"dahai","actor":1,"pai":"N","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":2,"pai":"?"})"
        R"(,{"type":"dahai","actor":2,"pai":"C","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":3,"pai":"?"})"
        R"(,{"type":"dahai","actor":3,"pai":"7p","tsumogiri":false}])",
        R"([{"type":"hora","actor":1,"target":3,"pai":"7p","deltas":[0,3000,0,-2000],)"
        R"("scores":[25000,28000,24000,23000]})"
        R"(,{"type":"end_kyoku"})"
        R"(,{"type":"start_kyoku","bakaze":"E","dora_marker":"9m","kyoku":2,"honba":0,"kyotaku":0,)"
        R"("oya":1,"scores":[25000,28000,24000,23000],)"
        R"("tehais":[["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["1m","2m","3m","1p","2p","3p","1s","2s","3s","E","E","S","N"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"]]})"
        R"(,{"type":"tsumo","actor":1,"pai":"2m"}])",
        R"([{"type":"dahai","actor":1,"pai":"N","tsumogiri":false})"
        R"(,{"type":"tsumo","actor":2,"pai":"?"})"
        R"(,{"type":"dahai","actor":2,"pai":"N","tsumogiri":false})"
        R"(,{"type":"tsumo","actor":3,"pai":"?"})"
        R"(,{"type":"dahai","actor":3,"pai":"N","tsumogiri":false})"
        R"(,{"type":"tsumo","actor":0,"pai":"?"})"
        R"(,{"type":"dahai","actor":0,"pai":"N","tsumogiri":false})"
        R"(,{"type":"ryukyoku","reason":"sufonrenta","deltas":[0,0,0,0],"scores":[25000,28000,)"
        R"(24000,23000]})"
        R"(,{"type":"end_kyoku"})"
        R"(,{"type":"start_kyoku","bakaze":"E","dora_marker":"9m","kyoku":2,"honba":1,"kyotaku":0,)"
        R"("oya":1,"scores":[25000,28000,24000,23000],)"
        R"("tehais":[["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["1m","2m","3m","1p","2p","3p","1s","2s","3s","E","E","S","N"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"]]})"
        R"(,{"type":"tsumo","actor":1,"pai":"2m"}])",
        R"([{"type":"dahai","actor":1,"pai":"N","tsumogiri":false})"
        R"(,{"type":"tsumo","actor":2,"pai":"?"})"
        R"(,{"type":"end_kyoku"})"
        R"(,{"type":"end_game"}])",
    };
    expectLines(program->lines, expected);
}

// Another seat adds a kan the program may win on (the rule is on): the program's line ends with
// the kan and its indicator; the kan's replacement draw follows only after the program passed.
TEST_F(ScriptedTable, AnAddedKansDrawFollowsTheChanceToWinOnIt) {
    options.chankan = true;
    const std::array<Hand, 4> hands = {
        Hand{7, 7, 21, 21, 23, 23, 19, 19, 31, 31, 35, 35, 43},   // 7m7m 1s1s 3s3s 9p9p EE WW F
        Hand{1, 2, 3, 14, 15, 16, 27, 28, 29, 41, 41, 5, 6},      // 1m2m3m 4p5p6p 7s8s9s PP 5m6m
        Hand{1, 4, 8, 12, 15, 18, 23, 26, 29, 31, 33, 35, 45},    // 1m4m8m 2p5p8p 3s6s9s E S W C
        Hand{2, 6, 13, 16, 17, 21, 24, 27, 22, 25, 28, 37, 43}};  // 2m6m 3p6p7p 1s4s7s 2s5s8s N F
    // Draws: 4s, N, 9m, 7m; (seat 0 pons) S, 9m, C, 7m; the kan's replacement N.
    start(makeWall(hands, {24, 37, 9, 7, 33, 9, 45, 7}, {37}));
    program->script = {
        R"({"type":"dahai","actor":1,"pai":"N","tsumogiri":true})",
        R"({"type":"dahai","actor":1,"pai":"S","tsumogiri":true})",
        R"({"type":"none"})",
    };
    send(0, kDiscardRequest, 24);
    send(2, kDiscardRequest, 9);
    send(3, kDiscardRequest, 7);
    send(0, kPonRequest, 7);
    send(0, kDiscardRequest, 43);
    send(2, kDiscardRequest, 9);
    send(3, kDiscardRequest, 45);
    send(0, kKanRequestAdded, 7);
    send(0, kLeaveGameRequest);
    program->lines.push_back(sink.seats[kProgram]->takeLine().text);
    const std::vector<std::string> expected = {
        R"([{"type":"start_game","id":1,"names":["p0","p1","p2","p3"],)"
        R"("kyoku_first":4,"aka_flag":false})"
        R"(,{"type":"start_kyoku","bakaze":"E","dora_marker":"9m","kyoku":1,"honba":0,"kyotaku":0,)"
        R"("oya":0,"scores":[25000,25000,25000,25000],)"
        R"("tehais":[["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["1m","2m","3m","5m","6m","4p","5p","6p","7s","8s","9s","P","P"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"]]})"
        R"(,{"type":"tsumo","actor":0,"pai":"?"})"
        R"(,{"type":"dahai","actor":0,"pai":"4s","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":1,"pai":"N"}])",
        R"([{"type":"dahai","actor":1,"pai":"N","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":2,"pai":"?"})"
        R"(,{"type":"dahai","actor":2,"pai":"9m","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":3,"pai":"?"})"
        R"(,{"type":"dahai","actor":3,"pai":"7m","tsumogiri":true})"
        R"(,{"type":"pon","actor":0,"target":3,"pai":"7m","consumed":["7m","7m"]})"
        R"(,{"type":"dahai","actor":0,"pai":"F","tsumogiri":false})"
        R"(,{"type":"tsumo","actor":1,"pai":"S"}])",
        R"([{"type":"dahai","actor":1,"pai":"S","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":2,"pai":"?"})"
        R"(,{"type":"dahai","actor":2,"pai":"9m","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":3,"pai":"?"})"
        R"(,{"type":"dahai","actor":3,"pai":"C","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":0,"pai":"?"})"
        R"(,{"type":"kakan","actor":0,"pai":"7m","consumed":["7m","7m","7m"]})"
        R"(,{"type":"dora","dora_marker":"E"}])",
        R"([{"type":"tsumo","actor":0,"pai":"?"})"
        R"(,{"type":"end_kyoku"})"
        R"(,{"type":"end_game"}])",
    };
    expectLines(program->lines, expected);
}

// A riichi declared with the tile the program wins on does not stand: no reach_accepted, and
// the declarer never paid its stick: the win's deltas add up to the scores from the last ones told.
TEST_F(ScriptedTable, ARiichiTileWonOnIsNotAccepted) {
    const std::array<Hand, 4> hands = {
        Hand{2, 6, 13, 16, 19, 21, 24, 27, 22, 25, 28, 35, 43},  // 2m6m 3p6p9p 1s4s7s 2s5s8s W F
        Hand{41, 41, 41, 1, 2, 3, 14, 15, 16, 27, 28, 29, 5},    // PPP 1m2m3m 4p5p6p 7s8s9s 5m
        Hand{12, 13, 14, 16, 17, 18, 22, 23, 24, 8, 8, 26, 5},   // 2p3p4p 6p7p8p 2s3s4s 8m8m 6s 5m
        Hand{1, 4, 7, 11, 14, 17, 21, 24, 29, 31, 33, 35, 45}};  // 1m4m7m 1p4p7p 1s4s9s E S W C
    // Draws: seat 0 C, the program N, seat 2 7s.
    start(makeWall(hands, {45, 37, 27}));
    program->script = {
        R"({"type":"dahai","actor":1,"pai":"N","tsumogiri":true})",
        R"({"type":"hora","actor":1,"target":2,"pai":"5m"})",
    };
    send(0, kDiscardRequest, 45);
    send(2, kDiscardRequest, 5, 1);  // 5m, declaring riichi: the program wins on it
    ASSERT_EQ(game->phase(), TableGame::Phase::HandOver);
    send(0, kLeaveGameRequest);
    program->lines.push_back(sink.seats[kProgram]->takeLine().text);
    const std::vector<std::string> expected = {
        R"([{"type":"start_game","id":1,"names":["p0","p1","p2","p3"],)"
        R"("kyoku_first":4,"aka_flag":false})"
        R"(,{"type":"start_kyoku","bakaze":"E","dora_marker":"9m","kyoku":1,"honba":0,"kyotaku":0,)"
        R"("oya":0,"scores":[25000,25000,25000,25000],)"
        R"("tehais":[["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["1m","2m","3m","5m","4p","5p","6p","7s","8s","9s","P","P","P"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"],)"
        R"(["?","?","?","?","?","?","?","?","?","?","?","?","?"]]})"
        R"(,{"type":"tsumo","actor":0,"pai":"?"})"
        R"(,{"type":"dahai","actor":0,"pai":"C","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":1,"pai":"N"}])",
        R"([{"type":"dahai","actor":1,"pai":"N","tsumogiri":true})"
        R"(,{"type":"tsumo","actor":2,"pai":"?"})"
        R"(,{"type":"reach","actor":2})"
        R"(,{"type":"dahai","actor":2,"pai":"5m","tsumogiri":false}])",
        R"([{"type":"hora","actor":1,"target":2,"pai":"5m","deltas":[0,2600,-2600,0],)"
        R"("scores":[25000,27600,22400,25000]})"
        R"(,{"type":"end_kyoku"})"
        R"(,{"type":"end_game"}])",
    };
    expectLines(program->lines, expected);
}

}  // namespace
}  // namespace quillor::engine::mjai::testing
