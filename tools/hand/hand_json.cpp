#include "hand_json.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "hand/decompose.h"
#include "hand/discard_choices.h"
#include "hand/official_win.h"
#include "hand/scoring.h"
#include "hand/win_spec.h"

namespace quillor {
namespace {

using nlohmann::json;

// A request that cannot be answered; its text becomes the error line.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int intField(const json& req, const char* key, int fallback, int lo, int hi) {
    if (!req.contains(key)) return fallback;
    const json& v = req.at(key);
    if (!v.is_number_integer()) throw BadRequest(std::string(key) + " must be an integer");
    const auto n = v.get<long long>();
    if (n < lo || n > hi)
        throw BadRequest(std::string(key) + " must be " + std::to_string(lo) + "-" +
                         std::to_string(hi));
    return static_cast<int>(n);
}

bool boolField(const json& req, const char* key) {
    if (!req.contains(key)) return false;
    const json& v = req.at(key);
    if (!v.is_boolean()) throw BadRequest(std::string(key) + " must be true or false");
    return v.get<bool>();
}

PaiList tilesOf(const json& v, const std::string& what, size_t maxCount = 200) {
    if (!v.is_array()) throw BadRequest(what + " must be an array of tile codes");
    if (v.size() > maxCount) throw BadRequest(what + " has too many tiles");
    PaiList tiles;
    for (const json& t : v) {
        if (!t.is_number_integer()) throw BadRequest(what + " must hold integer tile codes");
        const auto code = t.get<long long>();
        if (code < 0 || code > kPaiIndexMax || !isPai(static_cast<int>(code)))
            throw BadRequest(what + " holds " + t.dump() + ", which is no tile code");
        tiles.push_back(static_cast<int>(code));
    }
    return tiles;
}

PaiList tileField(const json& req, const char* key, bool required = false) {
    if (!req.contains(key)) {
        if (required) throw BadRequest(std::string("missing ") + key);
        return {};
    }
    return tilesOf(req.at(key), key);
}

int tileValue(const json& req, const char* key) {
    if (!req.contains(key)) throw BadRequest(std::string("missing ") + key);
    const json& v = req.at(key);
    if (!v.is_number_integer() ||
        !isPai(static_cast<int>(std::clamp<long long>(v.get<long long>(), -1, kPaiIndexMax + 1))))
        throw BadRequest(std::string(key) + " must be a tile code");
    return static_cast<int>(v.get<long long>());
}

int positionOf(const json& v, const std::string& what) {
    if (!v.is_string()) throw BadRequest(what + " must be a position name");
    const std::string s = v.get<std::string>();
    if (s == "self") return 0;
    if (s == "right") return 1;
    if (s == "opposite") return 2;
    if (s == "left") return 3;
    throw BadRequest(what + " must be self, right, opposite or left");
}

std::vector<MeldSpec> meldsOf(const json& req) {
    std::vector<MeldSpec> melds;
    if (!req.contains("melds")) return melds;
    const json& list = req.at("melds");
    if (!list.is_array()) throw BadRequest("melds must be an array");
    if (list.size() > 4) throw BadRequest("at most four melds");
    for (const json& m : list) {
        if (!m.is_object()) throw BadRequest("each meld must be an object");
        MeldSpec spec;
        const json kind = m.value("kind", json());
        const std::string k = kind.is_string() ? kind.get<std::string>() : "";
        if (k == "chi")
            spec.kind = MeldKind::Chi;
        else if (k == "pon")
            spec.kind = MeldKind::Pon;
        else if (k == "ankan")
            spec.kind = MeldKind::Ankan;
        else if (k == "minkan")
            spec.kind = MeldKind::Minkan;
        else if (k == "kakan")
            spec.kind = MeldKind::Kakan;
        else
            throw BadRequest("meld kind must be chi, pon, ankan, minkan or kakan");
        if (!m.contains("tiles")) throw BadRequest("a meld needs its tiles");
        spec.tiles = tilesOf(m.at("tiles"), "meld tiles", 4);
        spec.from = spec.kind == MeldKind::Ankan ? 0 : 3;
        if (m.contains("from")) spec.from = positionOf(m.at("from"), "meld from");
        melds.push_back(std::move(spec));
    }
    return melds;
}

json judge(const json& req) {
    PaiList tiles = tileField(req, "tiles", true);
    if (tiles.empty() || tiles.size() > 14) throw BadRequest("tiles must hold 1-14 tiles");
    std::array<int, kPaiIndexMax + 1> count{};
    for (int t : tiles)
        if (++count[t] > 4) throw BadRequest("more than four of tile " + std::to_string(t));
    const HandJudgement j = judgeHand(sortPais(tiles));
    json readings = json::array();
    for (const Reading& r : j.decompList) {
        readings.push_back(
            {{"runs", PaiList(r.runs.begin(), r.runs.begin() + r.runCount)},
             {"triplets", PaiList(r.triplets.begin(), r.triplets.begin() + r.tripletCount)},
             {"pair", r.pair}});
    }
    return {{"shape", j.handShape}, {"readings", readings}};
}

json waits(const json& req) {
    PaiList concealed = tileField(req, "concealed", true);
    const std::vector<MeldSpec> melds = meldsOf(req);
    const size_t need = 13 - 3 * melds.size();
    if (concealed.size() != need)
        throw BadRequest("concealed needs " + std::to_string(need) + " tiles with " +
                         std::to_string(melds.size()) + " melds");
    std::array<int, kPaiIndexMax + 1> count{};
    for (int t : concealed)
        ++count[t];
    for (const MeldSpec& m : melds) {
        if (const std::string e = checkMeldSpec(m); !e.empty()) throw BadRequest(e);
        for (int t : m.tiles)
            ++count[t];
    }
    for (int t = 1; t <= kPaiIndexMax; ++t)
        if (count[t] > 4) throw BadRequest("more than four of tile " + std::to_string(t));
    return {{"waits", findWaits(sortPais(concealed))}};
}

// Tiles of the own melds and of `visible`, checked together with the concealed ones.
TileCounts seenTiles(const PaiList& concealed, const std::vector<MeldSpec>& melds,
                     const PaiList& visible) {
    TileCounts seen{};
    for (const MeldSpec& m : melds) {
        if (const std::string e = checkMeldSpec(m); !e.empty()) throw BadRequest(e);
        for (int t : m.tiles)
            ++seen[t];
    }
    for (int t : visible)
        ++seen[t];
    TileCounts all = seen;
    for (int t : concealed)
        ++all[t];
    for (int t = 1; t <= kPaiIndexMax; ++t)
        if (all[t] > 4) throw BadRequest("more than four of tile " + std::to_string(t));
    return seen;
}

json discards(const json& req) {
    const PaiList concealed = tileField(req, "concealed", true);
    const std::vector<MeldSpec> melds = meldsOf(req);
    const size_t need = 14 - 3 * melds.size();
    if (concealed.size() != need)
        throw BadRequest("concealed needs " + std::to_string(need) + " tiles with " +
                         std::to_string(melds.size()) + " melds");
    const TileCounts seen = seenTiles(concealed, melds, tileField(req, "visible"));
    json choices = json::array();
    for (const DiscardChoice& c : discardChoices(concealed, seen)) {
        json waits = json::array();
        for (const WaitLeft& w : c.waits)
            waits.push_back({{"tile", w.tile}, {"left", w.left}});
        choices.push_back({{"discard", c.discard}, {"waits", waits}, {"total", c.total}});
    }
    return {{"choices", choices}};
}

std::string trimmedName(std::string_view text) {
    // Names are padded with ideographic spaces; the han text after them is given separately.
    const size_t pad = text.find("\u3000");
    return std::string(text.substr(0, pad));
}

json score(const json& req) {
    WinSpec s;
    s.concealed = tileField(req, "concealed", true);
    s.melds = meldsOf(req);
    s.winTile = tileValue(req, "winTile");
    s.tsumo = boolField(req, "tsumo");
    if (!s.tsumo) {
        if (!req.contains("ronFrom")) throw BadRequest("a ron needs ronFrom");
        s.ronFrom = positionOf(req.at("ronFrom"), "ronFrom");
        if (s.ronFrom == 0) throw BadRequest("ronFrom must be left, opposite or right");
    }
    s.seatWind = intField(req, "seatWind", 0, 0, 3);
    s.roundWind = intField(req, "roundWind", 0, 0, 1);
    s.riichi = boolField(req, "riichi");
    s.doubleRiichi = boolField(req, "doubleRiichi");
    s.ippatsu = boolField(req, "ippatsu");
    s.firstTurn = boolField(req, "firstTurn");
    s.lastTile = boolField(req, "lastTile");
    s.rinshan = boolField(req, "rinshan");
    s.dora = tileField(req, "dora");
    s.ura = tileField(req, "ura");
    s.honba = intField(req, "honba", 0, 0, 100);
    s.sticks = intField(req, "sticks", 0, 0, 100);
    s.discarderRiichiTile = boolField(req, "discarderRiichiTile");
    s.river = tileField(req, "river");
    s.afterRiichi = tileField(req, "afterRiichi");
    if (req.contains("scores")) {
        const json& v = req.at("scores");
        if (!v.is_array() || v.size() != 4) throw BadRequest("scores must hold 4 numbers");
        for (int i = 0; i < 4; ++i) {
            if (!v[i].is_number_integer()) throw BadRequest("scores must hold integers");
            const auto n = v[i].get<long long>();
            if (n < -10000000 || n > 10000000) throw BadRequest("scores out of range");
            s.scores[i] = static_cast<int>(n);
        }
    }
    bool serverRules = false;
    if (req.contains("rules")) {
        const json& v = req.at("rules");
        if (!v.is_string() || (v.get<std::string>() != "server" && v.get<std::string>() != "client"))
            throw BadRequest("rules must be client or server");
        serverRules = v.get<std::string>() == "server";
    }
    if (const std::string e = checkWinSpec(s); !e.empty()) throw BadRequest(e);

    const RuleOptions options;
    OfficialWin r;
    if (serverRules)
        r = valueWin(toWinContext(s), options);
    else
        static_cast<WinResult&>(r) = evaluateWin(toWinContext(s));
    json yaku = json::array();
    for (int k = 1; k < kFlagDora; ++k)
        if (r.yakuFlags[k] != 0 && r.valid())
            yaku.push_back({{"index", k - 1},
                            {"name", k == 2 && r.renhou ? "人和" : trimmedName(yakuNames[k - 1])},
                            {"han", officialYakuHan(r, options, k)}});
    return {{"shape", r.handShape},
            {"valid", r.valid()},
            {"resultKind", r.resultKind},
            {"han", r.resultHan},
            {"fu", r.resultFu},
            {"yaku", yaku},
            {"dora", r.valid() ? r.yakuFlags[kFlagDora] : 0},
            {"label", r.label == 0 ? kLabelNone : r.label},
            {"ownYakuList", r.ownYakuList},
            {"scoreChange", r.scoreChange},
            {"score", r.score}};
}

json answer(const std::string& line) {
    json req;
    try {
        req = json::parse(line);
    } catch (const json::parse_error& e) {
        throw BadRequest(std::string("not valid JSON: ") + e.what());
    }
    if (!req.is_object()) throw BadRequest("a request must be a JSON object");
    const json mode = req.value("mode", json());
    if (!mode.is_string()) throw BadRequest("missing mode (judge, waits, score or discards)");
    const std::string m = mode.get<std::string>();
    if (m == "judge") return judge(req);
    if (m == "waits") return waits(req);
    if (m == "score") return score(req);
    if (m == "discards") return discards(req);
    throw BadRequest("unknown mode " +
                     json(m).dump(-1, ' ', false, json::error_handler_t::replace) +
                     " (judge, waits, score or discards)");
}

std::string dumpLine(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string answerLine(const std::string& line) {
    try {
        return dumpLine(answer(line));
    } catch (const BadRequest& e) {
        return dumpLine({{"error", e.what()}});
    } catch (const std::exception& e) {
        return dumpLine({{"error", std::string("cannot read the request: ") + e.what()}});
    }
}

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
  25000 each). Missing fields are false, 0 or empty.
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
