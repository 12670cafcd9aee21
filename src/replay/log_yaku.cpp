/*
 * Writes a win's yaku and value in the log's text form and reads them back. yakuItems and
 * valueText turn yaku-list codes, han and fu into "name(n飜)" items and a value line, using the
 * yaku table's names and handPayment. readWin parses those items, maps names to table indexes
 * through the table and kOtherNames, and rebuilds han, fu and the limit label.
 */
#include "replay/log_yaku.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "hand/official_win.h"
#include "hand/scoring.h"
#include "hand/yaku.h"

namespace quillor::replay {
namespace {

constexpr int kDoraBase = 100;
// Separates a name in yakuNames from the padding and han that follow it.
constexpr std::string_view kWideSpace = "\u3000";

// A name of the yaku table without its padding and han (the limit labels are names there too).
std::string_view yakuName(int index) {
    const std::string_view full = yakuNames[static_cast<std::size_t>(index)];
    const auto cut = full.find(kWideSpace);
    return cut == std::string_view::npos ? full : full.substr(0, cut);
}

// The names other logs use for the same yaku.
constexpr std::array<std::pair<std::string_view, int>, 34> kOtherNames = {{
    {"立直", 35},        {"ダブル立直", 36},  {"両立直", 36},     {"門前清自摸和", 38},
    {"断幺九", 26},      {"役牌 白", 21},     {"役牌 發", 22},    {"役牌 中", 23},
    {"白", 21},          {"發", 22},          {"場風 東", 19},    {"場風 南", 19},
    {"場風 西", 19},     {"場風 北", 19},     {"自風 東", 20},    {"自風 南", 20},
    {"自風 西", 20},     {"自風 北", 20},     {"混全帯幺九", 27}, {"純全帯幺九", 29},
    {"九蓮宝燈", 6},     {"純正九蓮宝燈", 6}, {"四暗刻単騎", 3},  {"国士無双１３面", 4},
    {"国士無双13面", 4}, {"役牌 東", 19},     {"役牌 南", 19},    {"一発", 37},
    {"嶺上開花", 24},    {"搶槓", 25},        {"海底摸月", 46},   {"河底撈魚", 47},
    {"平和", 39},        {"人和", 1},
}};

bool isDoraName(std::string_view name) {
    return name == "ドラ" || name == "赤ドラ" || name == "裏ドラ";
}

// The index of a yaku name; of two entries with one name, the one of `han`. -1 when unknown.
int yakuIndex(std::string_view name, int han) {
    int found = -1;
    for (int i = 0; i < kLabelYakuman - 1; ++i) {
        if (yakuName(i) != name) continue;
        if (found < 0 || yakuHan(i) == han) found = i;
    }
    if (found >= 0) return found;
    for (const auto& [other, index] : kOtherNames) {
        if (other != name) continue;
        // The table entry is the higher of two variants; the next one has a han less.
        if (index + 1 < kLabelYakuman - 1 && yakuName(index + 1) == yakuName(index) &&
            yakuHan(index) != han)
            return index + 1;
        return index;
    }
    return -1;
}

// The whole text must be a number: "30" gives 30, while "3a" and "" give -1.
int number(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

}  // namespace

std::vector<std::string> yakuItems(const std::vector<int16_t>& yakuList, int winHan) {
    std::vector<std::string> items;
    // The loop stops before the last entry, the limit label. Entries that are neither dora counts
    // nor table indexes are skipped.
    for (std::size_t i = 0; i + 1 < yakuList.size(); ++i) {
        const int entry = yakuList[i];
        if (entry > kDoraBase) {
            items.push_back("ドラ(" + std::to_string(entry - kDoraBase) + "飜)");
        } else if (entry >= 0 && entry < kLabelYakuman - 1) {
            const int han = yakuHan(entry);
            if (han >= kYakuman && winHan < kYakuman)
                items.push_back("人和(" + std::to_string(kRenhouManganHan) + "飜)");
            else
                items.push_back(std::string(yakuName(entry)) +
                                (han >= kYakuman ? "(役満)" : "(" + std::to_string(han) + "飜)"));
        }
    }
    return items;
}

std::string valueText(int han, int fu, bool dealerWins, bool tsumo, int yakumanCount) {
    int label = kLabelNone;
    Payment pay = handPayment(han, fu, dealerWins, label);
    // With more than one yakuman, each of the three payments is multiplied by the count.
    if (han >= kYakuman && yakumanCount > 1)
        pay = {pay.ron * yakumanCount, pay.nonDealer * yakumanCount, pay.dealer * yakumanCount};
    std::string text = label == kLabelNone ? std::to_string(fu) + "符" + std::to_string(han) + "飜"
                                           : std::string(yakuName(label));
    // A ron names its single payment. A dealer tsumo names what each other seat pays, marked ∀. A
    // non-dealer tsumo names what the non-dealers pay, then what the dealer pays.
    if (!tsumo) return text + std::to_string(pay.ron) + "点";
    if (dealerWins) return text + std::to_string(pay.nonDealer) + "点∀";
    return text + std::to_string(pay.nonDealer) + "-" + std::to_string(pay.dealer) + "点";
}

ReadWin readWin(const std::vector<std::string>& items, std::string_view value) {
    ReadWin win;
    int dora = 0;
    bool yakuman = false;
    for (const std::string& item : items) {
        // Items are split at their last "(", so a name may itself hold parentheses; items that do
        // not end in ")" are skipped.
        const auto open = item.rfind('(');
        if (open == std::string::npos || item.back() != ')') continue;
        const std::string_view name = std::string_view(item).substr(0, open);
        const std::string_view inner =
            std::string_view(item).substr(open + 1, item.size() - open - 2);
        int han = 0;
        if (inner == "役満") {
            yakuman = true;
            han = kYakuman;
        } else if (inner.ends_with("飜")) {
            han = number(inner.substr(0, inner.size() - std::string_view("飜").size()));
            // An item whose han cannot be read or falls outside 0-99 is dropped.
            if (han < 0 || han > 99) continue;
        } else {
            continue;
        }
        // All kinds of dora add up into one count, which is stored once as kDoraBase plus that
        // count.
        if (isDoraName(name)) {
            dora += han;
            continue;
        }
        // Once a yakuman item has been seen, later han are not added; the total is set to kYakuman
        // after the loop in any case.
        if (!yakuman) win.han += han;
        if (const int index = yakuIndex(name, han); index >= 0)
            win.yakuList.push_back(static_cast<int16_t>(index));
    }
    if (yakuman) {
        win.han = kYakuman;
    } else {
        win.han += dora;
        if (dora > 0) win.yakuList.push_back(static_cast<int16_t>(kDoraBase + dora));
    }

    // "30符1飜..." names fu and han; a limit hand names its limit.
    int label = kLabelNone;
    const auto fuEnd = value.find("符");
    // Fu are read only from a line that names fu and only for a non-yakuman win. Otherwise the
    // label comes from the line's prefix, and when several match, the later one in the list wins.
    // If none matches, handPayment on the han supplies the label, and a yakuman gets fu 150.
    if (fuEnd != std::string_view::npos && !yakuman) {
        win.fu = std::max(number(value.substr(0, fuEnd)), 0);
    } else {
        for (int l : {kLabelSanbaiman, kLabelBaiman, kLabelHaneman, kLabelMangan, kLabelYakuman})
            if (value.starts_with(yakuName(l))) label = l;
        if (yakuman) label = kLabelYakuman;
        if (label == kLabelNone) handPayment(win.han, win.fu, false, label);
        if (label == kLabelYakuman) win.fu = 150;
    }
    // The label is always the last entry, even when it is kLabelNone.
    win.yakuList.push_back(static_cast<int16_t>(label));
    return win;
}

}  // namespace quillor::replay
