/*
 * Answers one request line by trying a fast path first and falling back on a slower one, whose
 * results then decide every error text. LineAnswerer::answer parses the line with simdjson and
 * reads it through SimdView. On a parse failure, a GiveUp or any other exception, it cuts the
 * output back to its starting length and rereads the line with nlohmann's parser through
 * answerSlowly. answerSlowly turns each failure into an {"error": ...} line. The parser, the
 * object index and the request record persist in the LineAnswerer from one line to the next.
 */
#include "hand_json.h"

#include <nlohmann/json.hpp>

#include "answer_writer.h"
#include "json_view.h"

namespace quillor {
namespace {

using hand_tool::BadRequest;
using nlohmann::json;

// Dumps on one line (indent -1) and replaces invalid UTF-8 with U+FFFD instead of throwing, so an
// error that quotes a malformed mode still produces a line.
std::string dumpLine(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The mode is dumped as a JSON string, so any quote, backslash or control character in it comes
// out escaped inside the message.
std::string unknownMode(std::string_view m) {
    return "unknown mode " + dumpLine(json(std::string(m))) + " (judge, waits, score or discards)";
}

// The answer through nlohmann's parser, whose error texts the program gives.
void answerSlowly(const std::string& line, hand_tool::Request& request, std::string& out) {
    // The outer try turns every failure into an error line, so answer never throws to its caller.
    // BadRequest is caught first, so its text goes out unchanged; any other std::exception gets
    // the "cannot read the request" prefix.
    try {
        json req;
        try {
            req = json::parse(line);
        } catch (const json::parse_error& e) {
            // parse_error is rethrown as BadRequest, so its message keeps the "not valid JSON"
            // prefix rather than the generic one.
            throw BadRequest(std::string("not valid JSON: ") + e.what());
        }
        // Both paths pass the same unknownMode, so an unknown mode is reported with the same text
        // whichever parser reads it.
        hand_tool::readRequest(hand_tool::NlohmannView(req), request, unknownMode);
        hand_tool::writeAnswer(request, out);
    } catch (const BadRequest& e) {
        out += dumpLine({{"error", e.what()}});
    } catch (const std::exception& e) {
        out += dumpLine({{"error", std::string("cannot read the request: ") + e.what()}});
    }
}

}  // namespace

void LineAnswerer::answer(std::string_view line, std::string& out) {
    // The answer's starting point, so that anything the fast path appended before failing can be
    // cut off.
    const std::size_t mark = out.size();
    try {
        simdjson::dom::element doc;
        // With false, simdjson parses the line in place without copying it, relying on the padding
        // that the header requires after the line.
        if (parser_.parse(line.data(), line.size(), false).get(doc) == simdjson::SUCCESS) {
            // The index is filled once for the top-level object, so each field lookup scans a flat
            // list. Nested objects such as melds are searched through the parsed document itself.
            hand_tool::readRequest(hand_tool::SimdView(doc, index_), request_, unknownMode);
            hand_tool::writeAnswer(request_, out);
            // Returning here skips the reread; the fast answer stands only when both reading and
            // writing finished.
            return;
        }
    } catch (const std::exception&) {
        // Faulty or unusual lines are answered below, error texts and all.
    }
    // Reached both on a parse failure and after a caught exception. Dropping any partial output
    // first ensures each line gets exactly one answer.
    out.resize(mark);
    answerSlowly(std::string(line), request_, out);
}

// The request formats described here match the four readers in request.h and the writers in
// answer_writer.cpp. A mode or field added there needs its entry here too.
std::string helpText() {
    return R"(Usage: quillor-hand [--help]

Reads one JSON request per line on standard input and writes one JSON answer per line on
standard output. A line that is not valid JSON or not a valid hand is answered with
{"error": "reason"}, and the next line is read.

Tile codes: characters 1-9, circles 11-19, bamboos 21-29, East 31, South 33, West 35,
North 37, White 41, Green 43, Red 45. Positions: self, right (next in turn), opposite, left;
arrays of four values by position are in the order self, right, opposite, left.

judge: is a list of 1-14 tiles complete, and its readings as runs (lowest tile of each),
triplets and a pair, in the order the scoring tries them.
  {"mode": "judge", "tiles": [1,1,1,2,2,2,3,3,3,17,18,19,25,25]}
  -> {"shape": 1, "readings": [{"runs": [1,1,1,17], "triplets": [], "pair": 25}, ...]}
  shape: 1 sets and a pair, 2 seven pairs, 3 thirteen orphans, -1 not complete.

waits: the tiles that complete 13 - 3 x melds concealed tiles.
  {"mode": "waits", "concealed": [1,1,1,2,3,4,5,6,7,8,9,9,9], "melds": []}
  -> {"waits": [1,2,3,4,5,6,7,8,9]}

score: value the own win.
  {"mode": "score", "concealed": [2,3,4,15,16,17,26,27,18,18], "winTile": 28,
   "melds": [{"kind": "chi", "tiles": [23,24,25], "from": "left"}],
   "tsumo": false, "ronFrom": "right", "seatWind": 1, "dora": [17]}
  -> {"shape": 1, "valid": true, "resultKind": 0, "han": 3, "fu": 30,
      "yaku": [{"index": 26, "name": "断ヤオ九", "han": 1}], "dora": 2, "label": 255,
      "ownYakuList": [26, 102, 255], "scoreChange": [3900, -3900, 0, 0],
      "score": [28900, 21100, 25000, 25000]}
  Fields: concealed (tiles before the winning tile), winTile, melds (kind chi, pon, ankan,
  minkan or kakan; tiles; from, default left, self for ankan), tsumo, ronFrom (needed for a
  ron), seatWind (0 East = dealer .. 3 North), roundWind (0 East, 1 South), riichi,
  doubleRiichi, ippatsu, firstTurn (the win is the own first action), lastTile (the live wall
  is used up), rinshan (tsumo on the replacement tile of an own kan), dora and ura
  (indicator tiles; ura counts in riichi), honba, sticks (riichi sticks on the table),
  discarderRiichiTile (the ron is on the discarder's riichi declaration tile), river (own
  discards), afterRiichi (tiles passed after the own riichi), scores (4 by position, default
  25000 each), rules (client, the default: as the client values its own win; server: as the
  server pays it, by the common rules with the server's default options: the reading worth
  most, 役牌 for the dragon triplets of 小三元, each dora indicator on its own, 混老頭 for
  seven pairs of terminals and honours, fu always rounded up, several yakuman counted once,
  2 fu for a double-wind pair, 人和 a yakuman), and for the server's rules only:
  anyCallBefore (somebody called, a concealed kan included, before the win: no 天和, 地和 or
  人和) and robbedKan (the ron is on the tile of another player's added kan: 搶槓). Missing
  fields are false, 0 or empty.
  Answer: resultKind 0 ron, 1 tsumo, 2 refused for lack of yaku, 6 refused for furiten (a
  refused win pays the false-win penalty); han 100 and fu 150 for a yakuman; yaku with their
  name index, name and han (100 for a yakuman); label 49 yakuman, 51 mangan, 52 haneman,
  53 baiman, 54 sanbaiman, 255 none; ownYakuList as sent with a win (name indexes, 100 + dora,
  the label); scoreChange without honba; score the new scores.

discards: which discards leave 14 - 3 x melds concealed tiles waiting, what each then waits
on, and how many of each waiting tile are still unseen.
  {"mode": "discards", "concealed": [2,3,4,6,7,9,9,12,13,14,22,23,24,31], "melds": [],
   "visible": [5,5,8]}
  -> {"choices": [{"discard": 31, "waits": [{"tile": 5, "left": 2}, {"tile": 8, "left": 3}],
      "total": 5}]}
  Fields: concealed, melds (as in score), visible (tiles seen elsewhere: every river, the
  other players' melds, the dora indicators). One choice per distinct tile whose discard leaves
  the hand waiting, in tile order; left = 4 minus the copies in concealed (the discarded one
  lies in the river then), in the own melds and in visible, never below 0; total = the sum.
)";
}

}  // namespace quillor
