#include "server/engine/bots/strong_brain.h"

#include <algorithm>

#include "server/engine/bots/calls.h"
#include "server/engine/bots/discard_choice.h"

namespace quillor::engine::bots {
namespace {

// A gentle bot's slip: a discard that keeps the same distance to tenpai but accepts less.
const DiscardOption* slipOption(const std::vector<DiscardOption>& options, int kind,
                                uint32_t pick) {
    const DiscardOption* chosen = nullptr;
    for (const DiscardOption& o : options)
        if (o.kind == kind) chosen = &o;
    if (!chosen) return nullptr;
    std::vector<const DiscardOption*> near;
    for (const DiscardOption& o : options)
        if (o.kind != kind && o.shanten == chosen->shanten && o.offense >= 0.6 * chosen->offense)
            near.push_back(&o);
    if (near.empty()) return nullptr;
    return near[pick % near.size()];
}

}  // namespace

StrongBrain::StrongBrain(const Style& style, ShantenCache* cache, std::optional<uint64_t> seed)
    : style_(style), cache_(cache), salt_(seed.value_or(0)) {
    if (!cache_) cache_ = &ownCache_.emplace();
}

bool StrongBrain::slips(std::mt19937_64& random) const {
    return style_.slip > 0 && std::uniform_real_distribution<double>(0, 1)(random) < style_.slip;
}

SeatAction StrongBrain::onTurn(const BotView& view, const TurnOffer& offer) {
    if (offer.mayTsumo) return {ActionKind::Tsumo, 0};
    const Situation s = readSituation(view, style_, cache_);
    if (view.self().riichi) {
        if (auto kan = chooseKan(s, offer, {})) return *kan;
        return {ActionKind::Discard, view.drawn ? view.drawn : view.hand.back()};
    }
    const KindCounts hand = countKinds(view.hand);
    const auto& melds = view.self().melds;
    const std::vector<DiscardOption> options = weighDiscards(s, hand, melds, offer.mayRiichi);
    DiscardPick pick = pickDiscard(s, options, hand);
    if (auto kan = chooseKan(s, offer, pick)) return *kan;
    std::mt19937_64 random(salt_ ^ fingerprint(view));
    if (!pick.folded && slips(random))
        if (const DiscardOption* o =
                slipOption(options, pick.kind, static_cast<uint32_t>(random() % 64))) {
            pick.kind = o->kind;
            pick.riichi = o->riichi;
        }
    return {pick.riichi ? ActionKind::Riichi : ActionKind::Discard, kindTile(pick.kind)};
}

SeatAction StrongBrain::onCall(const BotView& view, const CallOffer& offer) {
    if (offer.mayRon) return {ActionKind::Ron, 0};
    const Situation s = readSituation(view, style_, cache_);
    return chooseCall(s, offer);
}

}  // namespace quillor::engine::bots
