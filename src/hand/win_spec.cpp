/*
 * Validates a hand description and converts it into a WinContext. checkWinSpec tests tiles, counts
 * and flag combinations in an order that keeps every array index in range. toWinContext must only
 * be given a spec that check accepted. It places the own player, derives seat winds, discards,
 * riichi positions and meld records, and builds an action history from which scoring reads the
 * first turn, double riichi and rinshan.
 */
#include "hand/win_spec.h"

#include <algorithm>

namespace quillor {
namespace {

// Reports the first bad code with the list's label, for example "concealed holds 10, not a tile".
std::string checkTiles(const PaiList& tiles, const char* what) {
    for (int t : tiles)
        if (!isPai(t)) return std::string(what) + " holds " + std::to_string(t) + ", not a tile";
    return {};
}

}  // namespace

std::string checkMeldSpec(const MeldSpec& m) {
    PaiList t = m.tiles;
    sortPais(t);
    switch (m.kind) {
        case MeldKind::Chi:
            // After sorting, t[0] <= 27 together with t[1] and t[2] following it keeps a chi
            // inside one suit; 27-28-29 passes.
            if (t.size() != 3 || t[0] > 27 || t[1] != t[0] + 1 || t[2] != t[0] + 2)
                return "a chi needs three consecutive tiles of one suit";
            if (m.from != 3) return "a chi is claimed from the left only";
            return {};
        case MeldKind::Pon:
            if (t.size() != 3 || t[0] != t[2]) return "a pon needs three equal tiles";
            break;
        case MeldKind::Ankan:
        case MeldKind::Minkan:
        case MeldKind::Kakan:
            if (t.size() != 4 || t[0] != t[3]) return "a kan needs four equal tiles";
            break;
    }
    // Chi has already returned, so only pon and kan reach the source test here.
    if (m.kind == MeldKind::Ankan) return m.from == 0 ? "" : "a concealed kan comes from self";
    if (m.from < 1 || m.from > 3) return "an open meld comes from left, opposite or right";
    return {};
}

std::string checkWinSpec(const WinSpec& s) {
    std::string e;
    if (!(e = checkTiles(s.concealed, "concealed")).empty()) return e;
    if (!isPai(s.winTile)) return "winTile is not a tile";
    if (s.melds.size() > 4) return "at most four melds";
    // Counts are indexed by tile code, so each list is checked with checkTiles before its tiles
    // are counted.
    std::array<int, kPaiIndexMax + 1> count{};
    for (int t : s.concealed)
        ++count[t];
    ++count[s.winTile];
    for (const MeldSpec& m : s.melds) {
        if (!(e = checkTiles(m.tiles, "a meld")).empty()) return e;
        if (!(e = checkMeldSpec(m)).empty()) return e;
        for (int t : m.tiles)
            ++count[t];
    }
    // Each meld counts as three tiles here, since a kan's fourth tile is covered by its
    // replacement draw. With two melds, concealed needs 7 tiles.
    if (s.concealed.size() + 1 + 3 * s.melds.size() != 14)
        return "concealed needs " + std::to_string(13 - 3 * s.melds.size()) + " tiles with " +
               std::to_string(s.melds.size()) + " melds";
    // The limit of four copies counts concealed, winning and meld tiles together.
    for (int t = 1; t <= kPaiIndexMax; ++t)
        if (count[t] > 4) return "more than four of tile " + std::to_string(t);
    for (const PaiList* l : {&s.dora, &s.ura, &s.river, &s.afterRiichi})
        if (!(e = checkTiles(*l, "a tile list")).empty()) return e;
    if (s.dora.size() > 5 || s.ura.size() > 5) return "at most five dora indicators";
    if (!s.tsumo && (s.ronFrom < 1 || s.ronFrom > 3))
        return "ronFrom must be left, opposite or right";
    if (s.seatWind < 0 || s.seatWind > 3) return "seatWind must be 0-3";
    if (s.roundWind < 0 || s.roundWind > 1) return "roundWind must be 0 or 1";
    if (s.honba < 0 || s.honba > 100 || s.sticks < 0 || s.sticks > 100)
        return "honba and sticks must be 0-100";
    for (int v : s.scores)
        if (v < -10000000 || v > 10000000) return "scores out of range";
    const bool inReach = s.riichi || s.doubleRiichi;
    bool open = false, kan = false;
    for (const MeldSpec& m : s.melds) {
        // A concealed kan keeps the hand closed but still counts as a kan for rinshan.
        open = open || m.kind != MeldKind::Ankan;
        kan = kan || m.kind == MeldKind::Ankan || m.kind == MeldKind::Minkan ||
              m.kind == MeldKind::Kakan;
    }
    if (inReach && open) return "riichi needs a concealed hand";
    if (s.ippatsu && !inReach) return "ippatsu needs riichi";
    if (s.rinshan && (!s.tsumo || !kan)) return "rinshan needs a tsumo and an own kan";
    if (s.firstTurn && (inReach || !s.melds.empty())) return "firstTurn excludes riichi and melds";
    if (s.discarderRiichiTile && s.tsumo) return "discarderRiichiTile needs a ron";
    return {};
}

WinContext toWinContext(const WinSpec& s) {
    WinContext c;
    c.mySeatNo = 1;
    c.turn = {s.winTile, s.tsumo ? 0 : s.ronFrom};
    // With seatWind 1 the dealer sits at 3, the left. Seat 0 then gets wind (0 - 3 + 4) % 4 + 1 =
    // 2, so the seatWind entries run 1-4 starting from the dealer.
    const int dealer = (4 - s.seatWind) % 4;
    for (int seat = 0; seat < 4; ++seat)
        c.seatWind[seat] = (seat - dealer + 4) % 4 + 1;
    c.myWind = s.seatWind;
    c.roundWind = s.roundWind;
    c.hand = s.concealed;
    sortPais(c.hand);
    // The last-tile yaku test for wallDrawn above 69, so 70 marks a used-up wall and 40 a wall
    // still in play.
    c.wallDrawn = s.lastTile ? 70 : 40;
    c.honba = s.honba;
    c.reachSticks = s.sticks;
    c.inReach = s.riichi || s.doubleRiichi;
    c.river = s.river;
    c.riverCount[0] = static_cast<int>(s.river.size());
    // A riichi position of at least 1 marks the own riichi even when the river is empty.
    if (c.inReach) c.reachPos[0] = std::max(1, c.riverCount[0]);
    if (!s.tsumo) {
        // The discarder's river ends with the claimed tile; it is the riichi tile when so stated.
        c.riverCount[s.ronFrom] = 6;
        c.reachPos[s.ronFrom] = s.discarderRiichiTile ? 6 : 0;
    }
    c.afterReachTiles = s.afterRiichi;
    // On a ron during riichi, the won tile is also recorded as passed after riichi.
    if (c.inReach && !s.tsumo) c.afterReachTiles.push_back(s.winTile);
    c.ippatsuChance = s.ippatsu;
    c.doraInd = s.dora;
    c.uraInd = s.ura;
    c.score = s.scores;

    for (const MeldSpec& m : s.melds) {
        // A meld is stored by its lowest tile, which for a chi is its first tile.
        const int tile = *std::min_element(m.tiles.begin(), m.tiles.end());
        ++c.meldCount;
        switch (m.kind) {
            case MeldKind::Chi:
                // meldFrom is indexed by the count of the meld's own kind: column 0 for chi, 1 for
                // pon, 2 for kan.
                c.meldFrom[c.chiCount][0] = m.from;
                c.chiLow[c.chiCount++] = tile;
                break;
            case MeldKind::Pon:
                c.meldFrom[c.ponCount][1] = m.from;
                c.ponTile[c.ponCount++] = tile;
                break;
            case MeldKind::Ankan:
            case MeldKind::Minkan:
            case MeldKind::Kakan:
                // Source 0 marks a concealed kan.
                c.meldFrom[c.kanCount][2] = m.kind == MeldKind::Ankan ? 0 : m.from;
                c.kanTile[c.kanCount++] = tile;
                if (m.kind == MeldKind::Ankan)
                    ++c.myAnkanCount;
                else
                    ++c.myMinkanCount;
                break;
        }
    }

    // A first-turn win leaves the action list empty, which the yaku read as the win being the
    // first action. Otherwise the list starts with 5 for a double riichi or with 7. One code per
    // meld follows (1 chi, 2 pon, 3 kan), a plain riichi adds 5, and a rinshan ends the list with
    // 3 so that the kan is the previous action.
    if (!s.firstTurn) {
        c.myActions.push_back(s.doubleRiichi ? 5 : 7);
        for (const MeldSpec& m : s.melds)
            c.myActions.push_back(m.kind == MeldKind::Chi ? 1 : m.kind == MeldKind::Pon ? 2 : 3);
        if (s.riichi && !s.doubleRiichi) c.myActions.push_back(5);
        if (s.rinshan)
            c.myActions.push_back(3);
        else if (!c.myActions.empty() && c.myActions.back() != 5)
            c.myActions.push_back(7);
    }
    const TenpaiResult t = updateTenpai(c.hand);
    c.tenpaiWaits = t.tenpaiWaits;
    c.tenpaiFlag = t.tenpaiFlag;
    return c;
}

}  // namespace quillor
