#pragma once
// The server's valuation of a win, the one every player is paid by. It reads the hand the way
// players count it: of every reading, and of every group the winning tile can complete in it, the
// one worth most points, then most han, then most fu. Beside the client's valuation (scoring.h)
// it differs where the common rules do:
// - a ron tile that can complete a run or a triplet is read both ways, so a concealed triplet
//   counts where it makes 三暗刻 or 四暗刻, and a two-sided reading gives 平和 where it pays more;
// - the dragon triplets of 小三元 are also 役牌;
// - each dora indicator counts on its own, for melded tiles too;
// - seven pairs of terminals and honours are 混老頭 (never 混全帯幺九);
// - fu are rounded up to the next ten however many there are (122 is 130);
// - 天和 is the dealer's, 地和 a non-dealer's first draw, both only while nobody has called;
//   a ron before the own first draw is 人和 (listed under the table's name 地和), valued by the
//   rule options; a replacement tile is never 海底摸月;
// - a ron on the tile of an added kan scores 搶槓;
// - furiten bars a ron on seven pairs and thirteen orphans too.

#include "hand/rule_options.h"
#include "hand/scoring.h"

namespace quillor {

// What the table knows beyond the winner's own records.
struct TableFacts {
    bool anyCallBefore = false;  // a chi, pon or kan (a concealed one too) before the win
    bool robbedKan = false;      // the ron is on the tile of another player's added kan (搶槓)
};

struct OfficialWin : WinResult {
    int yakumanCount = 0;  // yakuman paid for (at most 1 unless the rules add them up)
    bool renhou = false;   // 人和 counted; flag 2 carries it
};

// The han of 人和 when the rules make it a mangan.
inline constexpr int kRenhouManganHan = 5;

// The win valued by the common rules: refused (resultKind 2) when incomplete or without yaku,
// 6 for furiten, with the false-win penalty; otherwise the best reading paid as payWin pays.
OfficialWin valueWin(const WinContext& ctx, const RuleOptions& rules = {},
                     const TableFacts& table = {});

// The han a yaku of the flag list is worth in `win` (kYakuman for a yakuman).
int officialYakuHan(const OfficialWin& win, const RuleOptions& rules, int flag);

}  // namespace quillor
