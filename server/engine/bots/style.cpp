/*
 * Style::set finds a knob by name in two lookup tables of member pointers. The first table holds
 * numbers, the second flags. styleFor starts from the struct defaults and changes them only for
 * low strengths.
 */
#include "server/engine/bots/style.h"

#include <array>
#include <utility>

namespace quillor::engine::bots {

bool Style::set(std::string_view name, double value) {
    // foldLook and alwaysPushBelow are ints, so they carry null pointers and are assigned by name
    // after truncation; e.g. 3.7 becomes 3.
    const std::array<std::pair<std::string_view, double*>, 26> numbers = {{
        {"winPerWait", &winPerWait},     {"hazard", &hazard},
        {"riichiHazard", &riichiHazard}, {"typicalWaits", &typicalWaits},
        {"uraFactor", &uraFactor},       {"uraHan", &uraHan},
        {"riichiHan", &riichiHan},       {"riichiWin", &riichiWin},
        {"damaBias", &damaBias},         {"tenpaiAtDraw", &tenpaiAtDraw},
        {"handEnds", &handEnds},         {"stepBack", &stepBack},
        {"deadHand", &deadHand},         {"routeWeight", &routeWeight},
        {"placeValue", &placeValue},     {"swing", &swing},
        {"foldLater", &foldLater},       {"laterScale", &laterScale},
        {"callAdvance", &callAdvance},   {"danger", &danger},
        {"futureBase", &futureBase},     {"futureStep", &futureStep},
        {"callMargin", &callMargin},     {"callMinGain", &callMinGain},
        {"foldLook", nullptr},           {"alwaysPushBelow", nullptr},
    }};
    // A linear search. A number knob accepts any value and returns true at its first match.
    for (const auto& [n, p] : numbers)
        if (n == name) {
            if (p)
                *p = value;
            else if (n == "foldLook")
                foldLook = static_cast<int>(value);
            else
                alwaysPushBelow = static_cast<int>(value);
            return true;
        }
    const std::array<std::pair<std::string_view, bool*>, 6> flags = {{
        {"chi", &chi},
        {"kans", &kans},
        {"placement", &placement},
        {"readWaits", &readWaits},
        {"speedOnly", &speedOnly},
        {"lookAhead", &lookAhead},
    }};
    // Flags take only exactly 0 or 1; "chi" with 0.5 matches nothing here and set returns false.
    for (const auto& [n, p] : flags)
        if (n == name && (value == 0 || value == 1)) {
            *p = value != 0;
            return true;
        }
    // An unknown name or a bad flag value leaves every knob unchanged.
    return false;
}

Style styleFor(int strength) {
    Style s;
    // Any strength of 2 or less, zero and negatives included, gets this; above 2 the defaults
    // stand. lookAhead is already false by default, so only placement changes.
    if (strength <= 2) {
        // Solid: the same judgement without the look one draw ahead and without the places.
        s.lookAhead = false;
        s.placement = false;
    }
    return s;
}

}  // namespace quillor::engine::bots
