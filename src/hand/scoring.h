#pragma once
// Valuing the own win: the best reading, fu, han, limit and the score change of every seat.

#include <array>
#include <vector>

#include "hand/yaku.h"

namespace quillor {

struct WinResult {
    int handShape = kShapeNone;
    int resultKind = 0;  // 0 ron, 1 tsumo, 2 refused for lack of yaku, 6 refused for furiten
    int resultHan = 0;   // kYakuman for any yakuman, 0 when refused
    int resultFu = 0;    // 150 for a yakuman, 25 for seven pairs, 0 when refused
    YakuFlags yakuFlags{};
    std::vector<int> ownYakuList;  // yaku, dora (100 + n) and the limit label
    int yakuCount = 0;
    int label = 0;         // kLabel*; 0 when refused
    int bestReading = -1;  // column of the chosen reading; -1 for seven pairs and orphans
    std::array<int, 4> scoreChange{};  // by seat, honba excluded
    std::array<int, 4> score{};        // by seat, the new scores
    PaiList myActions;                 // the own actions with the win appended

    bool valid() const { return resultKind == 0 || resultKind == 1; }
};

// What each payer owes before honba: a ron discarder pays `ron`; on a tsumo a non-dealer pays
// `nonDealer` and the dealer `dealer` (equal when the winner is the dealer).
struct Payment {
    int ron = 0;
    int nonDealer = 0;
    int dealer = 0;
};

WinResult evaluateWin(const WinContext& ctx);
// Fu of a concealed reading (open melds are taken from ctx); seven pairs pass an all-zero column.
int calcFu(const DecompColumn& concealedColumn, const WinContext& ctx, int handShape);
// Label and payments of a valid win of `han` (kYakuman for a yakuman) and `fu`; writes label,
// scoreChange, score, appends the label to ownYakuList and counts it.
void payWin(int han, int fu, const WinContext& ctx, WinResult& result);
// The payments of a valid win, the riichi sticks and the label byte, as payWin settles them.
void settleWin(const Payment& p, int label, const WinContext& ctx, WinResult& result);
// Whether the own player is the dealer.
bool isDealer(const WinContext& ctx);
// What each payer owes for a valid win of `han` (kYakuman for a yakuman) and `fu`, with its label.
Payment handPayment(int han, int fu, bool dealerWins, int& label);
// Payments below the limits, by fu x 2^(han + 2); all zero outside 1-4 han.
Payment payNormal(int han, int fu, bool dealerWins);
// The penalty of a refused win.
void payChombo(const WinContext& ctx, WinResult& result);

}  // namespace quillor
