/*
 * Translates between bot actions and mjai JSON lines. turnAnswer and callAnswer write a chosen
 * SeatAction as an mjai action. readTurnAnswer and readCallAnswer parse a line from an outside
 * player and check it against the view and the offer. They return a Reading that holds an action,
 * a riichi declaration or a fault text. Riichi is read in two parts: a "reach" answer sets
 * declaresRiichi, and a dahai read with riichiTile set becomes ActionKind::Riichi only if it
 * leaves the hand ready. Every read begins with parse, which rejects answers that are not objects
 * with a string type or that name another actor.
 */
#include "server/engine/mjai/answers.h"

#include <algorithm>

#include "hand/call_options.h"
#include "server/engine/mjai/tiles.h"

namespace quillor::engine::mjai {
namespace {

using Answer = nlohmann::ordered_json;
using bots::ActionKind;
using bots::SeatAction;
using nlohmann::json;

// E.g. repeat(tile, 4) gives the consumed list of a concealed kan.
Answer repeat(int tile, int copies) {
    Answer list = Answer::array();
    for (int i = 0; i < copies; ++i)
        list.push_back(tileName(tile));
    return list;
}

Reading fault(std::string text) {
    Reading r;
    r.fault = std::move(text);
    return r;
}

Reading acts(ActionKind kind, int tile = 0) {
    Reading r;
    r.action = SeatAction{kind, tile};
    return r;
}

// The answer parsed and its common fields checked; a fault or the object.
struct Parsed {
    json answer;
    std::string type;
    std::string fault;
};

// Keeps fault texts bounded: a line over 120 characters is cut there and "..." is appended.
std::string shown(const std::string& line) {
    constexpr std::size_t kMax = 120;
    return line.size() > kMax ? line.substr(0, kMax) + "..." : line;
}

Parsed parse(const std::string& line, int seat) {
    Parsed p;
    // Parsing does not throw: invalid JSON gives a discarded value, which the check below turns
    // into a fault.
    p.answer = json::parse(line, nullptr, false);
    if (p.answer.is_discarded() || !p.answer.is_object() || !p.answer.contains("type") ||
        !p.answer["type"].is_string()) {
        p.fault = "answered " + shown(line) + ", which is not an mjai action";
        return p;
    }
    p.type = p.answer["type"].get<std::string>();
    // The actor may be missing, but if present it must be an integer equal to the own seat. The
    // type is still filled in alongside that fault.
    if (const auto actor = p.answer.find("actor");
        actor != p.answer.end() && !(actor->is_number_integer() && actor->get<int64_t>() == seat))
        p.fault =
            "answered " + p.type + " for another seat than its own (" + std::to_string(seat) + ")";
    return p;
}

// A tile field of the answer; 0 when missing or not a tile name.
int tileOf(const json& answer, const char* field) {
    const auto it = answer.find(field);
    return it != answer.end() && it->is_string() ? tileCode(it->get<std::string>()) : 0;
}

// The tiles of `consumed`, sorted; empty when one of them is not a tile.
PaiList consumedOf(const json& answer) {
    PaiList tiles;
    const auto it = answer.find("consumed");
    if (it == answer.end() || !it->is_array()) return tiles;
    for (const json& t : *it) {
        const int code = t.is_string() ? tileCode(t.get<std::string>()) : 0;
        // One bad entry empties the whole list, so it can never equal a list of needed tiles.
        if (!code) return {};
        tiles.push_back(code);
    }
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

// The answer's tile as it wrote it, for a fault.
std::string paiText(const json& answer) {
    const auto it = answer.find("pai");
    // A missing tile reads "no tile"; a non-string value is shown as its JSON text.
    if (it == answer.end()) return "no tile";
    return shown(it->is_string() ? it->get<std::string>() : it->dump());
}

bool targetIs(const json& answer, int seat) {
    const auto it = answer.find("target");
    // A missing target is accepted; a present one must be an integer equal to seat.
    return it == answer.end() || (it->is_number_integer() && it->get<int64_t>() == seat);
}

int holds(const bots::BotView& view, int tile) {
    return static_cast<int>(std::count(view.hand.begin(), view.hand.end(), tile));
}

}  // namespace

// Removes one copy of the tile from a copy of the hand and asks updateTenpai; a tile not held
// gives false.
bool readyAfter(const bots::BotView& view, int tile) {
    PaiList after = view.hand;
    const auto it = std::find(after.begin(), after.end(), tile);
    if (it == after.end()) return false;
    after.erase(it);
    return updateTenpai(after).tenpaiFlag;
}

Answer riichiTileAnswer(const bots::BotView& view, int tile) {
    return {{"type", "dahai"},
            {"actor", view.seat},
            {"pai", tileName(tile)},
            {"tsumogiri", tile == view.drawn}};
}

// Any kind not listed, plain discards included, goes out as dahai through riichiTileAnswer. A
// tsumo names the drawn tile as its pai.
Answer turnAnswer(const bots::BotView& view, const SeatAction& a) {
    switch (a.kind) {
        case ActionKind::Riichi:
            return {{"type", "reach"}, {"actor", view.seat}};
        case ActionKind::Tsumo:
            return {{"type", "hora"},
                    {"actor", view.seat},
                    {"target", view.seat},
                    {"pai", tileName(view.drawn)}};
        case ActionKind::ConcealedKan:
            return {{"type", "ankan"}, {"actor", view.seat}, {"consumed", repeat(a.tile, 4)}};
        case ActionKind::AddedKan:
            return {{"type", "kakan"},
                    {"actor", view.seat},
                    {"pai", tileName(a.tile)},
                    {"consumed", repeat(a.tile, 3)}};
        default:
            return riichiTileAnswer(view, a.tile);
    }
}

Answer callAnswer(const bots::BotView& view, const bots::CallOffer& offer, const SeatAction& a) {
    const int tile = offer.tile;
    auto call = [&](const char* type, Answer consumed) {
        return Answer{{"type", type},
                      {"actor", view.seat},
                      {"target", offer.from},
                      {"pai", tileName(tile)},
                      {"consumed", std::move(consumed)}};
    };
    switch (a.kind) {
        case ActionKind::Ron:
            return {{"type", "hora"},
                    {"actor", view.seat},
                    {"target", offer.from},
                    {"pai", tileName(tile)}};
        case ActionKind::Pon:
            return call("pon", repeat(tile, 2));
        case ActionKind::Kan:
            return call("daiminkan", repeat(tile, 3));
        case ActionKind::Chi: {
            Answer consumed = Answer::array();
            // a.tile is the run's lowest tile, and consumed holds the two others; e.g. low 3 on a
            // claimed 4 gives 3 and 5.
            for (int t = a.tile; t < a.tile + 3; ++t)
                if (t != tile) consumed.push_back(tileName(t));
            return call("chi", std::move(consumed));
        }
        default:
            // A pass, or any kind not listed, answers none.
            return {{"type", "none"}};
    }
}

Reading readTurnAnswer(const std::string& line, const bots::BotView& view,
                       const bots::TurnOffer& offer, bool riichiTile) {
    const Parsed p = parse(line, view.seat);
    if (!p.fault.empty()) return fault(p.fault);
    const json& a = p.answer;
    // When the riichi tile is asked for, only a discard is accepted.
    if (riichiTile && p.type != "dahai")
        return fault("answered " + p.type + " where its riichi tile was asked for");
    if (p.type == "dahai") {
        const int tile = tileOf(a, "pai");
        if (!tile || !holds(view, tile))
            return fault("discarded " + paiText(a) + ", which it does not hold");
        // In riichi with a drawn tile, only that tile may go; with drawn 0 the check is skipped.
        if (view.self().riichi && view.drawn && tile != view.drawn)
            return fault("discarded " + tileName(tile) + " in riichi, not the tile it drew");
        if (riichiTile) {
            if (!readyAfter(view, tile))
                return fault("declared riichi with " + tileName(tile) +
                             ", which leaves its hand not ready");
            return acts(ActionKind::Riichi, tile);
        }
        return acts(ActionKind::Discard, tile);
    }
    if (p.type == "reach") {
        // Riichi is allowed if some discard would leave the hand ready; the tile itself is chosen
        // in a later answer.
        const bool someReady = std::any_of(view.hand.begin(), view.hand.end(),
                                           [&](int t) { return readyAfter(view, t); });
        if (!offer.mayRiichi || !someReady)
            return fault("declared riichi, which the rules do not allow it now");
        Reading r;
        r.declaresRiichi = true;
        return r;
    }
    if (p.type == "hora") {
        // A tsumo needs the offer and either no target or the own seat.
        if (!offer.mayTsumo || !targetIs(a, view.seat))
            return fault("declared a win the rules do not allow it now");
        return acts(ActionKind::Tsumo);
    }
    if (p.type == "ankan" || p.type == "kakan") {
        const bool added = p.type == "kakan";
        const PaiList consumed = consumedOf(a);
        int tile = added ? tileOf(a, "pai") : 0;
        // The tile comes from consumed when it holds exactly three (kakan) or four (ankan)
        // identical tiles. Otherwise a kakan uses its pai, and an ankan gets 0, which no offer
        // matches.
        if (!consumed.empty() && (added ? consumed.size() == 3 : consumed.size() == 4) &&
            consumed.front() == consumed.back())
            tile = consumed.front();
        // Only a kan offered with the same tile and the same added flag passes.
        const bool offered = tile && std::any_of(offer.kans.begin(), offer.kans.end(),
                                                 [&](const bots::KanChoice& k) {
                                                     return k.tile == tile && k.added == added;
                                                 });
        if (!offered) return fault("answered " + p.type + ", which the rules do not allow it now");
        return acts(added ? ActionKind::AddedKan : ActionKind::ConcealedKan, tile);
    }
    // On the own turn a pass is refused, since a discard is required.
    if (p.type == "none") return fault("answered none where it must discard");
    return fault("answered " + p.type + " on its own turn");
}

Reading readCallAnswer(const std::string& line, const bots::BotView& view,
                       const bots::CallOffer& offer) {
    const Parsed p = parse(line, view.seat);
    if (!p.fault.empty()) return fault(p.fault);
    const json& a = p.answer;
    // On a call offer, none means pass.
    if (p.type == "none") return acts(ActionKind::Pass);
    if (p.type != "hora" && p.type != "pon" && p.type != "daiminkan" && p.type != "chi")
        return fault("answered " + p.type + " where it may only call, win or pass");
    const int pai = tileOf(a, "pai");
    // A pai is optional, but when present it must name offer.tile; a non-tile name reads as 0 and
    // fails. The target is likewise optional.
    if ((a.contains("pai") && pai != offer.tile) || !targetIs(a, offer.from))
        return fault("answered " + p.type + " on another tile than " + tileName(offer.tile) +
                     " of seat " + std::to_string(offer.from));
    const PaiList consumed = consumedOf(a);
    if (p.type == "hora") {
        // A ron ignores consumed.
        if (!offer.mayRon) return fault("declared a win the rules do not allow it now");
        return acts(ActionKind::Ron);
    }
    if (p.type == "pon" || p.type == "daiminkan") {
        const bool kan = p.type == "daiminkan";
        // Pon needs exactly two copies of offer.tile and daiminkan three; the sorted consumed list
        // must equal that.
        const PaiList needed(kan ? 3 : 2, offer.tile);
        if (!(kan ? offer.mayKan : offer.mayPon) || consumed != needed)
            return fault("answered " + p.type + ", which the rules do not allow it now");
        return acts(kan ? ActionKind::Kan : ActionKind::Pon, offer.tile);
    }
    // Only chi is left. The claimed tile joins the consumed ones, e.g. consumed 5, 6 with 4
    // claimed gives the run 4, 5, 6.
    PaiList run = consumed;
    run.push_back(offer.tile);
    std::sort(run.begin(), run.end());
    // The size check comes first, so run[1] and run[2] are never read past its end.
    const bool isRun = consumed.size() == 2 && run[1] == run[0] + 1 && run[2] == run[0] + 2;
    if (!isRun || !hasPai(offer.chiLows, run[0]))
        return fault("answered chi, which the rules do not allow it now");
    // Returns the run's lowest tile, the same convention callAnswer reads from a.tile.
    return acts(ActionKind::Chi, run[0]);
}

}  // namespace quillor::engine::mjai
