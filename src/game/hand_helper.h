#pragma once
// The hand helper: what the hand of the player at the bottom of the screen waits on, how many of
// each waiting tile that player has not seen, furiten, and waits that would win without a yaku.
// Worked out from the table records on the events that change them; the view only draws it.

#include <array>
#include <cstdint>
#include <vector>

#include "game/records.h"
#include "hand/discard_choices.h"

namespace quillor {

// What a waiting tile would bring.
enum class WaitNote : int8_t {
    None,       // a win with a yaku, by ron or tsumo
    TsumoOnly,  // "ツモのみ": no yaku on a ron; a closed hand's tsumo still wins
    NoYaku,     // "役なし": no yaku either way
};

struct HelperWait {
    int tile = 0;
    int left = 0;  // copies the player has not seen
    WaitNote note = WaitNote::None;
    bool operator==(const HelperWait&) const = default;
};

struct HelperWaits {
    std::vector<HelperWait> waits;  // in tile order; empty: the hand is not waiting
    int total = 0;
    bool furiten = false;
    bool operator==(const HelperWaits&) const = default;
};

// What the table shows: the waits in the box above the hand, and a mark on every hand slot
// (13 = the drawn tile) whose discard leaves the hand waiting.
struct HelperPicture {
    HelperWaits box;
    std::array<bool, 14> marks{};
    bool operator==(const HelperPicture&) const = default;
};

// The copies of each tile the bottom player sees besides the own concealed tiles: every river
// (a claimed tile counts once, in its meld), every meld, the dora indicators on the table.
TileCounts tilesSeen(const GameRecords& game);

class HandHelper {
  public:
    // Each game event, after the records took it. A discard by another seat stays claimable until
    // the next event; a winning tile passed since the own last discard makes the hand furiten
    // until the own next draw.
    void noteDiscard(const GameRecords& game, int seat);
    void noteDraw(const GameRecords& game, int seat);
    void noteCall();
    void clear();

    // Works out the waits from the records: the discard choices while the bottom player must
    // discard, otherwise the waits of the hand as it stands.
    void refresh(const GameRecords& game);

    // The picture for the hand slot under the cursor (0-13).
    HelperPicture picture(int cursorSlot) const;
    // Some discard leaves the hand waiting now: a riichi could be declared.
    bool riichiPossible() const { return !choices_.empty(); }

  private:
    struct Choice {
        int discard = 0;
        HelperWaits waits;
    };

    // Others' discards since the own last draw or discard, and whether the last one is still in
    // play (it may yet be claimed, so it is not passed).
    std::vector<int> passed_;
    bool discardInPlay_ = false;

    bool choosing_ = false;        // the bottom player must discard
    std::vector<Choice> choices_;  // then, one per discard that leaves the hand waiting
    std::array<int16_t, 14> slotTiles_{};
    bool drawnOnly_ = false;  // in riichi only the drawn tile leaves
    HelperWaits standing_;    // between turns
};

}  // namespace quillor
