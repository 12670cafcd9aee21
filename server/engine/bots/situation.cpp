#include "engine/bots/situation.h"

#include <algorithm>

#include "engine/bots/seen.h"

namespace quillor::engine::bots {

double Situation::risk(int k) const {
    double r = 0;
    for (const Threat& t : threats)
        r += t.risk(k);
    return r * style.danger;
}

double Situation::drawnRisk() const {
    double r = 0;
    for (int k = 0; k < 34; ++k)
        r += unseen[static_cast<std::size_t>(k)] * risk(k);
    return r / unseenTotal;
}

bool Situation::threatened() const {
    return std::any_of(threats.begin(), threats.end(),
                       [](const Threat& t) { return t.tenpai >= 0.5; });
}

Situation readSituation(const BotView& view, const Style& style, ShantenCache* cache) {
    Situation s{view, style, cache, {}, 1, {}, {}, 0, false};
    s.unseen = unseenKinds(view);
    int total = 0;
    for (int8_t n : s.unseen)
        total += n;
    s.unseenTotal = std::max(total, 1);
    s.threats = readThreats(view, s.unseen);
    if (!style.readWaits) {
        // A beginner knows only that a tile the seat cannot win on is safe.
        for (int o = 0; o < 4; ++o) {
            if (o == view.seat) continue;
            const auto furiten = furitenKinds(view, o);
            for (int k = 0; k < 34; ++k)
                s.threats[static_cast<std::size_t>(o)].hit[static_cast<std::size_t>(k)] =
                    furiten[static_cast<std::size_t>(k)] ? 0.0 : 0.07;
        }
    }
    s.race.turns = (view.tilesLeft + 3) / 4;
    s.race.hazard = style.hazard;
    for (int o = 0; o < 4; ++o)
        if (o != view.seat)
            s.race.hazard += style.riichiHazard * s.threats[static_cast<std::size_t>(o)].tenpai;
    s.bonus = 1000.0 * view.sticks + 300.0 * view.honba;
    s.dealer = view.windOf(view.seat) == 0;
    return s;
}

}  // namespace quillor::engine::bots
