#pragma once
// Yaku of one reading of a winning hand, and the yaku name table.

#include <array>
#include <string_view>
#include <vector>

#include "hand/call_options.h"
#include "hand/decompose.h"

namespace quillor {

// Facts about the own player's winning hand, from the table records.
struct WinContext : CallContext {
    std::array<int, 4> seatWind{1, 2, 3, 4};  // by seat, 1 = East (the dealer)
    int myWind = 0;                           // own seat wind, 0 = East
    int roundWind = 0;                        // 0 East, 1 South
    int honba = 0;
    int reachSticks = 0;
    std::array<int, 4> riverCount{};  // by seat
    int meldCount = 0;                // own melds of every kind
    int chiCount = 0;
    std::array<int, 4> chiLow{};
    int kanCount = 0;  // own kans of all three kinds
    std::array<int, 4> kanTile{};
    std::array<std::array<int, 3>, 4> meldFrom{};  // [index][0 chi, 1 pon, 2 kan] -> source seat
    int myMinkanCount = 0;                         // open and added kans
    int myAnkanCount = 0;
    PaiList myActions;  // own actions before the win: 7 discard, 5 riichi discard, 1-3 calls
    bool ippatsuChance = false;
    bool chankan = false;  // a ron on the tile another player adds to a pon
    PaiList doraInd;
    PaiList uraInd;
    std::array<int, 4> score{25000, 25000, 25000, 25000};  // by seat

    MeldFacts melds() const { return {chiCount, chiLow, ponCount, ponTile, kanCount, kanTile}; }
};

inline constexpr int kYakuNameCount = 58;
inline constexpr int kYakuFlagCount = 57;
inline constexpr int kYakuman = 100;  // han of any yakuman
inline constexpr int kFlagDora = 49;
inline constexpr int kLabelYakuman = 49;
inline constexpr int kLabelMangan = 51;
inline constexpr int kLabelHaneman = 52;
inline constexpr int kLabelBaiman = 53;
inline constexpr int kLabelSanbaiman = 54;
inline constexpr int kLabelNone = 255;
inline constexpr int kActionWin = 4;

// Flag 0: 1 tsumo, 2 ron. Flag k (1-48): the yaku with name index k - 1. Flag 49: dora count.
using YakuFlags = std::array<int, kYakuFlagCount>;

constexpr std::array<std::string_view, kYakuNameCount> initYakuNames() {
    return {"天和　　",
            "地和　　",
            "四槓子　",
            "四暗刻　",
            "国士無双",
            "緑一色　",
            "九連宝灯",
            "清老頭　",
            "字一色　",
            "大四喜　",
            "小四喜　",
            "大三元　",
            "七対子　　　二飜",
            "対々和　　　二飜",
            "混老頭　　　二飜",
            "三色同刻　　二飜",
            "三暗刻　　　二飜",
            "三槓子　　　二飜",
            "小三元　　　二飜",
            "場風　　　　一飜",
            "門風　　　　一飜",
            "白　　　　　一飜",
            "発　　　　　一飜",
            "中　　　　　一飜",
            "嶺上開花　　一飜",
            "搶槓　　　　一飜",
            "断ヤオ九　　一飜",
            "混全帯幺　　二飜",
            "混全帯幺　　一飜",
            "純全帯幺　　三飜",
            "純全帯幺　　二飜",
            "一気通貫　　二飜",
            "一気通貫　　一飜",
            "混一色　　　三飜",
            "混一色　　　二飜",
            "リーチ　　　一飜",
            "双リーチ　　二飜",
            "一発　　　　一飜",
            "門前自摸　　一飜",
            "平和　　　　一飜",
            "二盃口　　　三飜",
            "一盃口　　　一飜",
            "三色同順　　二飜",
            "三色同順　　一飜",
            "清一色　　　六飜",
            "清一色　　　五飜",
            "海底摸月　　一飜",
            "河底撈魚　　一飜",
            "ドラ",
            "役満",
            "飜",
            "満貫",
            "跳満",
            "倍満",
            "三倍満",
            "符",
            "ツモ",
            "ロン"};
}
inline constexpr std::array<std::string_view, kYakuNameCount> yakuNames = initYakuNames();

// The own concealed tiles with the winning tile, ascending.
PaiList concealedWithWinTile(const WinContext& ctx);
// Han of the yaku with name index 0-47 (kYakuman for a yakuman).
int yakuHan(int nameIndex);

// -1 the winning tile completes a triplet, 0 pair, closed or edge wait, 1 two-sided, 4 none.
int waitKind(int tile, const DecompColumn& column);
// 1, 11, 21 or 31: the suit of the lowest tile of the reading.
int suitBase(const DecompColumn& column);
// Whether the reading holds a triplet, pon or kan of a dragon or of the round or own wind.
bool hasYakuhai(const DecompColumn& column, const WinContext& ctx);
// 1 acceptable; -1 refused with resultKind 6 (furiten) or 2 (no yaku). Sets resultKind to 1 for
// a tsumo and 0 for a ron first. `column` is a completed sets-and-pair reading.
int hasYaku(const DecompColumn& column, const WinContext& ctx, int& resultKind);
// Han of one completed reading (kYakuman for any yakuman), with its flags set in `flags`
// (cleared here). Seven pairs and thirteen orphans pass an all-zero column.
int evaluateYaku(const DecompColumn& column, const WinContext& ctx, int handShape,
                 YakuFlags& flags);

struct YakuList {
    std::vector<int> ownYakuList;  // name indexes; 100 + n for n dora
    int yakuCount = 0;
};
YakuList listYaku(const YakuFlags& flags);

}  // namespace quillor
