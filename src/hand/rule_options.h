#pragma once
// The points on which riichi clubs differ by choice, as the server plays them. The defaults are
// what the client's own valuation does.

#include <optional>
#include <string_view>

namespace quillor {

// Several yakuman in one hand: worth one yakuman, or one for each.
enum class YakumanStacking { Once, Added };
// 人和, a ron before the own first draw with no call made in the hand: no yaku at all (a hand
// without another yaku is refused), a mangan (5 han, not added to the other yaku: the hand takes
// the higher), or a yakuman.
enum class RenhouValue { None, Mangan, Yakuman };

struct RuleOptions {
    YakumanStacking multipleYakuman = YakumanStacking::Once;
    int doubleWindPairFu = 2;  // a pair of the wind that is both the round's and the own: 2 or 4
    RenhouValue renhou = RenhouValue::Yakuman;

    bool operator==(const RuleOptions&) const = default;
};

// The names server.json uses, and back; nullopt for a name that is none of them.
std::string_view nameOf(YakumanStacking v);
std::string_view nameOf(RenhouValue v);
std::optional<YakumanStacking> yakumanStackingNamed(std::string_view name);
std::optional<RenhouValue> renhouValueNamed(std::string_view name);

}  // namespace quillor
