#pragma once
// What one decision starts from: the view read once (unseen tiles, the other seats' threats,
// the race left), shared by the offense and defense judgements.

#include <array>

#include "server/engine/bots/danger.h"
#include "server/engine/bots/style.h"
#include "server/engine/bots/view.h"
#include "server/engine/bots/win_chance.h"

namespace quillor::engine::bots {

struct Situation {
    const BotView& view;
    const Style& style;
    ShantenCache* cache = nullptr;
    KindCounts unseen{};
    int unseenTotal = 1;
    std::array<Threat, 4> threats{};
    Race race;
    double bonus = 0;  // sticks and honba a win collects
    bool dealer = false;

    // Expected loss of discarding kind k now.
    double risk(int k) const;
    // Expected loss of discarding a tile drawn at random from the unseen ones.
    double drawnRisk() const;
    bool threatened() const;  // some seat likely waits

    // What the own seat's win of `points` (sticks and honba included) is worth: a ron, paid by
    // one of the others, or a tsumo, paid by all; in points, or in the places it likely gains
    // (a place worth Style::placeValue) when the style judges by places.
    double ronWorth(double points) const;
    double tsumoWorth(double points) const;
    double winWorth(double points) const;  // a typical mix of both
    // What paying `points` to seat `o` costs, places included.
    double dealInWorth(int o, double points) const;
    // What putting `points` on the table (a riichi stick) costs.
    double stickWorth(double points) const;
};

Situation readSituation(const BotView& view, const Style& style, ShantenCache* cache);

}  // namespace quillor::engine::bots
