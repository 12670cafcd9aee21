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
// every other tile fills the rest in kind order. Dora indicator `indicator` (9 unless given, so 1m
// is dora) while a copy of it is left.
// Replacement tiles for kans, when given, are taken from the end of the wall backwards.
inline std::array<int, Wall::kTiles> makeWall(const std::array<Hand, 4>& hands, const Hand& draws,
                                              const Hand& replacements = {}, int indicator = 9) {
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
    auto spare = std::find(rest.begin(), rest.end(), indicator);
    if (spare != rest.end())
        rest.erase(spare);
    else
        indicator = 0;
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

}  // namespace quillor::engine
