/*
 * Runs one seat over mjai. The red fives in a line's events are stripped in place before the seat
 * state applies them. The brain's action is written as mjai JSON and read back with the same
 * checks a program's answer gets, then its red fives are named again. A riichi's tile is chosen
 * with the declaration and waits in riichiTile_ for the turn that follows.
 */
#include "server/engine/mjai/bot_player.h"

#include <stdexcept>

#include "server/engine/mjai/answers.h"

namespace quillor::engine::mjai {

std::string BotPlayer::answer(const std::string& line) {
    // Parsed without exceptions, so a line that is not JSON comes back discarded and is refused as
    // std::invalid_argument.
    auto events = nlohmann::json::parse(line, nullptr, false);
    if (events.is_discarded() || !events.is_array())
        throw std::invalid_argument("a line that is not a JSON array of events");
    for (auto& e : events) {
        reds_.read(e, state_.seat());
        state_.apply(e);
    }
    auto answer = nlohmann::ordered_json::parse(decide());
    reds_.dress(answer, state_.view());
    return answer.dump();
}

std::string BotPlayer::decide() {
    const bots::BotView& view = state_.view();
    switch (state_.decision()) {
        case SeatState::Decision::Turn: {
            const bots::TurnOffer offer = state_.turnOffer();
            // The hand is kept sorted, so with no drawn tile the fallback is its highest tile.
            const int fallback = view.drawn ? view.drawn : view.hand.back();
            if (state_.riichiDeclared()) {
                const int tile = riichiTile_.value_or(fallback);
                riichiTile_.reset();
                return riichiTileAnswer(view, tile).dump();
            }
            bots::SeatAction a = brain_.onTurn(view, offer);
            if (a.kind == bots::ActionKind::Riichi &&
                !(offer.mayRiichi && readyAfter(view, a.tile)))
                a.kind = bots::ActionKind::Discard;
            std::string text = turnAnswer(view, a).dump();
            // A non-empty fault means the table would refuse this answer, so the fallback discard
            // is sent in its place.
            if (!readTurnAnswer(text, view, offer).fault.empty())
                text = turnAnswer(view, {bots::ActionKind::Discard, fallback}).dump();
            else if (a.kind == bots::ActionKind::Riichi)
                riichiTile_ = a.tile;
            return text;
        }
        case SeatState::Decision::Call: {
            const bots::CallOffer offer = state_.callOffer();
            const std::string text = callAnswer(view, offer, brain_.onCall(view, offer)).dump();
            if (!readCallAnswer(text, view, offer).fault.empty())
                return callAnswer(view, offer, {}).dump();
            return text;
        }
        default:
            return R"({"type":"none"})";
    }
}

}  // namespace quillor::engine::mjai
