#pragma once
// Tile codes: characters 1-9, circles 11-19, bamboos 21-29, winds 31/33/35/37, dragons 41/43/45,
// 0 = no tile. The gaps between suits keep x, x+1, x+2 from ever joining two suits into a run.

#include <array>
#include <string_view>
#include <vector>

namespace quillor {

// A tile list: tile codes, usually ascending. Hands hold at most 14 tiles.
using PaiList = std::vector<int>;

inline constexpr int kPaiIndexMax = 45;
inline constexpr int kKindCount = 34;

namespace detail {
constexpr std::array<int, kPaiIndexMax + 1> makePaiCode() {
    std::array<int, kPaiIndexMax + 1> t{};
    for (int c = 1; c <= 29; ++c)
        if (c % 10 != 0) t[c] = c;
    for (int c = 31; c <= 37; c += 2)
        t[c] = c;
    for (int c = 41; c <= 45; c += 2)
        t[c] = c;
    return t;
}
constexpr std::array<std::string_view, kPaiIndexMax + 1> makePaiName() {
    std::array<std::string_view, kPaiIndexMax + 1> t{};
    for (int c = 1; c <= 9; ++c) {
        t[c] = "ww";
        t[c + 10] = "pin";
        t[c + 20] = "ss";
    }
    t[31] = "dong";
    t[33] = "nan";
    t[35] = "xi";
    t[37] = "bei";
    t[41] = "bai";
    t[43] = "fa";
    t[45] = "zhong";
    return t;
}
}  // namespace detail

// paiCode[i] is i where i is a tile code, else 0; paiName[i] is the picture file stem of tile i.
inline constexpr std::array<int, kPaiIndexMax + 1> paiCode = detail::makePaiCode();
inline constexpr std::array<std::string_view, kPaiIndexMax + 1> paiName = detail::makePaiName();

// Every kind in the order in which kinds are tried in turn (waits are reported in this order).
inline constexpr std::array<int, kKindCount> allKinds = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
    19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 33, 35, 37, 41, 43, 45};

// Terminals and honours, and the terminals alone.
inline constexpr std::array<int, 13> yaochuList = {1,  9,  11, 19, 21, 29, 31,
                                                   33, 35, 37, 41, 43, 45};
inline constexpr std::array<int, 6> terminalList = {1, 9, 11, 19, 21, 29};

constexpr bool isPai(int code) {
    return code > 0 && code <= kPaiIndexMax && paiCode[code] == code;
}
constexpr bool isHonor(int code) {
    return code >= 31 && code <= kPaiIndexMax && isPai(code);
}
constexpr bool isTerminal(int code) {
    return isPai(code) && code < 30 && (code % 10 == 1 || code % 10 == 9);
}
constexpr bool isYaochu(int code) {
    return isHonor(code) || isTerminal(code);
}
constexpr bool isSimple(int code) {
    return isPai(code) && code < 30 && !isTerminal(code);
}

// Sorts ascending in place and returns the list.
PaiList& sortPais(PaiList& list);
// minCount 0: present at all; otherwise present at least minCount times. False for an empty list.
bool countPai(const PaiList& list, int code, int minCount);
bool hasPai(const PaiList& list, int code);
// Without the first occurrence of code, order kept; unchanged when code is absent.
PaiList removePai(const PaiList& list, int code);
// With code placed before the first element not smaller than it.
PaiList insertPai(const PaiList& list, int code);
// The dora designated by an indicator; 0 for anything that is not a tile.
int doraOf(int indicator);
PaiList doraList(const PaiList& indicators);

}  // namespace quillor
