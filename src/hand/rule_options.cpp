/*
 * Maps the two rule choices to and from the names used in settings. Each lookup tries the values
 * in order and compares them with nameOf, so the two directions cannot drift apart.
 */
#include "hand/rule_options.h"

namespace quillor {

std::string_view nameOf(YakumanStacking v) {
    return v == YakumanStacking::Added ? "added" : "once";
}

std::string_view nameOf(RenhouValue v) {
    switch (v) {
        case RenhouValue::None:
            return "none";
        case RenhouValue::Mangan:
            return "mangan";
        case RenhouValue::Yakuman:
            break;
    }
    return "yakuman";
}

// The comparison is exact, so a name in other letter case or with spaces gives nullopt.
std::optional<YakumanStacking> yakumanStackingNamed(std::string_view name) {
    for (YakumanStacking v : {YakumanStacking::Once, YakumanStacking::Added})
        if (nameOf(v) == name) return v;
    return std::nullopt;
}

std::optional<RenhouValue> renhouValueNamed(std::string_view name) {
    for (RenhouValue v : {RenhouValue::None, RenhouValue::Mangan, RenhouValue::Yakuman})
        if (nameOf(v) == name) return v;
    return std::nullopt;
}

}  // namespace quillor
