/*
 * Keeps the seat's red fives apart from the rest of the engine. read() counts, by suit, the red
 * fives in the seat's concealed hand and keeps the exact names in its pons, then rewrites every
 * tile field of the event to plain names. dress() later turns the plain fives in an answer back
 * into names the seat holds. The two share held_, pons_ and lastTile_, so each event of a line
 * must pass through read() before the answer to that line is dressed.
 */
#include "server/engine/mjai/red_fives.h"

#include <algorithm>

#include "server/engine/mjai/tiles.h"

namespace quillor::engine::mjai {
namespace {

constexpr std::string_view kSuits = "mps";

std::string plainName(const std::string& name) {
    // Any three-character name starting with 5 and ending in r loses the r, e.g. "5mr" becomes
    // "5m"; other names are returned unchanged.
    return name.size() == 3 && name[0] == '5' && name[2] == 'r' ? name.substr(0, 2) : name;
}

void strip(nlohmann::json& value) {
    // Recurses so that tehais, an array of arrays, is stripped as well.
    if (value.is_string())
        value = plainName(value.get<std::string>());
    else if (value.is_array())
        for (auto& v : value)
            strip(v);
}

}  // namespace

int RedFives::suitOf(const std::string& name) {
    if (name.size() != 3 || name[0] != '5' || name[2] != 'r') return -1;
    // The suit's place in kSuits: "5pr" gives 1, while "5zr" gives -1.
    const auto suit = kSuits.find(name[1]);
    return suit == std::string_view::npos ? -1 : static_cast<int>(suit);
}

void RedFives::leaveHand(const std::string& name) {
    if (const int s = suitOf(name); s >= 0 && held_[static_cast<std::size_t>(s)] > 0)
        --held_[static_cast<std::size_t>(s)];
}

void RedFives::read(nlohmann::json& event, int seat) {
    if (!event.is_object()) return;
    const std::string type = event.value("type", std::string());
    const auto actor = event.find("actor");
    // An event without an integer actor, such as start_kyoku, never counts as the seat's own.
    const bool own = actor != event.end() && actor->is_number_integer() && *actor == seat;
    auto names = [&](const char* field) {
        const auto it = event.find(field);
        return it != event.end() && it->is_array() ? *it : nlohmann::json::array();
    };
    auto name = [&](const char* field) {
        const auto it = event.find(field);
        return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (type == "start_kyoku") {
        held_ = {};
        pons_.clear();
        const auto tehais = names("tehais");
        if (seat >= 0 && static_cast<std::size_t>(seat) < tehais.size())
            for (const auto& t : tehais[static_cast<std::size_t>(seat)])
                if (t.is_string())
                    if (const int s = suitOf(t.get<std::string>()); s >= 0)
                        ++held_[static_cast<std::size_t>(s)];
    } else if (type == "tsumo" || type == "dahai" || type == "kakan") {
        // Kept with its red name, since stripping happens only at the end of read().
        lastTile_ = name("pai");
        if (own && type == "tsumo") {
            if (const int s = suitOf(lastTile_); s >= 0) ++held_[static_cast<std::size_t>(s)];
        } else if (own) {
            leaveHand(lastTile_);
            // An added kan ends the pon, so its names are dropped with it.
            if (type == "kakan") pons_.erase(plainName(lastTile_));
        }
    } else if (own && (type == "chi" || type == "pon" || type == "daiminkan" || type == "ankan")) {
        for (const auto& t : names("consumed"))
            if (t.is_string()) leaveHand(t.get<std::string>());
        if (type == "pon") {
            std::vector<std::string> meld;
            for (const auto& t : names("consumed"))
                if (t.is_string()) meld.push_back(t.get<std::string>());
            meld.push_back(name("pai"));
            pons_[plainName(name("pai"))] = meld;
        }
    }
    // Stripping comes last, after the bookkeeping above has seen the red names.
    for (auto it = event.begin(); it != event.end(); ++it)
        if (it.key() == "pai" || it.key() == "consumed" || it.key() == "tehais" ||
            it.key() == "dora_marker" || it.key() == "ura_markers")
            strip(it.value());
}

std::string RedFives::handFive(const std::string& plain, int copies, int& plainUsed) const {
    const int s = suitOf(plain + "r");
    if (s < 0) return plain;
    const int red = held_[static_cast<std::size_t>(s)];
    // The view counts red and plain fives alike, so the copies - red plain ones are handed out
    // first: with copies 2 and red 1, the first call returns "5m" and the second "5mr".
    if (plainUsed < copies - red) {
        ++plainUsed;
        return plain;
    }
    return red > 0 ? plain + "r" : plain;
}

void RedFives::dress(nlohmann::ordered_json& answer, const bots::BotView& view) const {
    const std::string type = answer.value("type", std::string());
    auto copies = [&](const std::string& plain) {
        const int code = tileCode(plain);
        return static_cast<int>(std::count(view.hand.begin(), view.hand.end(), code));
    };
    if (type == "dahai") {
        const std::string plain = answer["pai"];
        int used = 0;
        // The drawn tile itself when that is the one thrown.
        answer["pai"] = answer.value("tsumogiri", false) && plainName(lastTile_) == plain
                            ? lastTile_
                            : handFive(plain, copies(plain), used);
    } else if (type == "hora" || type == "chi" || type == "pon" || type == "daiminkan") {
        // A claimed or won tile keeps the name it was told with, as long as its plain name matches
        // the answer's.
        if (plainName(lastTile_) == answer["pai"].get<std::string>()) answer["pai"] = lastTile_;
        if (type == "hora") return;
        // One counter per plain name keeps the plain-first order within consumed.
        std::map<std::string, int> used;
        for (auto& t : answer["consumed"]) {
            const std::string plain = t;
            t = handFive(plain, copies(plain), used[plain]);
        }
    } else if (type == "ankan") {
        int used = 0;
        for (auto& t : answer["consumed"]) {
            const std::string plain = t;
            t = handFive(plain, copies(plain), used);
        }
    } else if (type == "kakan") {
        const std::string plain = answer["pai"];
        int used = 0;
        answer["pai"] = handFive(plain, copies(plain), used);
        // consumed is the pon's three recorded names, including any red among them.
        if (const auto it = pons_.find(plain); it != pons_.end()) answer["consumed"] = it->second;
    }
}

}  // namespace quillor::engine::mjai
