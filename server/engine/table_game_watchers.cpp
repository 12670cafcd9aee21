// Watchers, and the snapshot of the table that a new watcher, or a player who comes back, is sent.

#include "server/engine/table_game.h"

#include <algorithm>

#include "server/engine/table_game_tiles.h"

namespace quillor::engine {

// A user already watching is not added twice; the snapshot goes out only while a game runs, seen
// as a watcher (-1).
void TableGame::addWatcher(int32_t userId) {
    if (std::find(watchers_.begin(), watchers_.end(), userId) == watchers_.end())
        watchers_.push_back(userId);
    if (!running()) return;
    sink_.deliver(userId, false, snapshotFor(-1));
}

// viewer is -1 for a watcher or the player's seat index. The held tile shows only in
// Phase::Discard, where the acting seat holds its draw.
Frame TableGame::snapshotFor(int viewer) const {
    SnapshotFields f;
    f.table = table_;
    f.honba = honba_;
    f.sticks = sticks_;
    f.roundWind = roundWind_;
    f.doraInd = doraIndicators();
    f.actingUser = players_[static_cast<std::size_t>(actor_)].userId;
    f.heldTile = phase_ == Phase::Discard ? seat(actor_).drawTile : 0;
    f.wallDrawn = wall_.wallDrawn();
    // The table's own players always chat.
    f.chatSetting = viewer < 0 && !options_.watchersMayChat ? 1 : 0;
    for (int s = 0; s < 4; ++s) {
        const Seat& st = seat(s);
        const SeatPlayer& p = players_[static_cast<std::size_t>(s)];
        SnapshotSeat& o = f.seats[static_cast<std::size_t>(s)];
        o.header = {p.userId, p.nickname, p.rating, p.head, score_[static_cast<std::size_t>(s)]};
        // A player sees only the own hand; the tiles of the others still travel, as in a deal.
        o.faceDown = viewer < 0 ? (st.watchOff ? 1 : 0) : (s == viewer ? 0 : 1);
        o.riichiPos = st.reachPos;
        // Seat wind counts from the dealer: with dealer 2, seat 1 gets (1 - 2 + 4) % 4 = 3.
        o.seatWind = (s - dealer_ + 4) % 4;
        for (std::size_t i = 0; i < st.river.size(); ++i) {
            // The river goes out without claim marks, with claimed tiles listed by 1-based
            // position: 11, 115, 22 becomes river 11, 15, 22 with claimedAt 2.
            o.river.push_back(unmarked(st.river[i]));
            if (st.river[i] > 100) o.claimedAt.push_back(static_cast<int>(i) + 1);
        }
        int chi = 0, pon = 0, kanIndex = 0;
        // meldKind keeps call order, and separate counters index the chi, pon and kan arrays;
        // kinds 3, 4 and 5 all read the kan arrays.
        for (int kind : st.meldKind) {
            if (kind == 1) {
                o.melds.push_back({1, st.chiLow[static_cast<std::size_t>(chi)],
                                   st.chiTaken[static_cast<std::size_t>(chi)]});
                ++chi;
            } else if (kind == 2) {
                o.melds.push_back({2, st.ponTile[static_cast<std::size_t>(pon)],
                                   st.meldFrom[static_cast<std::size_t>(pon)][1]});
                ++pon;
            } else {
                o.melds.push_back({kind, st.kanTile[static_cast<std::size_t>(kanIndex)],
                                   st.meldFrom[static_cast<std::size_t>(kanIndex)][2]});
                ++kanIndex;
            }
        }
        o.hand = st.hand;
    }
    return tableSnapshotFrame(f);
}

void TableGame::removeWatcher(int32_t userId) {
    // Removes every copy of the id and does nothing when it is absent.
    std::erase(watchers_, userId);
}

}  // namespace quillor::engine
