#pragma once
// What a hand is worth to the seat: the exact value of a win on a given tile, and a guess of the
// han a hand still far from tenpai will carry.

#include "hand/yaku.h"
#include "server/engine/bots/shanten.h"
#include "server/engine/bots/view.h"

namespace quillor::engine::bots {

// The facts of a win of the own seat with `concealed` (3n+1 tiles beside `melds`) on `winTile`,
// without the sticks and honba on the table and without ura dora.
WinContext winContextFor(const BotView& view, const std::vector<Meld>& melds,
                         const PaiList& concealed, int winTile, bool tsumo, bool riichi);

struct WinGain {
    int ron = 0;    // points a ron brings; 0 when the hand has no yaku on that tile
    int tsumo = 0;  // the same for a tsumo
    // The same with one han more (what an ura dora would add).
    int ronOneMore = 0;
    int tsumoOneMore = 0;
};
WinGain winGain(const BotView& view, const std::vector<Meld>& melds, const PaiList& concealed,
                int winTile, bool riichi);

// The tiles of the counted kinds, ascending.
PaiList tilesOf(const KindCounts& counts);

// Points of a non-limit hand of fractional han (1-4 interpolated; 5 and up the limits), at 30 fu.
double pointsFor(double han, bool dealer);

// Dora in the concealed tiles and the melds.
int doraHeld(const BotView& view, const KindCounts& concealed, const std::vector<Meld>& melds);

// Yaku a hand can still make, judged from its tiles and melds.
struct YakuOutlook {
    double han = 0;         // han already certain: value-tile sets and dora
    double routeHan = 0;    // han expected from the yaku still to be made (riichi aside)
    bool yakuSure = false;  // a value-tile set already made
    double yakuChance = 0;  // chance of the likeliest yaku an open hand can still make
};
// `concealed` beside `melds` (the seat's own, or as they would be after a call).
YakuOutlook yakuOutlook(const BotView& view, const KindCounts& concealed,
                        const std::vector<Meld>& melds, const KindCounts& unseen);

}  // namespace quillor::engine::bots
