#pragma once
// What a player seated at the table sees, and nothing more: the own concealed tiles, every
// seat's river and melds, the indicators, the scores and the state of the hand. A bot decides
// from this alone, so the same view can be rebuilt from any event stream a seat receives.

#include <array>
#include <cstdint>
#include <vector>

#include "hand/tiles.h"

namespace quillor::engine::bots {

struct RiverTile {
    int tile = 0;
    bool tsumogiri = false;  // the tile just drawn went straight out
    bool riichi = false;     // the tile that declared riichi
    bool called = false;     // claimed by another seat (it lies in that seat's meld)
    int order = 0;           // when it went out, counting every discard of the hand from 0

    bool operator==(const RiverTile&) const = default;
};

enum class MeldKind : uint8_t { Chi, Pon, Kan, ConcealedKan, AddedKan };

struct Meld {
    MeldKind kind = MeldKind::Pon;
    PaiList tiles;  // the whole meld, ascending
    int taken = 0;  // the claimed tile (for a concealed kan the kan's tile)
    int from = -1;  // absolute seat the claimed tile came from; -1 for a concealed kan

    bool open() const { return kind != MeldKind::ConcealedKan; }
    bool operator==(const Meld&) const = default;
};

struct SeatView {
    std::vector<RiverTile> river;
    std::vector<Meld> melds;
    bool riichi = false;  // a declaration the table accepted
    int32_t score = 0;

    bool operator==(const SeatView&) const = default;
};

struct BotView {
    int seat = 0;       // own absolute seat, 0-3
    int dealer = 0;     // absolute seat of this hand's dealer
    int roundWind = 0;  // 0 East, 1 South
    int honba = 0;
    int sticks = 0;     // riichi sticks on the table
    int tilesLeft = 0;  // draws left in the live wall
    PaiList doraIndicators;
    std::array<SeatView, 4> seats;  // by absolute seat
    PaiList hand;   // own concealed tiles, ascending, the drawn tile included when there is one
    int drawn = 0;  // the tile just drawn; 0 after a call or off turn

    const SeatView& self() const { return seats[static_cast<std::size_t>(seat)]; }
    // Seat wind of an absolute seat: 0 East (the dealer) ... 3 North.
    int windOf(int s) const { return (s - dealer + 4) % 4; }
    int roundWindTile() const { return 31 + 2 * roundWind; }
    int seatWindTile(int s) const { return 31 + 2 * windOf(s); }
    bool closed() const;        // no open meld of the own seat
    int discardsSoFar() const;  // every discard of the hand
    bool operator==(const BotView&) const = default;
};

// A hash of everything in the view: two copies of a bot that see the same table agree on it.
uint64_t fingerprint(const BotView& view);

}  // namespace quillor::engine::bots
