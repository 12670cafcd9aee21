#pragma once
// A wall for a scripted hand: the hands dealt from the dealer on, then the draws, then every other
// tile in kind order, with `indicator` as the first dora indicator.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "hand/tiles.h"
#include "server/engine/wall.h"

namespace quillor::engine {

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
