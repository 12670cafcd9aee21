/*
 * Each reader fills the parts of Request its mode uses, then counts tiles across the concealed
 * tiles, melds and visible tiles. At the first fault it throws BadRequest with a text meant for
 * the user. The templates accept either view type, so the same checks run over both parsers.
 * readRequest dispatches on the mode. Because records are reused, each reader resets the lists it
 * fills. Lists belonging to other modes keep their old contents, which only their own mode's
 * writer reads.
 */
#pragma once
// A request line read into plain records, with the checks that turn a bad one into its error
// text. Written once over either JSON view (json_view.h).

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "hand/official_win.h"
#include "hand/win_spec.h"

namespace quillor::hand_tool {

// A request that cannot be answered; its text becomes the error line.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Mode { Judge, Waits, Score, Discards };

// Kept from line to line so that its lists keep their room.
struct Request {
    Mode mode = Mode::Judge;
    PaiList tiles;                // judge; concealed tiles for waits and discards
    std::vector<MeldSpec> melds;  // waits and discards
    // melds may hold more records than this request has; entries past meldCount are left over from
    // earlier lines and keep their allocations.
    int meldCount = 0;            // melds[0, meldCount) are this request's
    PaiList visible;              // discards
    WinSpec win;                  // score
    // Set on every score request: false unless rules is "server".
    bool serverRules = false;
    TableFacts table;  // what only the server's valuation reads
};

namespace detail {

// A missing key gives fallback; a present value must be an integer within lo..hi inclusive. For
// example, seatWind 4 with range 0-3 gives "seatWind must be 0-3".
template <typename V>
int intField(const V& req, const char* key, int fallback, int lo, int hi) {
    const auto v = req.field(key);
    if (!v) return fallback;
    if (!v->isInteger()) throw BadRequest(std::string(key) + " must be an integer");
    const long long n = v->integer();
    // The range is checked on the long long before the cast to int, so a value such as 4294967296
    // is refused instead of wrapping to 0.
    if (n < lo || n > hi)
        throw BadRequest(std::string(key) + " must be " + std::to_string(lo) + "-" +
                         std::to_string(hi));
    return static_cast<int>(n);
}

// A missing key reads as false, but a present null or 0 is refused rather than taken as false.
template <typename V>
bool boolField(const V& req, const char* key) {
    const auto v = req.field(key);
    if (!v) return false;
    if (!v->isBool()) throw BadRequest(std::string(key) + " must be true or false");
    return v->boolean();
}

// Replaces the contents of tiles with the array's codes. It refuses more than maxCount entries
// before reading any: the default is 200, and meld tiles pass 4.
template <typename V>
void tilesOf(const V& v, const std::string& what, PaiList& tiles, std::size_t maxCount = 200) {
    if (!v.isArray()) throw BadRequest(what + " must be an array of tile codes");
    if (v.size() > maxCount) throw BadRequest(what + " has too many tiles");
    tiles.clear();
    v.forEach([&](const V& t) {
        if (!t.isInteger()) throw BadRequest(what + " must hold integer tile codes");
        const long long code = t.integer();
        // The range test comes first, so the cast to int and isPai only ever see codes from 0 to
        // kPaiIndexMax.
        if (code < 0 || code > kPaiIndexMax || !isPai(static_cast<int>(code)))
            throw BadRequest(what + " holds " + t.dump() + ", which is no tile code");
        tiles.push_back(static_cast<int>(code));
    });
}

// A missing optional list reads as empty, while a missing required one is an error.
template <typename V>
void tileField(const V& req, const char* key, PaiList& tiles, bool required = false) {
    const auto v = req.field(key);
    if (!v) {
        if (required) throw BadRequest(std::string("missing ") + key);
        tiles.clear();
        return;
    }
    tilesOf(*v, key, tiles);
}

template <typename V>
int tileValue(const V& req, const char* key) {
    const auto v = req.field(key);
    if (!v) throw BadRequest(std::string("missing ") + key);
    // Short-circuiting means integer() is read only after isInteger holds. The clamp keeps a huge
    // value from wrapping into a tile code when cast, so out-of-range values reach isPai as -1 or
    // kPaiIndexMax + 1.
    if (!v->isInteger() ||
        !isPai(static_cast<int>(std::clamp<long long>(v->integer(), -1, kPaiIndexMax + 1))))
        throw BadRequest(std::string(key) + " must be a tile code");
    return static_cast<int>(v->integer());
}

// Positions map to 0 self, 1 right, 2 opposite, 3 left, the same order as the four-value arrays
// such as scores.
template <typename V>
int positionOf(const V& v, const std::string& what) {
    if (!v.isString()) throw BadRequest(what + " must be a position name");
    const std::string_view s = v.string();
    if (s == "self") return 0;
    if (s == "right") return 1;
    if (s == "opposite") return 2;
    if (s == "left") return 3;
    throw BadRequest(what + " must be self, right, opposite or left");
}

// Reads the melds into melds[0, count), reusing the records already there.
template <typename V>
void meldsOf(const V& req, std::vector<MeldSpec>& melds, int& count) {
    // count is reset first, so a request without melds uses none of the kept records.
    count = 0;
    const auto list = req.field("melds");
    if (!list) return;
    if (!list->isArray()) throw BadRequest("melds must be an array");
    if (list->size() > 4) throw BadRequest("at most four melds");
    list->forEach([&](const V& m) {
        if (!m.isObject()) throw BadRequest("each meld must be an object");
        // A new record is added only when the kept ones run out; an existing record has its kind,
        // tiles and from overwritten.
        if (static_cast<int>(melds.size()) <= count) melds.emplace_back();
        MeldSpec& spec = melds[static_cast<std::size_t>(count)];
        const auto kind = m.field("kind");
        // A missing or non-string kind reads as empty and falls through to the error below.
        const std::string_view k = kind && kind->isString() ? kind->string() : "";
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
        const auto tiles = m.field("tiles");
        if (!tiles) throw BadRequest("a meld needs its tiles");
        tilesOf(*tiles, "meld tiles", spec.tiles, 4);
        // from defaults to 0 (self) for ankan and 3 (left) for every other kind, and an explicit
        // from overrides either.
        spec.from = spec.kind == MeldKind::Ankan ? 0 : 3;
        if (const auto from = m.field("from")) spec.from = positionOf(*from, "meld from");
        ++count;
    });
}

// Throws for the lowest code that has more than four copies across everything counted.
inline void checkTileCounts(const std::array<int, kPaiIndexMax + 1>& count) {
    for (int t = 1; t <= kPaiIndexMax; ++t)
        if (count[t] > 4) throw BadRequest("more than four of tile " + std::to_string(t));
}

// The concealed tiles needed with the request's melds: 13 for waits, 14 for discards.
inline void checkConcealedCount(const Request& r, std::size_t full) {
    // With two melds, waits needs 13 - 6 = 7 concealed tiles and discards needs 14 - 6 = 8.
    // meldsOf caps meldCount at 4, so the subtraction never goes below 1.
    const std::size_t need = full - 3 * static_cast<std::size_t>(r.meldCount);
    if (r.tiles.size() != need)
        throw BadRequest("concealed needs " + std::to_string(need) + " tiles with " +
                         std::to_string(r.meldCount) + " melds");
}

// Judge takes no melds, so copies are counted within the tile list alone, stopping at the first
// tile that reaches five.
template <typename V>
void readJudge(const V& req, Request& r) {
    tileField(req, "tiles", r.tiles, true);
    if (r.tiles.empty() || r.tiles.size() > 14) throw BadRequest("tiles must hold 1-14 tiles");
    std::array<int, kPaiIndexMax + 1> count{};
    for (int t : r.tiles)
        if (++count[t] > 4) throw BadRequest("more than four of tile " + std::to_string(t));
}

template <typename V>
void readWaits(const V& req, Request& r) {
    tileField(req, "concealed", r.tiles, true);
    meldsOf(req, r.melds, r.meldCount);
    // The concealed count is checked before any meld is validated, so a wrong count is reported
    // even when a meld is also bad.
    checkConcealedCount(r, 13);
    std::array<int, kPaiIndexMax + 1> count{};
    for (int t : r.tiles)
        ++count[t];
    for (int i = 0; i < r.meldCount; ++i) {
        // checkMeldSpec returns an empty string for an acceptable meld and the reason otherwise.
        if (const std::string e = checkMeldSpec(r.melds[i]); !e.empty()) throw BadRequest(e);
        for (int t : r.melds[i].tiles)
            ++count[t];
    }
    checkTileCounts(count);
}

template <typename V>
void readDiscards(const V& req, Request& r) {
    tileField(req, "concealed", r.tiles, true);
    meldsOf(req, r.melds, r.meldCount);
    // The count is checked before visible is read, so a wrong count is reported even when visible
    // is also bad.
    checkConcealedCount(r, 14);
    tileField(req, "visible", r.visible);
    // Melds, visible and concealed tiles together may hold at most four copies of any tile.
    std::array<int, kPaiIndexMax + 1> count{};
    for (int i = 0; i < r.meldCount; ++i) {
        if (const std::string e = checkMeldSpec(r.melds[i]); !e.empty()) throw BadRequest(e);
        for (int t : r.melds[i].tiles)
            ++count[t];
    }
    for (int t : r.visible)
        ++count[t];
    for (int t : r.tiles)
        ++count[t];
    checkTileCounts(count);
}

template <typename V>
void readScore(const V& req, Request& r) {
    WinSpec& s = r.win;
    tileField(req, "concealed", s.concealed, true);
    int meldCount = 0;
    // Melds are read straight into the WinSpec and trimmed to the count, so unlike Request::melds
    // no leftover records stay past the end.
    meldsOf(req, s.melds, meldCount);
    s.melds.resize(static_cast<std::size_t>(meldCount));
    s.winTile = tileValue(req, "winTile");
    s.tsumo = boolField(req, "tsumo");
    // For a tsumo, ronFrom is set to 3 and any ronFrom in the request is ignored; a ron must name
    // a player other than self.
    s.ronFrom = 3;
    if (!s.tsumo) {
        const auto from = req.field("ronFrom");
        if (!from) throw BadRequest("a ron needs ronFrom");
        s.ronFrom = positionOf(*from, "ronFrom");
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
    tileField(req, "dora", s.dora);
    tileField(req, "ura", s.ura);
    s.honba = intField(req, "honba", 0, 0, 100);
    s.sticks = intField(req, "sticks", 0, 0, 100);
    s.discarderRiichiTile = boolField(req, "discarderRiichiTile");
    tileField(req, "river", s.river);
    tileField(req, "afterRiichi", s.afterRiichi);
    // All four scores reset to 25000 on every line before the optional list replaces them; each
    // value must lie within ±10,000,000.
    s.scores = {25000, 25000, 25000, 25000};
    if (const auto v = req.field("scores")) {
        if (!v->isArray() || v->size() != 4) throw BadRequest("scores must hold 4 numbers");
        for (std::size_t i = 0; i < 4; ++i) {
            const V n = (*v)[i];
            if (!n.isInteger()) throw BadRequest("scores must hold integers");
            const long long score = n.integer();
            if (score < -10000000 || score > 10000000) throw BadRequest("scores out of range");
            s.scores[i] = static_cast<int>(score);
        }
    }
    // Reset on every line because Request is kept; any string other than the two rule names is
    // refused.
    r.serverRules = false;
    if (const auto v = req.field("rules")) {
        if (!v->isString() || (v->string() != "server" && v->string() != "client"))
            throw BadRequest("rules must be client or server");
        r.serverRules = v->string() == "server";
    }
    r.table.anyCallBefore = boolField(req, "anyCallBefore");
    r.table.robbedKan = boolField(req, "robbedKan");
    // The cross-field checks run only after every field has read cleanly, so a type error anywhere
    // is reported before any of checkWinSpec's reasons.
    if (r.table.robbedKan && s.tsumo) throw BadRequest("robbedKan needs a ron");
    if (const std::string e = checkWinSpec(s); !e.empty()) throw BadRequest(e);
}

}  // namespace detail

// Reads the request of one parsed line; throws BadRequest with the reason it cannot be answered.
// `unknownMode` builds the error text for a mode that is none of the four.
template <typename V, typename F>
void readRequest(const V& req, Request& r, F unknownMode) {
    // A non-object or a missing mode is refused before any field is read. An unknown mode goes
    // through unknownMode, so its text can quote the mode as the current parser reads it.
    if (!req.isObject()) throw BadRequest("a request must be a JSON object");
    const auto mode = req.field("mode");
    if (!mode || !mode->isString())
        throw BadRequest("missing mode (judge, waits, score or discards)");
    const std::string_view m = mode->string();
    if (m == "judge") {
        r.mode = Mode::Judge;
        detail::readJudge(req, r);
    } else if (m == "waits") {
        r.mode = Mode::Waits;
        detail::readWaits(req, r);
    } else if (m == "score") {
        r.mode = Mode::Score;
        detail::readScore(req, r);
    } else if (m == "discards") {
        r.mode = Mode::Discards;
        detail::readDiscards(req, r);
    } else {
        throw BadRequest(unknownMode(m));
    }
}

}  // namespace quillor::hand_tool
