// The marks of red fives on a replayed table. The table holds plain fives; the marks say which
// of the fives on screen are red, so they are laid over whatever the table drew.
#include <array>

#include "replay/red_fives.h"
#include "shell/client.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"

namespace quillor {

using replay::suitOfFive;

void FrmPlaying::markRedFives(const replay::RedFives* marks) {
    const GameRecords& g = client_.game;
    for (int p = 0; p < 4; ++p) {
        const int seat = g.posSeat[p];
        // The first n fives of a suit in the hand are the red ones.
        std::array<int, replay::kSuits> left{};
        if (marks) {
            for (int suit = 0; suit < replay::kSuits; ++suit)
                left[static_cast<std::size_t>(suit)] = marks->hand[seat][suit];
        }
        for (int k = 0; k < kHandSlots; ++k) {
            const int suit = suitOfFive(g.hand[seat][k]);
            const bool red = suit >= 0 && left[static_cast<std::size_t>(suit)] > 0;
            if (red) --left[static_cast<std::size_t>(suit)];
            hands_[p][k]->setRedMark(red);
        }
        hands_[p][13]->setRedMark(marks && marks->drawn[seat] && suitOfFive(g.turn.tile) >= 0);

        for (int i = 0; i < 26; ++i)
            rivers_[p][i]->setRedMark(marks && i < g.riverCount[seat] && marks->river[seat][i]);

        std::array<int, kMeldSlots> meldLeft{};
        if (marks) {
            for (int m = 0; m < kMeldSlots; ++m)
                meldLeft[static_cast<std::size_t>(m)] = marks->meld[seat][m];
        }
        for (int k = 0; k < 16; ++k) {
            TableItem* slot = melds_[p][k];
            const int m = meldSlotMeld_[p][k];
            const bool red = slot->isVisible() && suitOfFive(meldSlotTile_[p][k]) >= 0 && m >= 0 &&
                             m < kMeldSlots && meldLeft[static_cast<std::size_t>(m)] > 0;
            if (red) --meldLeft[static_cast<std::size_t>(m)];
            slot->setRedMark(red);
        }
    }
    for (int i = 0; i < 5; ++i) {
        const bool red = marks && marks->dora[static_cast<std::size_t>(i)] && i < g.doraCount &&
                         i < static_cast<int>(g.doraInd.size()) && suitOfFive(g.doraInd[i]) >= 0;
        item("imgPlace", i)->setRedMark(red);
    }
}

}  // namespace quillor
