// The table's two one-second timers: time limits and their automatic actions, the announcement
// box, the music loop, and the next-game and final-standings countdowns.
#include <cstdio>

#include "game/table.h"
#include "game/table_view.h"
#include "game/win_facts.h"
#include "protocol/build.h"
#include "shell/client.h"
#include "shell/platform.h"

namespace quillor {
namespace {

// How long the final standings stay before the table gives way to the lobby, and when a
// countdown is said once more.
constexpr int kStandingsSeconds = 180;
constexpr int kReminderSeconds = 10;

}  // namespace

// Runs once per tick of the first timer, in fixed order: announcement, music, discard frame,
// next-hand countdown, standings, then the own action limit; reaching the standings ends the tick
// before the action limit counts.
void GameTable::expireTick() {
    GameRecords& g = game_;
    platform_.letEventsRun();

    // popupTicks_ counts ticks while the box shows: with no result waiting it is hidden on the
    // second tick (count 1); with a result waiting the result is drawn on the fourth (count 3).
    if (g.popupShowing) {
        if (popupTicks_ > 0 && !g.resultPending) {
            view_.hideAnnouncement();
            g.popupShowing = false;
        } else if (g.resultPending && popupTicks_ > 2) {
            showResultNow();
        }
        ++popupTicks_;
    } else {
        popupTicks_ = 0;
    }

    // Silence needs no restarting.
    if (view_.musicStopped() && !musicOff() && g.bgmTune != 2) requestMusic(g.bgmTune);

    if (g.gameOverFlag != 1) {
        if (g.blinkLastDiscard || lastDiscardFrameVisible_) {
            // Toggles the frame each tick while blinking; once blinking stops with the frame up
            // this yields false, hides it once, and both conditions stay false after.
            lastDiscardFrameVisible_ = g.blinkLastDiscard && !lastDiscardFrameVisible_;
            view_.setLastDiscardFrameVisible(lastDiscardFrameVisible_);
        }
    }

    const bool gameOver = g.resultKind == 10;
    // Tick 1 shows 29, tick 20 shows 10 and speaks the reminder, tick 30 hides the text and starts
    // the next game if still pending, tick 31 ends the countdown; at game end the text hides at
    // once and the standings are queued after tick 8.
    if (g.nextCountdown) {
        ++nextTicks_;
        if (nextTicks_ > 29 || gameOver) {
            view_.hideNextCountdown();
        } else {
            char text[16];
            std::snprintf(text, sizeof text, "%02d:00", 30 - nextTicks_);
            view_.showNextCountdown(text);
            if (30 - nextTicks_ == kReminderSeconds && g.actionPending && g.gameOverFlag != 1 &&
                narrating())
                say(narrator_.countdown(Countdown::NextHand, kReminderSeconds));
        }
        if (nextTicks_ == 30 && !gameOver && g.actionPending) {
            nextGame();
            g.actionPending = false;
            view_.hideTimeLeft();
            g.actionTicks = 0;
        }
        if (nextTicks_ > 30) {
            view_.hideNextCountdown();
            g.nextCountdown = false;
        }
        if (gameOver && nextTicks_ > 7) {
            g.finalPending = true;
            g.nextCountdown = false;
        }
    } else if (gameOver) {
        if (++nextTicks_ == 8) g.finalPending = true;
    } else {
        nextTicks_ = 0;
    }

    if (g.finalPending) {
        // The standings appear on the second tick after they are queued; showFinalStandings clears
        // the flag and this counter.
        if (++finalTicks_ == 2) {
            showFinalStandings();
            return;
        }
    }

    if (watching() || !g.actionPending || g.tableState == 2 || g.resultKind >= 10) return;
    ++g.actionTicks;
    // Own riichi, with no kan choice open and no option at index 3 (the win slot in CallOptions),
    // gets a shorter limit: ticks 1-4 show 4 down to 1, and tick 6 discards the drawn tile (slot
    // 13).
    if (g.reachPos[ownSeat()] >= 1 && !g.kanSelecting && !g.callOptions[3]) {
        if (g.actionTicks < 5) view_.showTimeLeft(1, 5 - g.actionTicks);
        if (g.actionTicks == 6) {
            if (g.mustDiscard) {
                g.turn.sendTile = g.turn.tile;
                sendDiscard(13);
            }
            g.actionPending = false;
            showActionButtons(0);
            gActionDone_ = true;
            view_.hideUnderlines();
        }
        return;
    }
    // Otherwise ticks 1-9 show 9 down to 1, tick 7 (3 shown) speaks the warning, and tick 11 lets
    // timeOut act.
    if (g.actionTicks >= 1 && g.actionTicks <= 9) view_.showTimeLeft(1, 10 - g.actionTicks);
    if (g.actionTicks == 7 && narrating()) say(narrator_.timeRunningOut(3));
    if (g.actionTicks == 11) timeOut();
}

void GameTable::showResultNow() {
    GameRecords& g = game_;
    view_.hideAnnouncement();
    g.popupShowing = false;
    g.resultPending = false;
    view_.hideEndPicture();
    drawResult();
}

void GameTable::showFinalStandings() {
    GameRecords& g = game_;
    g.finalPending = true;
    view_.setResultText("");
    view_.setResultLabels("", "");
    view_.hideResultSticks();
    // resultKind 11 stops the action limit in expireTick and starts the lobby countdown in
    // selectTick.
    g.resultKind = 11;
    drawResult();
    showActionButtons(4);
    if (narrating()) say(narrator_.standings(kStandingsSeconds));
    g.finalPending = false;
    finalTicks_ = 0;
}

void GameTable::timeOut() {
    GameRecords& g = game_;
    const int own = ownSeat();
    const auto& hand = g.hand[own];
    view_.hideTimeLeft();
    g.actionTicks = 0;

    // Slot 13, the drawn tile, goes on the own turn; off turn the last counted slot is taken, and
    // an empty hand gives slot -1 and tile 0.
    int slot = 13;
    if (g.turn.seat == own) {
        g.turn.sendTile = g.turn.tile;
    } else {
        slot = myHandCount(g) - 1;
        g.turn.sendTile = slot >= 0 ? hand[slot] : 0;
    }
    // In riichi the drawn tile goes whatever the cursor points at.
    if (slotVisible(nowLocation_) && !(g.inReach[own] && g.turn.seat == own)) {
        slot = nowLocation_;
        g.turn.sendTile = slot == 13 ? g.turn.tile : hand[slot];
    }

    // Only one action is taken, in this order: the first non-empty chi variant, the first kan
    // option held, a pass on another seat's tile, or a discard.
    if (g.chiSelecting) {
        for (int v = 0; v < 3; ++v) {
            if (g.chiOptions[v] == 0) continue;
            g.turn.sendTile = g.chiOptions[v];
            send(kChiRequest);
            break;
        }
        g.chiSelecting = false;
    } else if (g.kanSelecting) {
        // A kan option matches a held tile when it is its concealed code t or added code t + 200.
        const auto matches = [&](int16_t option, int16_t tile) {
            return tile != 0 && (option == tile || option == tile + 200);
        };
        bool sent = false;
        for (int i = 0; i < 4 && !sent; ++i) {
            const int16_t o = g.kanOptions[i];
            if (o == 0) continue;
            if (g.turn.seat == own && matches(o, g.turn.tile)) {
                sendKanOf(o);
                sent = true;
            }
            for (int k = 0; k < kHandSlots && !sent; ++k) {
                if (matches(o, hand[k])) {
                    sendKanOf(o);
                    sent = true;
                }
            }
        }
        g.kanSelecting = false;
    } else if (g.callButtonCount > 0 && g.turn.seat != own) {
        doPass();
    } else if (g.mustDiscard && g.turn.sendTile != 0) {
        sendDiscard(slot);
    }
    g.actionPending = false;
    showActionButtons(0);
    gActionDone_ = true;
    view_.hideUnderlines();
}

// Runs on the second timer. Before the standings it moves the chi or kan mark one option per tick;
// chi variants with no run pass a tick unmarked, kan slots are all marked in turn.
void GameTable::selectTick() {
    GameRecords& g = game_;
    if (g.resultKind <= 10) {
        if (watching() || !g.actionPending || g.tableState == 2 || g.resultKind >= 10) return;
        if (ownInReachWithoutChoice()) return;
        if (g.chiSelecting) {
            if (selectTicks_ > 2) selectTicks_ = 0;
            if (g.chiOptions[selectTicks_] != 0) {
                markChi(selectTicks_);
                g.chiChoice = static_cast<int16_t>(selectTicks_);
            }
            ++selectTicks_;
        } else if (g.kanSelecting) {
            if (selectTicks_ > 3) selectTicks_ = 0;
            markKan(selectTicks_);
            ++selectTicks_;
        }
        return;
    }
    if (g.resultKind != 11) return;
    // Tick 1 shows 179 as "2:59", 10 left speaks the reminder, and tick 180 sends the leave
    // request and waits for it to go out before the table is left.
    ++standingsTicks_;
    if (standingsTicks_ < kStandingsSeconds) {
        const int left = kStandingsSeconds - standingsTicks_;
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", left / 60, left % 60);
        view_.showNextCountdown(text);
        if (left == kReminderSeconds && narrating())
            say(narrator_.countdown(Countdown::Lobby, kReminderSeconds));
    } else if (standingsTicks_ == kStandingsSeconds) {
        send(kLeaveTableTimeoutRequest);
        waitUntilSent();
        leaveTable();
    }
}

}  // namespace quillor
