// The own player's buttons, tiles, keys, leaving the table and closing its window.
#include <algorithm>

#include "game/model.h"
#include "game/sound.h"
#include "game/table.h"
#include "game/table_view.h"
#include "game/win_facts.h"
#include "protocol/build.h"
#include "shell/client.h"
#include "shell/platform.h"

namespace quillor {
namespace {

// The action buttons stand in one column, each shown button kButtonStep lower than the one before,
// in the view's coordinates.
constexpr int kActionX = 5600;
constexpr int kActionY = 4460;
constexpr int kButtonStep = 300;
// Picture of button 1 while it asks for the next hand.
constexpr int kNextPicture = 14;

// Put into the emptied table chat when the table is left or the window closes.
const char* const kGameStartsLine = "ゲーム始めまーす！";

}  // namespace

bool GameTable::ownInReachWithoutChoice() const {
    // A declared riichi with no kan choice open and no win offered.
    return game_.reachPos[ownSeat()] >= 1 && !game_.kanSelecting && !game_.callOptions[3];
}

void GameTable::showActionButtons(int situation) {
    GameRecords& g = game_;
    // Watchers keep the view's buttons as they are. actionPending is cleared unless a chi or kan
    // choice is open, so each case below sets it again.
    g.callButtonCount = 0;
    if (!watching()) {
        view_.clearActionButtons();
        buttonShown_.fill(false);
    }
    if (!g.chiSelecting && !g.kanSelecting) g.actionPending = false;

    const auto show = [&](int index, int picture, int x, int y) {
        view_.showActionButton(index, picture, x, y);
        buttonShown_[static_cast<std::size_t>(index)] = true;
    };
    const int own = ownSeat();
    switch (situation) {
        // Situation 0 shows nothing and only arms the buttons again while a discard is still due.
        case 0:
            if (g.actionTicks == 0 && g.mustDiscard) g.actionPending = true;
            break;
        case 1: {
            if (watching()) break;
            g.actionPending = true;
            // On the own turn button 4 means tsumo (picture 4); on another's discard it means ron
            // (picture 7). A kan or win offered on the own turn still leaves the discard due.
            const bool ownTurn = g.turn.seat == own;
            int n = 0;
            for (int b = 1; b <= 4; ++b) {
                if (!g.callOptions[b - 1]) continue;
                ++n;
                // n counts the buttons shown so far, so with chi and win offered chi sits at 4760
                // and win at 5060.
                show(b, b == 4 && !ownTurn ? 7 : b, kActionX, kActionY + n * kButtonStep);
                if (ownTurn && b >= 3) {
                    ownTurnOptions_ = true;
                    g.mustDiscard = true;
                }
            }
            if (n > 0) {
                g.actionTicks = 0;
                g.callButtonCount = static_cast<int16_t>(n);
            }
            // The riichi button needs no riichi yet, only concealed kans among the melds and more
            // than 1000 points. It goes below the calls.
            if (g.reachPos[own] == 0 && g.meldCount[own] == g.myAnkanCount && g.score[own] > 1000)
                show(5, reachPicture(), kActionX, kActionY + (n + 1) * kButtonStep);
            break;
        }
        case 2: {
            if (watching()) break;
            ownTurnOptions_ = false;
            int n = 0;
            for (int b = 1; b <= 4; ++b) {
                if (!g.callOptions[b - 1]) continue;
                ++n;
                show(b, b == 4 ? 7 : b, kActionX, kActionY + n * kButtonStep);
                g.actionTicks = 0;
                g.actionPending = true;
            }
            // The pass button, 6, appears only under at least one call button.
            if (n > 0) show(6, 6, kActionX, kActionY + (n + 1) * kButtonStep);
            g.callButtonCount = static_cast<int16_t>(n);
            break;
        }
        case 3:
            if (watching()) break;
            g.actionPending = true;
            // The next-hand button only while a result is on screen (tableState 2), resultKind is
            // below 10 and the game is not over.
            if (g.tableState == 2 && g.resultKind < 10 && g.gameOverFlag != 1)
                show(1, kNextPicture, kActionX, kActionY + kButtonStep);
            break;
        case 4:
        case 5:
            if (situation == 4 && watching()) break;
            // A player back at the own seat leaves the game only as a player does.
            if (situation == 5 && watchingOwnSeat_) break;
            // Button 0, the leave button, stands left of the column.
            show(0, 10, kActionX - 360, kActionY);
            g.actionPending = true;
            break;
        default:
            break;
    }
    if (situation == 1 || situation == 2) sayOffered();
}

void GameTable::imgActionClick(int index) {
    GameRecords& g = game_;
    if (index < 0 || index > 6) return;
    platform_.letEventsRun();
    // Any click ends an open chi or kan choice.
    if (g.chiSelecting || g.kanSelecting) view_.hideUnderlines();
    g.chiSelecting = g.kanSelecting = false;
    view_.hideTimeLeft();
    // A watcher may press only button 0, and not while back at the own seat; a player needs
    // actionPending.
    if (watching() ? index != 0 || watchingOwnSeat_ : !g.actionPending) return;

    switch (index) {
        case 0:
            // Leaving happens for a watcher, after the game's end (resultKind above 9) or when
            // gameOverFlag is set; during a result the press only arms the buttons again.
            if (watching() || g.resultKind > 9 || g.gameOverFlag > 0)
                leaveTable();
            else if (g.tableState == 2)
                g.actionPending = true;
            gActionDone_ = true;
            return;
        case 1:
            if (!buttonShown(1)) return;
            // Button 1 is chi during play and the next-hand button during a result; after the game
            // is over it does nothing.
            if (g.tableState < 2) {
                doChi();
            } else if (g.tableState == 2 && g.gameOverFlag != 1) {
                nextGame();
                g.actionPending = false;
                view_.setPressedPicture(1, "image/b_nextS.gif");
                gActionDone_ = true;
                return;
            } else {
                return;
            }
            break;
        case 5:
            // Riichi only flips its switch: the other buttons stay enabled and nothing is sent.
            if (buttonShown(5) && g.tableState < 2) toggleReach();
            return;
        default:
            if (!buttonShown(index) || g.tableState >= 2) return;
            if (index == 2) doPon();
            if (index == 3) doKan();
            if (index == 4) doWin();
            if (index == 6) doPass();
            break;
    }
    pressButton(index);
    gActionDone_ = true;
}

void GameTable::pressButton(int index) {
    if (!watching()) view_.disableActionButtons();
    // Pass goes back to situation 0, which clears every button; any other press only hides the
    // pass button.
    if (index == 6) {
        showActionButtons(0);
    } else {
        view_.hideActionButton(6);
        buttonShown_[6] = false;
    }
    // A win on another's discard uses the ron picture, 7, as its button did.
    const bool ron = index == 4 && game_.turn.seat != ownSeat();
    view_.setPressedPicture(index, "image/action" + std::to_string(ron ? 7 : index) + "S.gif");
}

void GameTable::doChi() {
    GameRecords& g = game_;
    g.chiSelecting = false;
    g.actionPending = false;
    // Each non-zero entry of chiOptions is one chi variant, and its value is the tile sent for it.
    // A single variant goes out at once; several open a choice that starts on the first one.
    const int variants = static_cast<int>(
        std::count_if(g.chiOptions.begin(), g.chiOptions.end(), [](int16_t t) { return t; }));
    const auto first =
        std::find_if(g.chiOptions.begin(), g.chiOptions.end(), [](int16_t t) { return t != 0; });
    if (first == g.chiOptions.end()) return;
    g.turn.sendTile = *first;
    if (variants < 2) {
        send(kChiRequest);
        return;
    }
    const int v = static_cast<int>(first - g.chiOptions.begin());
    g.chiSelecting = true;
    markChi(v);
    g.chiChoice = static_cast<int16_t>(v);
    selectTicks_ = v + 1;  // the next tick marks the next variant
    g.actionPending = true;
    g.actionTicks = 0;
}

void GameTable::markChi(int variant) {
    GameRecords& g = game_;
    if (variant < 0 || variant > 2 || g.chiOptions[variant] == 0) return;
    view_.hideUnderlines();
    // The first copy in the hand of each of the variant's two own tiles is underlined, and the
    // cursor goes to the first.
    const auto& hand = g.hand[ownSeat()];
    for (int i = 0; i < 2; ++i) {
        const auto found = std::find(hand.begin(), hand.end(), g.chiPair[variant][i]);
        if (found == hand.end()) continue;
        const int k = static_cast<int>(found - hand.begin());
        view_.underlineSlot(k);
        if (i == 0) moveCursor(k);
    }
}

void GameTable::doPon() {
    game_.actionPending = false;
    send(kPonRequest);
}

void GameTable::sendKanOf(int16_t option) {
    // Options carry their kind in the hundreds: 205 is an added kan of tile 5, 105 an open kan, 5
    // a concealed kan.
    if (option > 200) {
        game_.turn.sendTile = static_cast<int16_t>(option - 200);
        send(kKanRequestAdded);
    } else if (option > 100) {
        game_.turn.sendTile = static_cast<int16_t>(option - 100);
        send(kKanRequestOpen);
    } else {
        game_.turn.sendTile = option;
        send(kKanRequestConcealed);
    }
}

void GameTable::doKan() {
    GameRecords& g = game_;
    g.actionPending = false;
    if (g.kanOptionCount == 0) return;
    const int16_t option = g.kanOptions[0];
    g.actionTicks = 0;
    // An open kan (101..199) in the first option, or a single option, is sent without a choice.
    if ((option > 100 && option < 200) || g.kanOptionCount == 1) {
        sendKanOf(option);
        return;
    }
    g.kanSelecting = true;
    g.actionPending = true;
    const auto first =
        std::find_if(g.kanOptions.begin(), g.kanOptions.end(), [](int16_t o) { return o != 0; });
    const int k = static_cast<int>(first - g.kanOptions.begin());
    // The bare tile of the first non-zero option is preset, since the hundreds only carry the
    // kind.
    g.turn.sendTile = static_cast<int16_t>(*first % 100);
    markKan(k);
    selectTicks_ = k + 1;
}

void GameTable::markKan(int option) {
    GameRecords& g = game_;
    if (option < 0 || option > 3 || g.kanOptions[option] == 0) return;
    view_.hideUnderlines();
    const int16_t o = g.kanOptions[option];
    // An added kan of the just-drawn tile marks slot 13. A concealed kan marks every copy in the
    // hand, and the cursor ends on the last copy. Any other added kan marks nothing.
    if (o == g.turn.tile + 200) {
        view_.underlineSlot(13);
    } else if (o < 200) {
        const auto& hand = g.hand[ownSeat()];
        for (int k = 0; k < kHandSlots; ++k) {
            if (hand[k] != o) continue;
            view_.underlineSlot(k);
            moveCursor(k);
        }
    }
}

void GameTable::toggleReach() {
    game_.reachOn = !game_.reachOn;
    // The riichi button's picture follows the new state.
    refreshHelper();  // a riichi gives every wait a yaku
    view_.setActionButtonPicture(5, reachPicture());
}

void GameTable::doWin() {
    game_.actionPending = false;
    // The own valuation is put into the records before the win request goes out.
    evaluateOwnWin(game_);
    send(kWinRequest);
}

void GameTable::doPass() {
    game_.actionPending = false;
    send(kPassRequest);
}

void GameTable::nextGame() {
    // Only while actionPending; callers clear it afterwards, so a second press sends nothing.
    if (game_.actionPending) send(kNextGameRequest);
}

// The waits go with every discard, so they are worked out for the tile that leaves.
void GameTable::sendDiscard(int slot) {
    // mustDiscard is cleared only after the send, so another click cannot discard twice.
    buildAfterDiscardHand(game_, slot);
    send(kDiscardRequest);
    game_.mustDiscard = false;
}

void GameTable::selectTile(int k) {
    GameRecords& g = game_;
    // k 0..12 are hand slots and 13 is the drawn tile.
    if (k < 0 || k > 13) return;
    const auto& hand = g.hand[ownSeat()];
    const int16_t tile = k == 13 ? g.turn.tile : hand[k];
    // In riichi only the drawn tile can leave the hand.
    const bool drawnOnly = k == 13 || (g.inReach[ownSeat()] && !g.kanSelecting);
    g.turn.sendTile = drawnOnly ? g.turn.tile : tile;

    if (g.chiSelecting) {
        if (k == 13) return;
        const int v = g.chiChoice;
        // Clicking either own tile of the current variant sends that variant's chi; any other tile
        // is ignored, and so is slot 13.
        if (v >= 0 && v <= 2 && (tile == g.chiPair[v][0] || tile == g.chiPair[v][1])) {
            g.turn.sendTile = g.chiOptions[v];
            send(kChiRequest);
            g.chiSelecting = false;
            view_.hideUnderlines();
            gActionDone_ = false;
        }
        return;
    }
    if (g.kanSelecting) {
        // The clicked tile matches a concealed option t or an added one t + 200. Without a match
        // the underlines go but kanSelecting stays on.
        for (int i = 0; i < g.kanOptionCount && i < 4; ++i) {
            const int16_t o = g.kanOptions[i];
            if (tile != 0 && (o == tile + 200 || o == tile)) {
                sendKanOf(o);
                g.kanSelecting = false;
                gActionDone_ = false;
                break;
            }
        }
        view_.hideUnderlines();
        return;
    }
    if (g.mustDiscard) {
        // When only the drawn tile may leave, the discard is slot 13 whichever tile was clicked.
        sendDiscard(drawnOnly ? 13 : k);
        gActionDone_ = false;
    }
}

void GameTable::imgDownClick(int k) {
    const GameRecords& g = game_;
    if (watching() || g.tableState == 2) return;
    // While call buttons offer a choice on another's discard, the tiles stay locked until a button
    // is pressed, unless options of the own turn are shown.
    if (g.callButtonCount >= 1 && !gActionDone_ && !ownTurnOptions_) return;
    if (!slotVisible(k) || clickBusy_) return;
    // clickBusy_ turns away a second click that arrives while the first one is still handled.
    clickBusy_ = true;
    selectTile(k);
    moveCursor(k);
    view_.hideTimeLeft();
    clickBusy_ = false;
}

void GameTable::imgCardCursorClick() {
    imgDownClick(nowLocation_);
}

void GameTable::imgDownMouseMove(int k) {
    GameRecords& g = game_;
    if (watching() || !slotVisible(k)) return;
    // In a chi choice, hovering over a variant's first own tile chooses that variant; slots 12 and
    // 13 are ignored.
    if (g.chiSelecting) {
        if (k >= 12) return;
        for (int v = 0; v < 3; ++v) {
            if (g.chiOptions[v] != 0 && g.hand[ownSeat()][k] == g.chiPair[v][0]) {
                markChi(v);
                g.chiChoice = static_cast<int16_t>(v);
                return;
            }
        }
        return;
    }
    if (!g.mustDiscard) return;
    // Only while a discard is due. The first hover just records its slot; later ones lower the
    // previous slot and raise the new one.
    if (raisedSlot_ < 0) {
        raisedSlot_ = k;
        return;
    }
    if (k == raisedSlot_) return;
    view_.lowerHandSlot(raisedSlot_);
    view_.raiseHandSlot(k);
    moveCursor(k);
    raisedSlot_ = k;
}

void GameTable::imgNextGameClick() {
    view_.setNextGameButton("image/b_next.gif", false);
    if (game_.tableState == 2 && game_.actionPending) {
        nextGame();
        game_.actionPending = false;
        view_.setPressedPicture(1, "image/b_nextS.gif");
    }
}

void GameTable::formKeyUp(TableKey key, bool focusInChatInput) {
    GameRecords& g = game_;
    // The cursor keys need a shown cursor, a player, no result on screen, no focus in the chat
    // input, no open choice and no unanswered call buttons.
    const bool cursorKeysWork = cursorShown_ && !watching() && g.tableState != 2 &&
                                !focusInChatInput && !g.chiSelecting && !g.kanSelecting &&
                                !(g.callButtonCount > 0 && !gActionDone_ && !ownTurnOptions_);
    switch (key) {
        case TableKey::Left: {
            if (!cursorKeysWork) return;
            int k = nowLocation_ - 1;
            while (k >= 0 && !slotVisible(k))
                --k;
            // From slot 0 the cursor jumps to the drawn tile when it is shown; otherwise it wraps
            // to the highest visible hand slot.
            if (nowLocation_ == 0 && slotVisible(13)) k = 13;
            if (k < 0) {
                k = 12;
                while (k > 0 && !slotVisible(k))
                    --k;
            }
            moveCursor(k);
            return;
        }
        case TableKey::Right: {
            if (!cursorKeysWork) return;
            int k = nowLocation_;
            for (int step = 0; step < 14; ++step) {
                // From 13 the cursor wraps to 0; after 14 steps without a visible slot it stays
                // where the search ended.
                k = k >= 13 ? 0 : k + 1;
                if (slotVisible(k)) break;
            }
            moveCursor(k);
            return;
        }
        case TableKey::Enter: {
            if (!cursorKeysWork) return;
            int k = nowLocation_;
            // Enter clicks the cursor's slot, or the nearest visible slot before it.
            while (k >= 0 && !slotVisible(k))
                --k;
            if (k >= 0) imgDownClick(k);
            return;
        }
        case TableKey::F2:
            // F2, F11 and F12 flip tableOptions 1, 2 and 3 between 0 and 1.
            imgMinStatusClick((g.tableOptions[1] + 1) % 2);
            return;
        case TableKey::F3:
            // During a result shown before the game's end, F3 works the table switch; otherwise it
            // is the leave button.
            if (g.tableState == 2 && g.resultKind < 10)
                imgTableStatusClick(g.tableOptions[0]);
            else
                imgActionClick(0);
            return;
        case TableKey::F4:
        case TableKey::F5:
        case TableKey::F6:
        case TableKey::F7:
        case TableKey::F8:
        case TableKey::F9:
            // F4..F9 press buttons 1..6: chi or next hand, pon, kan, win, riichi, pass.
            imgActionClick(static_cast<int>(key) - static_cast<int>(TableKey::F4) + 1);
            return;
        case TableKey::F10:
            imgHelpStatusClick(helperOn() ? 1 : 0);
            return;
        case TableKey::F11:
            imgSeeStatusClick((g.tableOptions[2] + 1) % 2);
            return;
        case TableKey::F12:
            imgBeepStatusClick((g.tableOptions[3] + 1) % 2);
            return;
    }
}

void GameTable::leaveTable() {
    GameRecords& g = game_;
    const bool watcher = watching();
    // A watcher stops watching during the game. After the game's end the leave request is sent
    // only while standingsTicks_ is below 180.
    if (watcher) {
        if (g.resultKind < 10) {
            send(kStopWatchRequest);
        } else if (standingsTicks_ < 180) {
            send(kLeaveTableRequest);
            waitUntilSent();
        }
    } else {
        // A player's record request goes out, and is waited for, before the leave request.
        send(kRecordRequest);
        waitUntilSent();
        if (standingsTicks_ < 180) {
            send(kLeaveTableRequest);
            waitUntilSent();
        }
    }

    // Everything kept for the game is reset, as is the score display, which goes back to 25000
    // each. The records are reset before onResetTable runs.
    dealerMoved_ = false;
    watchingOwnSeat_ = false;
    g.roundWind = 0;
    g.nakiOff = 0;
    g.handNo = 0;
    standingsTicks_ = 0;
    g.tableCallsAllowed = true;
    resetOptionSwitches();
    g.watchOff = 0;

    view_.hideResultWindows();
    view_.hideTableWindow();
    g.reachSticks = 0;
    if (!musicOff()) requestMusic(2);

    view_.showLobby();
    session_.blnInLobby = true;
    hideCursor();

    send(kRoomStateRequest);
    // Only a player gives up the booked seat, and a selected table below 1 becomes 1.
    if (!watcher) session_.blnBooked = false;
    if (session_.selectedTable < 1) session_.selectedTable = 1;

    newGamePending_ = true;
    g.score.fill(25000);
    g.rateChange.fill(0);

    view_.clearTableChat();
    view_.appendTableChatNotice(kGameStartsLine);
    view_.clearLobbyChat();
    view_.appendLobbyChatNotice("待合室へようこそ！");
    view_.clearTableChatInput();

    resetTableRecords(g);
    onResetTable();
}

bool GameTable::queryUnload() {
    // After a lost connection the box only informs the user; otherwise Cancel keeps the game and
    // the window.
    if (connectionTimedOut) {
        platform_.messageBox(MsgIcon::Error, "接続エラー",
                             "タイムアウトによりサーバとの接続が切断されました。", MsgButtons::Ok);
    } else if (platform_.messageBox(MsgIcon::Question, "ゲーム終了",
                                    "ゲームを強制終了してよろしいですか。",
                                    MsgButtons::OkCancel) == MsgAnswer::Cancel) {
        return false;
    }
    requestMusic(2);
    view_.appendTableChatNotice(kGameStartsLine);
    view_.hideTableWindow();
    // A player, or a watcher back at the own seat, leaves the game while it is not over; every
    // other case logs out. The message is waited for before the program ends.
    const bool player = !watching() || watchingOwnSeat_;
    send(game_.gameOverFlag != 1 && player ? kLeaveGameRequest : kLogoutRequest);
    waitUntilSent();
    platform_.endProgram();
    return true;
}

}  // namespace quillor
