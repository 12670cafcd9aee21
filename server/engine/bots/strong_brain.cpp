/*
 * StrongBrain answers each turn or call offer by reading a Situation from the view and passing it
 * to the discard, kan and call choosers. A win that is offered is taken before any reading. Every
 * decision shares one ShantenCache.
 */
#include "server/engine/bots/strong_brain.h"

#include <algorithm>

#include "server/engine/bots/calls.h"
#include "server/engine/bots/discard_choice.h"

namespace quillor::engine::bots {

StrongBrain::StrongBrain(const Style& style, ShantenCache* cache) : style_(style), cache_(cache) {
    // After this line cache_ is never null: without a shared cache it points into ownCache_.
    if (!cache_) cache_ = &ownCache_.emplace();
}

SeatAction StrongBrain::onTurn(const BotView& view, const TurnOffer& offer) {
    // A tsumo is declared whenever offered, without weighing its value.
    if (offer.mayTsumo) return {ActionKind::Tsumo, 0};
    const Situation s = readSituation(view, style_, cache_);
    // In riichi only a kan from chooseKan, given an empty pick, can replace discarding the drawn
    // tile. With no drawn tile the last hand tile goes.
    if (view.self().riichi) {
        if (auto kan = chooseKan(s, offer, {})) return *kan;
        return {ActionKind::Discard, view.drawn ? view.drawn : view.hand.back()};
    }
    const KindCounts hand = countKinds(view.hand);
    const auto& melds = view.self().melds;
    // The kan check runs after pickDiscard, so chooseKan sees the chosen discard and may replace
    // it.
    const std::vector<DiscardOption> options = weighDiscards(s, hand, melds, offer.mayRiichi);
    const DiscardPick pick = pickDiscard(s, options, hand);
    if (auto kan = chooseKan(s, offer, pick)) return *kan;
    return {pick.riichi ? ActionKind::Riichi : ActionKind::Discard, kindTile(pick.kind)};
}

SeatAction StrongBrain::onCall(const BotView& view, const CallOffer& offer) {
    // A ron is declared whenever offered.
    if (offer.mayRon) return {ActionKind::Ron, 0};
    const Situation s = readSituation(view, style_, cache_);
    return chooseCall(s, offer);
}

}  // namespace quillor::engine::bots
