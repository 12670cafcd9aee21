#pragma once
// The bots' decisions. They see what a player at the table sees; the engine asks and then
// applies the answer as a request of that seat, checked like any other.

#include <vector>

#include "server/engine/bots/shanten.h"

namespace quillor::engine {

struct BotView {
    PaiList hand;  // concealed tiles, the drawn tile included when there is one
    int melds = 0;
    bool closed = true;
    bool inReach = false;
    bool mayRiichi = false;  // points, wall and a closed hand allow a declaration
    KindCounts unseen{};     // copies of each kind the bot cannot see
    // Tiles that are safe against each opponent in riichi (their discards and every tile
    // passed since their declaration).
    std::vector<PaiList> safeAgainst;
    int roundWindTile = 31;
    int ownWindTile = 31;
    ShantenCache* cache = nullptr;
};

struct DiscardChoice {
    int tile = 0;
    bool riichi = false;
};

// The discard that lowers the shanten most, ties broken by the number of tiles that would
// improve the hand; against a riichi a hand two or more away from tenpai folds onto safe tiles.
DiscardChoice chooseDiscard(const BotView& view);
bool isValueTile(int tile, const BotView& view);
// Whether a kan of `tile` keeps the hand as close to a win as it is now.
bool kanKeepsShape(const BotView& view, int tile, int copiesUsed);

}  // namespace quillor::engine
