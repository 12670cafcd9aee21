/*
 * Builds one BotView through chained calls: the constructor sets the hand and the defaults, each
 * setter writes into the held view and returns the builder, and build() returns a copy of the
 * view. Calling a setter again overwrites what the earlier call set, but meld() appends, so one
 * seat can be given several melds.
 */
#include "bot_view_builder.h"

#include <algorithm>

namespace quillor::engine::bots::testing {

ViewBuilder::ViewBuilder(PaiList hand, int drawn) {
    view_.hand = std::move(hand);
    // Sorted here so the view's hand is ascending in whatever order a test lists it.
    std::sort(view_.hand.begin(), view_.hand.end());
    view_.drawn = drawn;
    view_.tilesLeft = 50;
    view_.doraIndicators = {45};  // 白 is dora: out of the way of most positions
    view_.dealer = 3;             // seat 0 is South, not the dealer
    for (SeatView& s : view_.seats)
        s.score = 25000;
}

ViewBuilder& ViewBuilder::seat(int s, int dealer) {
    view_.seat = s;
    view_.dealer = dealer;
    return *this;
}

ViewBuilder& ViewBuilder::dora(PaiList indicators) {
    view_.doraIndicators = std::move(indicators);
    return *this;
}

ViewBuilder& ViewBuilder::left(int tiles) {
    view_.tilesLeft = tiles;
    return *this;
}

ViewBuilder& ViewBuilder::round(int wind, int honba, int sticks) {
    view_.roundWind = wind;
    view_.honba = honba;
    view_.sticks = sticks;
    return *this;
}

ViewBuilder& ViewBuilder::scores(std::array<int32_t, 4> scores) {
    for (int s = 0; s < 4; ++s)
        view_.seats[static_cast<std::size_t>(s)].score = scores[static_cast<std::size_t>(s)];
    return *this;
}

ViewBuilder& ViewBuilder::river(int s, PaiList tiles, int riichiAt) {
    SeatView& seat = view_.seats[static_cast<std::size_t>(s)];
    seat.river.clear();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        RiverTile r;
        r.tile = tiles[i];
        // Orders interleave the seats. Seat 1's third discard (i = 2) gets 2*4+1 = 9, which falls
        // after seat 0's 8 and before seat 2's 10.
        r.order = static_cast<int>(i) * 4 + s;
        r.riichi = static_cast<int>(i) == riichiAt;
        seat.river.push_back(r);
    }
    // With the default -1, no tile is flagged and the seat is not in riichi.
    seat.riichi = riichiAt >= 0;
    return *this;
}

ViewBuilder& ViewBuilder::meld(int s, MeldKind kind, PaiList tiles, int taken, int from) {
    view_.seats[static_cast<std::size_t>(s)].melds.push_back({kind, std::move(tiles), taken, from});
    return *this;
}

BotView ViewBuilder::build() const {
    return view_;
}

}  // namespace quillor::engine::bots::testing
