#pragma once
// Fixed walls for scripted hands.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "hand/tiles.h"
#include "server/engine/wall.h"

namespace quillor::engine {

using Hand = std::vector<int>;

// A wall whose first 52 tiles deal the given hands (seat 0 deals), followed by the given draws;
// every other tile fills the rest in kind order. Dora indicator 9 (so 1m is dora).
// Replacement tiles for kans, when given, are taken from the end of the wall backwards.
inline std::array<int, Wall::kTiles> makeWall(const std::array<Hand, 4>& hands, const Hand& draws,
                                              const Hand& replacements = {}) {
    std::map<int, int> left;
    for (int k : allKinds)
        left[k] = 4;
    std::array<int, Wall::kTiles> w{};
    int i = 0;
    auto put = [&](int t) {
        EXPECT_GT(left[t], 0) << "more than four of " << t;
        --left[t];
        w[static_cast<std::size_t>(i++)] = t;
    };
    for (const Hand& h : hands) {
        EXPECT_EQ(h.size(), 13u);
        for (int t : h)
            put(t);
    }
    for (int t : draws)
        put(t);
    for (int t : replacements) {
        EXPECT_GT(left[t], 0) << "more than four of " << t;
        --left[t];
    }
    // Keep the dead wall's first indicator fixed.
    const int indicatorAt = Wall::kTiles - Wall::kDead;
    std::vector<int> rest;
    for (auto& [t, n] : left)
        for (int k = 0; k < n; ++k)
            rest.push_back(t);
    auto nine = std::find(rest.begin(), rest.end(), 9);
    int indicator = 0;
    if (nine != rest.end()) {
        indicator = 9;
        rest.erase(nine);
    }
    std::size_t r = 0;
    for (; i < Wall::kTiles; ++i) {
        const int fromEnd = Wall::kTiles - 1 - i;
        if (fromEnd < static_cast<int>(replacements.size())) {
            w[static_cast<std::size_t>(i)] = replacements[static_cast<std::size_t>(fromEnd)];
            continue;
        }
        if (i == indicatorAt && indicator) {
            w[static_cast<std::size_t>(i)] = indicator;
            continue;
        }
        w[static_cast<std::size_t>(i)] = rest[r++];
    }
    return w;
}

// A wall for a scripted hand: the hands dealt from the dealer on, then the draws, then every other
// tile in kind order, with `indicator` as the first dora indicator.
inline std::array<int, Wall::kTiles> scriptedWall(const std::array<std::vector<int>, 4>& hands,
                                                  const std::vector<int>& draws,
                                                  int indicator = 9) {
    std::map<int, int> left;
    for (int k : allKinds)
        left[k] = 4;
    std::vector<int> order;
    for (const std::vector<int>& h : hands)
        order.insert(order.end(), h.begin(), h.end());
    order.insert(order.end(), draws.begin(), draws.end());
    for (int t : order)
        --left[t];
    --left[indicator];
    std::vector<int> rest;
    for (auto& [t, n] : left) {
        EXPECT_GE(n, 0) << "more than four of " << t;
        for (int k = 0; k < n; ++k)
            rest.push_back(t);
    }
    std::array<int, Wall::kTiles> w{};
    std::size_t r = 0;
    for (int i = 0; i < Wall::kTiles; ++i) {
        if (i < static_cast<int>(order.size()))
            w[static_cast<std::size_t>(i)] = order[static_cast<std::size_t>(i)];
        else if (i == Wall::kTiles - Wall::kDead)
            w[static_cast<std::size_t>(i)] = indicator;
        else
            w[static_cast<std::size_t>(i)] = rest[r++];
    }
    return w;
}

}  // namespace quillor::engine
