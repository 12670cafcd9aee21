// The end of a hand and of the game: announcement, result window, final standings.
#include <algorithm>

#include "game/model.h"
#include "game/result_text.h"
#include "game/table.h"
#include "game/table_view.h"
#include "hand/tiles.h"
#include "shell/client.h"

namespace quillor {
namespace {

// drawResult writes this over every zero score change, so a seat with no change fails both the
// below-zero test and the 1-to-99999 test that open hands.
constexpr int32_t kZeroChange = 1000000;

// How one result kind is announced: text is nullptr for wins, whose text comes from the yaku
// lines; box nullptr means no call box; picture and left go to showEndPicture.
struct EndOfHand {
    const char* text;  // nullptr: the yaku lines of a win
    const char* box;   // nullptr: no announcement
    const char* voice;
    bool ownCharacter;  // the voice of the winner or offender, else the neutral character
    const char* picture;
    int left;
};

// Kinds 0 and 1 are the wins, 2 and 6 chombo with a call box, and 5 chombo without one in the
// neutral voice. Kind 3 is a plain draw, 4 and 9 four kans, and 7 four riichi. The caller passes
// only 0 to 9, so default serves kind 8.
EndOfHand endOfHand(int kind) {
    const char* chombo = "チョンボ（ノーゲーム）";
    switch (kind) {
        case 0:
            return {nullptr, "pao", "ron", true, "image/newImg/game/end_ron.gif", 3310};
        case 1:
            return {nullptr, "zimo", "tumo", true, "image/newImg/game/end_zimo.gif", 3310};
        case 2:
        case 6:
            return {chombo, "zhahu", "chonbo", true, "image/newImg/game/end_zha.gif", 2450};
        case 5:
            return {chombo, nullptr, "chonbo", false, "image/newImg/game/end_zha.gif", 2450};
        case 3:
            return {"流局", nullptr, "end", false, "image/newImg/game/end_liu.gif", 3310};
        case 4:
        case 9:
            return {"四開槓（流局）", nullptr, "end", false, "image/newImg/game/end_liu.gif", 3310};
        case 7:
            return {
                "四家リーチ（流局）", nullptr, "end", false, "image/newImg/game/end_liu.gif", 3310};
        default:
            return {
                "四風連打（流局）", nullptr, "end", false, "image/newImg/game/end_liu.gif", 3310};
    }
}

// Zero entries are empty indicator slots and are dropped before the rest goes to doraList.
std::vector<int> doraTiles(const std::vector<int16_t>& indicators) {
    PaiList list;
    for (int16_t t : indicators)
        if (t != 0) list.push_back(t);
    return doraList(list);
}

}  // namespace

void GameTable::onRoundResult() {
    GameRecords& g = game_;
    view_.hideEndPicture();
    hideCursor();
    g.mustDiscard = false;
    view_.resetHandBaseLine();

    // Kind 10 is set by onPointsNotice and brings no text, so the last hand's text stays for the
    // window.
    if (g.resultKind != 10) resultText_.clear();
    hanFuText_.clear();
    g.popupShowing = true;
    g.lastResultKind = g.resultKind;

    const int kind = g.resultKind;
    const int s = seatOf(g.gameEvent.userId);
    // The winner's or offender's head number picks the voice. When the event's user has no seat it
    // falls back to 1, the character used for neutral voices.
    const int32_t head = s >= 0 ? g.headNo[s] : 1;
    if (kind >= 0 && kind <= 9) {
        const EndOfHand end = endOfHand(kind);
        if (kind <= 1) {
            // A ron can take the riichi discard itself; cancelReach withdraws that riichi.
            if (kind == 0) cancelReach();
            resultText_ = yakuLines(g);
            hanFuText_ = hanFuLine(g);
        } else {
            resultText_ = end.text;
        }
        if (end.box) showCallBox(end.box, g.gameEvent.userId);
        voice(end.voice, end.ownCharacter ? head : 1);
        view_.showEndPicture(end.picture, end.left);
        if (kind <= 1) {
            view_.showResultSticks("x" + std::to_string(g.reachSticks),
                                   "x" + std::to_string(g.honba));
            // The shown sticks belong to this result, so the count starts over at zero.
            g.reachSticks = 0;
        }
    }

    if (narrating()) say(narrator_.result());
    showActionButtons(0);
    if (!musicOff()) requestMusic(2);
    g.resultPending = true;
    helper_.clear();
    drawHelper();
}

// Undoes the riichi of the seat on turn only when it was declared with that seat's latest discard:
// reachPos 9 with riverCount 9 returns the stick, while riverCount 10 leaves it.
void GameTable::cancelReach() {
    GameRecords& g = game_;
    const int s = g.turn.seat;
    if (s < 0 || s >= kSeats) return;
    if (g.reachPos[s] > 0 && g.reachPos[s] == g.riverCount[s]) {
        g.reachPos[s] = 0;
        --g.reachSticks;
        view_.drawStickCounts();
        view_.drawReachMarks();
    }
}

void GameTable::drawResult() {
    GameRecords& g = game_;
    if (watchingOwnSeat_) {
        // The hand that was watched is over: from its result on the seat is played again.
        watchingOwnSeat_ = false;
        g.tableState = 1;
        g.tableMode = 1;
    }
    if (!watching()) g.tableState = 2;
    g.shownHand = {};
    // Watchers and a pending final standings get no next-hand countdown.
    if (!watching() && !g.finalPending) {
        view_.showNextCountdown("30:00");
        g.nextCountdown = true;
        // After the last hand no next one comes.
        if (g.gameOverFlag != 1 && narrating()) say(narrator_.countdown(Countdown::NextHand, 30));
    }
    view_.setResultText(resultText_);

    const int kind = g.resultKind;
    // finalPending with gameOverFlag 1 means the last hand ended the game, and with 0 that a
    // player left; any other flag takes the normal result path.
    const bool finalAfterLastHand = g.finalPending && g.gameOverFlag == 1;
    const bool finalAfterLeaving = g.finalPending && g.gameOverFlag == 0;
    if (finalAfterLastHand) {
        resultText_ = "ゲームが終了しました。\r\n";
    } else if (finalAfterLeaving) {
        resultText_ =
            (g.leaverSeat >= 0 && g.leaverSeat < kSeats ? g.userNameOf[g.leaverSeat] + "さん"
                                                        : std::string()) +
            "が退出したためゲームを終了します。\r\n";
    } else {
        view_.setResultLabels("", "");
        // Kind 10 shows the window of the hand before it.
        const int shownKind = kind == 10 ? g.lastResultKind : kind;
        if (kind == 2) {
            view_.hideResultSticks();
            view_.setResultLabels(resultText_, handValue(g));
            view_.showWinningTile("", 0);
            view_.showSmallResult(resultText_);
        } else if (kind >= 3 && kind <= 9) {
            view_.hideResultSticks();
            view_.setResultLabels(firstChars(resultText_, 4), "");
            view_.showSmallResult(resultText_);
        } else if (kind == 11) {
            view_.showWinningTile("", g.gameOverFlag == 0 ? 0 : g.turn.tile);
            view_.hideEndPicture();
            view_.showSmallResult(resultText_);
        } else if (shownKind <= 1) {
            view_.showWinningTile(shownKind == 0 ? "ロン" : "ツモ", g.turn.tile);
            view_.showLargeResult();
        } else {
            view_.showSmallResult(resultText_);
        }
        if (kind == 10) view_.hideEndPicture();
        if (kind <= 1 || kind >= 10) view_.setResultLabels(hanFuText_, handValue(g));
        view_.showResultDora(doraTiles(g.doraInd), doraTiles(g.uraInd));
        view_.hideTimeLeft();
    }

    g.watchHandHidden = g.handHidden;
    g.handHidden.fill(0);
    for (int32_t& change : g.scoreChange)
        if (change == 0) change = kZeroChange;
    view_.drawPanels();

    const int openKind = kind == 10 ? g.lastResultKind : kind;
    // Whose hand is opened: for kinds 2 and 4, the seats that lost points; for 5 to 9, every seat;
    // for wins and draws (also as the kind before a 10), the seats that gained 1 to 99999. A
    // change of 8000 opens, but -8000 or a replaced zero does not.
    for (int p = 0; p < kSeats; ++p) {
        const int seat = g.posSeat[p];
        const int32_t change = g.scoreChange[seat];
        bool open = false;
        if (kind == 2 || kind == 4)
            open = change < 0;
        else if (kind >= 5 && kind <= 9)
            open = true;
        else if (kind <= 1 || kind == 3 || (kind == 10 && (openKind <= 1 || openKind == 3)))
            open = change > 0 && change < 100000;
        if (open) view_.drawHand(seat);
    }
    // The drawn tile stays visible only when the last hand was a tsumo.
    if (openKind == 1 && kind != 11)
        view_.drawDrawnTile();
    else
        view_.hideDrawnTiles();

    showActionButtons(3);
    view_.setOptionPictures(OptionSwitch::TableView, "image/newImg/game/t_off_on.gif",
                            "image/newImg/game/t_on_off.gif");
    view_.showTableSwitch();
    // Slot 0 goes back to 0 to match the pictures just shown, so the next click on button 0 hides
    // the windows.
    g.tableOptions[0] = 0;
    // The next-hand button is only for players and only for hand results below 10.
    if (g.resultKind < 10 && !watching()) view_.showNextGameButton();
    view_.hideOptionMenu();

    // The game-over text set above replaces what the branches drew; after a leaver, the tile, dora
    // and labels are cleared as well.
    if (finalAfterLastHand || finalAfterLeaving) {
        view_.setResultText(resultText_);
        view_.hideResultPlayerPlate();
        if (finalAfterLeaving) {
            view_.showWinningTile("", 0);
            view_.showResultDora({}, {});
            view_.setResultLabels("", "");
        }
        view_.showSmallResult(resultText_);
    }
}

void GameTable::onPointsNotice() {
    game_.resultKind = 10;
    // The count to the standings starts here, whatever the last result window left in it: a
    // player may leave mid-hand, long after that window, or just as the next hand is dealt.
    nextTicks_ = 0;
    view_.hideNextGameButton();
    if (!musicOff()) requestMusic(2);
}

}  // namespace quillor
