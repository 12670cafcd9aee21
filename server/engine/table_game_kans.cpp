// Kans (concealed, open and added): the meld, the replacement draw and the new indicator.

#include "server/engine/table_game.h"

#include "server/engine/table_game_tiles.h"

namespace quillor::engine {

// The drawn tile is merged into the hand first, so every copy can be removed from one list. A
// concealed kan takes four tiles from the hand, an open kan takes three and marks the discarder's
// river tile, and an added kan takes one and turns an existing pon into a kan.
void TableGame::kan(int s, uint8_t type, int tile, Millis now) {
    Seat& st = seat(s);
    if (st.drawTile) {
        insertSorted(st.hand, st.drawTile);
        st.drawTile = 0;
    }
    const auto k = static_cast<std::size_t>(st.kanCount);
    if (type == kKanRequestConcealed) {
        for (int i = 0; i < 4; ++i)
            removeOne(st, tile);
        st.meldFrom[k][2] = s;
        ++st.ankan;
        st.meldKind.push_back(3);
    } else if (type == kKanRequestOpen) {
        seat(callFrom_).river.back() += 100;
        for (int i = 0; i < 3; ++i)
            removeOne(st, tile);
        st.meldFrom[k][2] = callFrom_;
        ++st.minkan;
        st.meldKind.push_back(4);
        st.called = true;
    } else {
        removeOne(st, tile);
        // Finds the pon of the same tile, whose source seat the kan inherits.
        int p = 0;
        while (p < st.ponCount && st.ponTile[static_cast<std::size_t>(p)] != tile)
            ++p;
        st.meldFrom[k][2] = st.meldFrom[static_cast<std::size_t>(p)][1];
        // The pons after p shift down one place, e.g. pons 12, 25, 33 with a kan added on 25
        // become 12, 33 and the freed last slot is zeroed.
        for (int i = p; i + 1 < st.ponCount; ++i) {
            st.ponTile[static_cast<std::size_t>(i)] = st.ponTile[static_cast<std::size_t>(i + 1)];
            st.meldFrom[static_cast<std::size_t>(i)][1] =
                st.meldFrom[static_cast<std::size_t>(i + 1)][1];
        }
        --st.ponCount;
        st.ponTile[static_cast<std::size_t>(st.ponCount)] = 0;
        st.meldFrom[static_cast<std::size_t>(st.ponCount)][1] = 0;
        // Removes the p-th pon entry from meldKind, so the meld order snapshotFor walks stays
        // matched to the shifted pon arrays.
        int nth = -1;
        for (std::size_t m = 0; m < st.meldKind.size(); ++m)
            if (st.meldKind[m] == 2 && ++nth == p) {
                st.meldKind.erase(st.meldKind.begin() + static_cast<std::ptrdiff_t>(m));
                break;
            }
        ++st.minkan;
        st.meldKind.push_back(5);
    }
    st.kanTile[k] = tile;
    ++st.kanCount;
    st.myActions.push_back(3);
    for (Seat& o : seats_)
        o.ippatsu = false;
    firstRound_ = false;

    const int replacement = wall_.drawReplacement();
    // kans() already counts this kan after drawReplacement, so index kans() gives the newly
    // revealed indicator: after the first kan, doraIndicator(1) reads tiles_[124].
    const int newDora = wall_.doraIndicator(wall_.kans());
    const int newUra = wall_.uraIndicator(wall_.kans());
    st.drawTile = replacement;
    actor_ = s;
    // The fourth kan on the wall flags an abort unless this seat made all four; afterDiscardPassed
    // ends the hand on it.
    if (wall_.kans() == 4 && st.kanCount < 4) kanPendingAbort_ = 1;
    CallMade made{table_, s, CallKind::Kan, {tile, tile, tile, tile}, tile, st.meldFrom[k][2]};
    if (type == kKanRequestConcealed) {
        made.kind = CallKind::ConcealedKan;
        made.from = -1;
    } else if (type == kKanRequestAdded) {
        made.kind = CallKind::AddedKan;
    }
    sink_.called(made);
    sink_.drew(table_, s, replacement);
    broadcast(kanNoticeFrame(type, players_[static_cast<std::size_t>(s)].userId, table_, tile,
                             replacement, newDora, newUra, nextSerial()));
    if (type == kKanRequestAdded) {
        // Another player may still win on the added tile.
        openCalls(s, tile, true, now);
        return;
    }
    phase_ = Phase::Discard;
    arm(now);
}

}  // namespace quillor::engine
