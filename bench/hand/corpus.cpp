/*
 * Builds reproducible corpora of hands from a Wall that keeps the number of copies left of each
 * kind and draws with mt19937. Complete hands come from drawSets, which draws four runs or
 * triplets and a pair, and are redrawn on a fresh wall when the wall runs short; tilesOf then
 * flattens them. Random hands draw single tiles one at a time. Each public generator builds its
 * own Wall from its seed, so the same arguments always give the same corpus.
 */
#include "corpus.h"

#include <algorithm>
#include <array>
#include <random>

#include "hand/win_spec.h"

namespace quillor::bench {
namespace {

// Draws without exceeding four copies of a kind; mt19937 output is the same everywhere.
class Wall {
  public:
    explicit Wall(unsigned seed) : rng_(seed) {}
    // The result lies in [0, n) and is taken as the generator's output modulo n.
    int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    // A negative n puts tiles back; drawSets uses this to undo a run it took only part of.
    bool take(int tile, int n) {
        if (left_[tile] < n) return false;
        left_[tile] -= n;
        return true;
    }
    int randomKind() { return allKinds[below(kKindCount)]; }
    // Only indices listed in allKinds get four copies. Every other index stays at 0, so take on it
    // always fails.
    void reset() {
        left_.fill(0);
        for (int t : allKinds)
            left_[t] = 4;
    }

  private:
    std::mt19937 rng_;
    std::array<int, kPaiIndexMax + 1> left_{};
};

struct Set {
    bool run;
    int tile;
};

// Four sets and a pair; returns false when the wall ran short (the caller retries).
bool drawSets(Wall& w, std::array<Set, 4>& sets, int& pair) {
    for (Set& s : sets) {
        for (int tries = 0;; ++tries) {
            // A set that fails 51 times in a row gives up the whole hand; completeHand then resets
            // the wall and draws again.
            if (tries > 50) return false;
            // Two draws in three try a run and the third tries a triplet.
            if (w.below(3) != 0) {  // runs are more common than triplets
                const int suit = w.below(3) * 10;
                // Suits sit at offsets 0, 10 and 20, and the start runs from suit+1 to suit+7, so
                // the run stays within suit+9. For example, suit draw 1 and start draw 6 give the
                // run 17, 18, 19.
                const int start = suit + 1 + w.below(7);
                if (w.take(start, 1)) {
                    if (w.take(start + 1, 1)) {
                        if (w.take(start + 2, 1)) {
                            s = {true, start};
                            break;
                        }
                        // Tiles already taken are returned in reverse order, so the counts stay
                        // exact when a later tile of the run is missing.
                        w.take(start + 1, -1);
                    }
                    w.take(start, -1);
                }
            } else {
                const int t = w.randomKind();
                if (w.take(t, 3)) {
                    s = {false, t};
                    break;
                }
            }
        }
    }
    for (int tries = 0; tries < 50; ++tries) {
        pair = w.randomKind();
        if (w.take(pair, 2)) return true;
    }
    return false;
}

// A run expands to tile, tile+1 and tile+2, and a triplet repeats its tile. With the pair this
// makes 14 tiles, which are returned sorted.
PaiList tilesOf(const std::array<Set, 4>& sets, int pair) {
    PaiList t;
    for (const Set& s : sets)
        for (int k = 0; k < 3; ++k)
            t.push_back(s.run ? s.tile + k : s.tile);
    t.push_back(pair);
    t.push_back(pair);
    return sortPais(t);
}

// Kinds with no copies left are simply tried again, so the wall must still hold at least n tiles.
PaiList randomHand(Wall& w, int n) {
    PaiList t;
    while (static_cast<int>(t.size()) < n) {
        const int k = w.randomKind();
        if (w.take(k, 1)) t.push_back(k);
    }
    return sortPais(t);
}

PaiList completeHand(Wall& w) {
    std::array<Set, 4> sets{};
    int pair = 0;
    do
        w.reset();
    while (!drawSets(w, sets, pair));
    return tilesOf(sets, pair);
}

}  // namespace

std::vector<PaiList> completeHands(int count, unsigned seed) {
    Wall w(seed);
    std::vector<PaiList> out;
    for (int i = 0; i < count; ++i)
        out.push_back(completeHand(w));
    return out;
}

std::vector<PaiList> thirteenTileHands(int count, unsigned seed) {
    Wall w(seed);
    std::vector<PaiList> out;
    for (int i = 0; i < count; ++i) {
        // Even indices remove one random tile from a complete hand, leaving it one short; odd
        // indices draw 13 tiles from a fresh wall.
        if (i % 2 == 0) {
            PaiList t = completeHand(w);
            t.erase(t.begin() + w.below(14));
            out.push_back(t);
        } else {
            w.reset();
            out.push_back(randomHand(w, 13));
        }
    }
    return out;
}

std::vector<SeenHand> fourteenTileHands(int count, unsigned seed) {
    Wall w(seed);
    std::vector<SeenHand> out;
    for (int i = 0; i < count; ++i) {
        SeenHand h;
        if (i % 2 == 0) {
            h.concealed = completeHand(w);
            // The removed tile is not returned to the wall, and the replacement is drawn from what
            // is left.
            h.concealed.erase(h.concealed.begin() + w.below(14));
            h.concealed = insertPai(h.concealed, randomHand(w, 1)[0]);
        } else {
            w.reset();
            h.concealed = randomHand(w, 14);
        }
        h.seen = {};
        // The 30 to 39 seen tiles come from the same wall as the hand, so the hand and the seen
        // tiles together never hold more than four copies of a kind.
        for (int t : randomHand(w, 30 + w.below(10)))
            ++h.seen[t];
        out.push_back(std::move(h));
    }
    return out;
}

std::vector<CallContext> callContexts(int count, unsigned seed, bool ownTurn) {
    Wall w(seed);
    std::vector<CallContext> out;
    for (int i = 0; i < count; ++i) {
        CallContext c;
        c.mySeatNo = 1 + w.below(4);
        w.reset();
        if (i % 2 == 0) {
            // The turn tile is cut from a complete hand, so the remaining 13 tiles together with
            // it form a complete hand.
            PaiList t = completeHand(w);  // often a winning or calling tile
            const int at = w.below(14);
            c.turn.tile = t[at];
            t.erase(t.begin() + at);
            c.hand = t;
        } else {
            c.hand = randomHand(w, 13);
            do
                c.turn.tile = w.randomKind();
            while (!w.take(c.turn.tile, 1));
        }
        // For another player's discard, the turn goes to one of the other three seats, chosen by
        // adding 1 to 3 to the own seat modulo 4.
        c.turn.seat = ownTurn ? c.mySeat() : (c.mySeat() + 1 + w.below(3)) % 4;
        c.wallDrawn = w.below(70);
        // One context in four is in riichi, with its tenpai flag and waits computed from the
        // 13-tile hand.
        if (w.below(4) == 0) {
            c.inReach = true;
            const TenpaiResult t = updateTenpai(c.hand);
            c.tenpaiFlag = t.tenpaiFlag;
            c.tenpaiWaits = t.tenpaiWaits;
        }
        out.push_back(c);
    }
    return out;
}

std::vector<WinSpec> winSpecs(int count, unsigned seed) {
    Wall w(seed);
    std::vector<WinSpec> out;
    while (static_cast<int>(out.size()) < count) {
        std::array<Set, 4> sets{};
        int pair = 0;
        do
            w.reset();
        while (!drawSets(w, sets, pair));
        WinSpec s;
        // The first 0 to 3 sets become melds and the rest stay concealed.
        const int melds = w.below(4);
        for (int i = 0; i < 4; ++i) {
            const Set& set = sets[i];
            if (i < melds) {
                MeldSpec m;
                if (set.run) {
                    m = {MeldKind::Chi, {set.tile, set.tile + 1, set.tile + 2}, 3};
                } else if (w.below(4) == 0 && w.take(set.tile, 1)) {
                    const int k = w.below(3);
                    m = {k == 0   ? MeldKind::Ankan
                         : k == 1 ? MeldKind::Minkan
                                  : MeldKind::Kakan,
                         {set.tile, set.tile, set.tile, set.tile},
                         k == 0 ? 0 : 1 + w.below(3)};
                } else {
                    m = {MeldKind::Pon, {set.tile, set.tile, set.tile}, 1 + w.below(3)};
                }
                s.melds.push_back(m);
            } else {
                for (int k = 0; k < 3; ++k)
                    s.concealed.push_back(set.run ? set.tile + k : set.tile);
            }
        }
        s.concealed.push_back(pair);
        s.concealed.push_back(pair);
        // The winning tile can be any concealed tile, including one of the pair, and it is removed
        // from the concealed list.
        const int at = w.below(static_cast<int>(s.concealed.size()));
        s.winTile = s.concealed[at];
        s.concealed.erase(s.concealed.begin() + at);
        s.tsumo = w.below(2) == 0;
        s.ronFrom = 1 + w.below(3);
        s.seatWind = w.below(4);
        s.roundWind = w.below(2);
        // Riichi is possible only without melds, and then half the time.
        s.riichi = s.melds.empty() && w.below(2) == 0;
        s.honba = w.below(3);
        s.sticks = w.below(3);
        s.dora = {w.randomKind()};
        if (w.below(3) == 0) s.dora.push_back(w.randomKind());
        s.ura = {w.randomKind()};
        // A rejected spec is dropped and another is drawn, so the result holds exactly count
        // specs.
        if (!checkWinSpec(s).empty()) continue;  // e.g. a fifth copy from an added kan
        out.push_back(std::move(s));
    }
    return out;
}

// With the same seed this converts exactly the hands that winSpecs returns.
std::vector<WinContext> winContexts(int count, unsigned seed) {
    std::vector<WinContext> out;
    for (const WinSpec& s : winSpecs(count, seed))
        out.push_back(toWinContext(s));
    return out;
}

}  // namespace quillor::bench
