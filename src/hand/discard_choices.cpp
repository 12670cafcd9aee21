/*
 * Finds what a hand waits on and which discards leave a hand waiting, counting the unseen copies
 * of each wait. Both entry points sort a copy of the concealed tiles, ask findWaits for the kinds
 * that complete a hand one tile short, and pass those kinds to withLeft. withLeft subtracts the
 * copies held and the copies seen from four and sums the remainders.
 */
#include "hand/discard_choices.h"

#include <algorithm>

#include "hand/decompose.h"

namespace quillor {
namespace {

TileCounts countsOf(const PaiList& tiles) {
    TileCounts counts{};
    for (int t : tiles)
        if (isPai(t)) ++counts[t];
    return counts;
}

// `held` holds every copy the player has in hand, the discarded one included.
std::vector<WaitLeft> withLeft(const PaiList& waits, const TileCounts& held, const TileCounts& seen,
                               int& total) {
    std::vector<WaitLeft> out;
    out.reserve(waits.size());
    total = 0;
    for (int w : waits) {
        // Example: a wait held twice and seen once leaves 4 - 2 - 1 = 1 copy. When held and seen
        // add up past four, the count is 0 instead of going negative.
        const int left = std::max(0, 4 - held[w] - seen[w]);
        out.push_back({w, left});
        total += left;
    }
    return out;
}

}  // namespace

std::vector<WaitLeft> countWaits(const PaiList& concealed, const TileCounts& seen) {
    PaiList sorted = concealed;
    int total = 0;
    // The copies held are counted on the unsorted list, because the order does not change the
    // counts.
    return withLeft(findWaits(sortPais(sorted)), countsOf(concealed), seen, total);
}

std::vector<DiscardChoice> discardChoices(const PaiList& concealed, const TileCounts& seen) {
    PaiList sorted = concealed;
    sortPais(sorted);
    // Counted over the whole hand, including the copy about to be discarded, so withLeft also
    // subtracts that copy.
    const TileCounts held = countsOf(sorted);
    std::vector<DiscardChoice> choices;
    PaiList rest;
    rest.reserve(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Equal neighbours in the sorted list would give the same rest and the same waits, so only
        // the first copy of each kind is tried.
        if (i > 0 && sorted[i] == sorted[i - 1]) continue;
        // Rest is the sorted hand without position i, so it stays ascending as findWaits needs.
        rest.assign(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(i));
        rest.insert(rest.end(), sorted.begin() + static_cast<std::ptrdiff_t>(i) + 1, sorted.end());
        const PaiList waits = findWaits(rest);
        // A discard that leaves no wait produces no entry.
        if (waits.empty()) continue;
        DiscardChoice choice;
        choice.discard = sorted[i];
        choice.waits = withLeft(waits, held, seen, choice.total);
        choices.push_back(std::move(choice));
    }
    return choices;
}

}  // namespace quillor
