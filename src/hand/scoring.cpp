/*
 * Turns a finished hand into a score. evaluateWin judges the shape, keeps only readings that hold
 * a yaku, picks the one with the most han and computes its fu. payWin then maps han and fu to a
 * Payment and label, and settleWin moves points between seats, adding honba and riichi sticks. A
 * hand with no acceptable reading is charged the penalty of payChombo instead. Scores in the
 * result start as a copy of the context's and change only in these payment steps.
 */
#include "hand/scoring.h"

#include <algorithm>

namespace quillor {
namespace {

// Rounds up to the next 100: 960 becomes 1000, and 1000 stays 1000.
int roundUp100(long long v) {
    return static_cast<int>((v + 99) / 100 * 100);
}

// The dealer is the seat whose wind is 1; seat 0 is assumed when no seat has it.
int dealerSeat(const WinContext& ctx) {
    for (int s = 0; s < 4; ++s)
        if (ctx.seatWind[s] == 1) return s;
    return 0;
}

bool validSeat(int s) {
    return s >= 0 && s < 4;
}

// Example: a non-dealer mangan has base 2000, so a ron pays 8000, and a tsumo takes 2000 from each
// non-dealer and 4000 from the dealer. A dealer mangan gives a 12000 ron or 4000 from each seat.
// An unknown label pays nothing.
Payment limitPayment(int label, bool dealerWins) {
    // Non-dealer ron, dealer's tsumo share when a non-dealer wins; everything else follows.
    int base = 0;
    switch (label) {
        case kLabelMangan:
            base = 2000;
            break;
        case kLabelHaneman:
            base = 3000;
            break;
        case kLabelBaiman:
            base = 4000;
            break;
        case kLabelSanbaiman:
            base = 6000;
            break;
        case kLabelYakuman:
            base = 8000;
            break;
        default:
            return {};
    }
    if (dealerWins) return {base * 6, base * 2, base * 2};
    return {base * 4, base, base * 2};
}

// Only the han count picks the limit: 6-7 han haneman, 8-10 baiman, 11 and more sanbaiman. Yakuman
// never reach this function.
int limitLabel(int han) {
    if (han >= 11) return kLabelSanbaiman;
    if (han >= 8) return kLabelBaiman;
    if (han >= 6) return kLabelHaneman;
    return kLabelMangan;  // 3-5 han; also the rare 1-2 han hand above the basic-points cap
}

// A ron moves p.ron from the discarder to the winner; a tsumo takes each other seat's share. Honba
// go into score but not scoreChange: 300 per honba from the discarder on a ron, 100 from each
// payer on a tsumo. Nothing moves when the winner or discarder seat is out of range.
void applyPayment(const Payment& p, const WinContext& ctx, WinResult& r) {
    const int winner = ctx.mySeat();
    const int dealer = dealerSeat(ctx);
    if (!validSeat(winner)) return;
    if (!ctx.ownTurn()) {
        const int from = ctx.turn.seat;
        if (!validSeat(from)) return;
        r.scoreChange[winner] += p.ron;
        r.scoreChange[from] -= p.ron;
        r.score[winner] += p.ron + 300 * ctx.honba;
        r.score[from] -= p.ron + 300 * ctx.honba;
        return;
    }
    int total = 0;
    for (int s = 0; s < 4; ++s) {
        if (s == winner) continue;
        const int share = s == dealer ? p.dealer : p.nonDealer;
        r.scoreChange[s] -= share;
        r.score[s] -= share + 100 * ctx.honba;
        total += share;
    }
    r.scoreChange[winner] += total;
    r.score[winner] += total + 300 * ctx.honba;
}

}  // namespace

// Starts from 20 base fu and adds fu for the pair, triplets, kans, wait, a concealed ron and a
// tsumo, then rounds the total.
int calcFu(const DecompColumn& col, const WinContext& ctx, int handShape) {
    if (handShape == kShapeSevenPairs) return 25;
    const bool tsumo = ctx.ownTurn();
    const int winTile = ctx.turn.tile;
    const int roundWindTile = ctx.roundWind * 2 + 31;
    const int ownWindTile = ctx.myWind * 2 + 31;
    const int pair = col[kRowPair];
    // waitKind gives -1 when the win tile completes a triplet, 0 for a pair wait or a closed or
    // edge wait, 1 for a two-sided wait and 4 otherwise.
    const int wait = waitKind(winTile, col);
    // Terminals and honours double a group's fu: a concealed simple triplet is worth 4, a
    // concealed terminal triplet 8.
    auto byTile = [](int tile, int simple) { return isYaochu(tile) ? simple * 2 : simple; };

    int fu = 20;
    if (pair == 41 || pair == 43 || pair == 45 || pair == ownWindTile || pair == roundWindTile)
        fu += 2;
    for (int r = kRowTriplet; r < kRowTriplet + 4; ++r) {
        const int t = col[r];
        if (t == 0) continue;
        // A triplet completed by the ron tile counts as open.
        const bool openedByRon = !tsumo && wait == -1 && t == winTile;
        fu += byTile(t, openedByRon ? 2 : 4);
    }
    for (int i = 0; i < std::clamp(ctx.ponCount, 0, 4); ++i)
        fu += byTile(ctx.ponTile[i], 2);
    for (int i = 0; i < std::clamp(ctx.kanCount, 0, 4); ++i) {
        // A kan whose source is the own seat counts as concealed: 16 fu, or 32 for a terminal or
        // honour. Any other kan is worth 8 or 16.
        const bool concealed = ctx.meldFrom[i][2] == ctx.mySeat();
        fu += byTile(ctx.kanTile[i], concealed ? 16 : 8);
    }
    // Wait kind 0 covers both a pair wait and a closed or edge wait, and each is worth 2 fu.
    if (wait == 0) fu += 2;
    const bool open = ctx.chiCount > 0 || ctx.ponCount > 0 || ctx.myMinkanCount > 0;
    // A concealed kan does not open the hand, so only chi, pon and open kan take away the 10 fu of
    // a concealed ron.
    if (!open && !tsumo) fu += 10;
    if (tsumo) {
        int runs = ctx.chiCount;
        for (int r = kRowRun; r < kRowRun + 4; ++r)
            runs += col[r] != 0;
        const bool plainPair = !(pair == 41 || pair == 43 || pair == 45 || pair == ownWindTile ||
                                 pair == roundWindTile);
        // A tsumo earns 2 fu unless the hand has a two-sided wait, four runs (chi included) and a
        // pair that scores no fu.
        if (!(wait == 1 && runs == 4 && plainPair)) fu += 2;
    }
    // An open hand with nothing beyond the base gets 30. Totals of 22-29 become 30, 32 becomes 40,
    // and from 120 on the total is returned unrounded.
    if (fu == 20) return open ? 30 : 20;
    if (fu < 30) return 30;
    if (fu < 120) return (fu + 9) / 10 * 10;
    return fu;
}

// b is the basic points, fu x 2^(han + 2). Example with 3 han and 30 fu: b = 960, so a non-dealer
// ron is 3900, and a tsumo takes 1000 from each non-dealer and 2000 from the dealer. A dealer ron
// is 5800.
Payment payNormal(int han, int fu, bool dealerWins) {
    if (han < 1 || han > 4) return {};
    const long long b = static_cast<long long>(fu) << (han + 2);
    if (dealerWins) return {roundUp100(b * 6), roundUp100(b * 2), roundUp100(b * 2)};
    return {roundUp100(b * 4), roundUp100(b), roundUp100(b * 2)};
}

Payment handPayment(int han, int fu, bool dealerWins, int& label) {
    if (han >= kYakuman) {
        label = kLabelYakuman;
        return limitPayment(label, dealerWins);
    }
    // Five han and more are a limit at any fu; below that the basic points decide.
    const long long basic = han >= 5 ? 2001 : static_cast<long long>(fu) << (han + 2);
    if (basic <= 2000) {
        label = kLabelNone;
        return payNormal(han, fu, dealerWins);
    }
    label = limitLabel(han);
    return limitPayment(label, dealerWins);
}

bool isDealer(const WinContext& ctx) {
    return dealerSeat(ctx) == ctx.mySeat();
}

// handPayment sets label before settleWin reads it.
void payWin(int han, int fu, const WinContext& ctx, WinResult& r) {
    int label = 0;
    const Payment p = handPayment(han, fu, isDealer(ctx), label);
    settleWin(p, label, ctx, r);
}

void settleWin(const Payment& p, int label, const WinContext& ctx, WinResult& r) {
    r.label = label;
    applyPayment(p, ctx, r);

    // The winner takes every riichi stick on the table. The discarder's own stick is the exception
    // when the ron came on its declaration tile, which is recognised by its river count equalling
    // its riichi position.
    int sticks = ctx.reachSticks;
    const int from = ctx.turn.seat;
    if (!ctx.ownTurn() && validSeat(from) && ctx.reachPos[from] > 0 &&
        ctx.riverCount[from] == ctx.reachPos[from]) {
        r.score[from] += 1000;  // the declaration was won on: its stick goes back
        --sticks;
    }
    // Keeps a count of zero sticks from going negative after the stick is returned.
    sticks = std::max(sticks, 0);
    const int winner = ctx.mySeat();
    if (validSeat(winner)) {
        r.score[winner] += sticks * 1000;
        r.scoreChange[winner] += sticks * 1000;
    }
    // The label is listed after the yaku and dora even when no limit applies.
    r.ownYakuList.push_back(r.label);
    ++r.yakuCount;
}

// A dealer winner pays 4000 to each other seat (12000 in all). A non-dealer pays 4000 to the
// dealer and 2000 to each other seat (8000). scoreChange is overwritten rather than added to.
void payChombo(const WinContext& ctx, WinResult& r) {
    const int winner = ctx.mySeat();
    if (!validSeat(winner)) return;
    const int dealer = dealerSeat(ctx);
    const bool dealerWins = dealer == winner;
    for (int s = 0; s < 4; ++s) {
        int change;
        if (s == winner)
            change = dealerWins ? -12000 : -8000;
        else
            change = (dealerWins || s == dealer) ? 4000 : 2000;
        r.scoreChange[s] = change;
        r.score[s] += change;
    }
}

// Copies the scores and actions, then judges the concealed tiles with the win tile. Seven pairs
// and thirteen orphans are valued on an all-zero column; any other shape has each completed
// reading checked for a yaku, and the highest-han reading is taken.
WinResult evaluateWin(const WinContext& ctx) {
    WinResult r;
    r.score = ctx.score;
    r.myActions = ctx.myActions;
    r.myActions.push_back(kActionWin);
    const bool tsumo = ctx.ownTurn();

    const HandJudgement judged = judgeHand(concealedWithWinTile(ctx));
    r.handShape = judged.handShape;
    r.resultKind = tsumo ? 1 : 0;

    int han = 0;
    if (r.handShape == kShapeSevenPairs || r.handShape == kShapeThirteenOrphans) {
        const DecompColumn zero{};
        han = evaluateYaku(zero, ctx, r.handShape, r.yakuFlags);
        // A yakuman fixes fu at 150, so fu are computed only for lower hands.
        r.resultFu = han >= kYakuman ? 150 : calcFu(zero, ctx, r.handShape);
    } else {
        // Only a hand judged as sets has readings. Any other shape leaves the list empty and falls
        // through to refusal.
        const std::vector<DecompColumn> concealed = r.handShape == kShapeSets
                                                        ? splitDecompositions(judged.decompList)
                                                        : std::vector<DecompColumn>{};
        const MeldFacts melds = ctx.melds();
        bool accepted = false;
        int kind = r.resultKind;
        for (const DecompColumn& c : concealed) {
            DecompColumn col = c;
            // completeDecomposition adds the open melds from ctx to the concealed reading before
            // the yaku test.
            completeDecomposition(col, melds);
            if (hasYaku(col, ctx, kind) > 0) {
                accepted = true;
                break;
            }
        }
        if (!accepted) {
            // kind holds what hasYaku reported for the last reading tried, or the ron/tsumo kind
            // when there was no reading. A 6 stays furiten; anything else becomes 2.
            r.resultKind = kind == 6 ? 6 : 2;
            r.resultHan = 0;
            r.resultFu = 0;
            r.yakuCount = 0;
            payChombo(ctx, r);
            return r;
        }
        // The first reading with the most han wins; fu do not take part in the choice.
        int best = -1;
        YakuFlags flags{};
        // Only a strictly greater han replaces the best, so ties keep the earliest reading. Flags
        // are copied only for the reading that is chosen.
        for (size_t j = 0; j < concealed.size(); ++j) {
            DecompColumn col = concealed[j];
            completeDecomposition(col, melds);
            const int h = evaluateYaku(col, ctx, r.handShape, flags);
            if (h > best) {
                best = h;
                r.bestReading = static_cast<int>(j);
                r.yakuFlags = flags;
            }
        }
        han = best;
        // calcFu gets the reading without its open melds, which it reads from ctx instead.
        r.resultFu = han >= kYakuman ? 150 : calcFu(concealed[r.bestReading], ctx, r.handShape);
    }
    r.resultHan = han;
    const YakuList list = listYaku(r.yakuFlags);
    r.ownYakuList = list.ownYakuList;
    r.yakuCount = list.yakuCount;
    payWin(han, r.resultFu, ctx, r);
    return r;
}

}  // namespace quillor
