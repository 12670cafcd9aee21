#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/hand_helper.h"
#include "game/records.h"
#include "game/table_narrator.h"
#include "protocol/handlers.h"

namespace quillor {

struct Client;
struct Session;
class MessageSender;
class Platform;
class TableView;
class Transport;

// Keys the table window passes on from its KeyUp event.
enum class TableKey { Left, Right, Enter, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12 };

// One seat at the table, or a watcher's view of it: applies the server's game messages to the
// records, offers the own actions, sends them, and runs the table's two one-second timers. It
// draws only through the TableView and speaks only through the Platform.
class GameTable : public GameHandlers {
  public:
    GameTable(Client& client, TableView& view, Platform& platform, MessageSender& sender,
              Transport& transport);

    // Game start and round flow.
    void onResetTable() override;
    void onGameStart() override;
    void onTableSnapshot() override;
    void formLoad();

    // Draws, discards and calls.
    void onDraw() override;
    void onDiscard() override;
    void onChi() override;
    void onPon() override;
    void onKan() override;
    void onNextGameNotice() override;
    void onWatchSettingNotice() override;
    void showCallBox(const std::string& key, int32_t userId);

    // Round result and game end.
    void onRoundResult() override;
    void onPointsNotice() override;
    void cancelReach();
    void drawResult();
    // What the timer does once the announcement has been seen: the result window now, and after
    // the game's end the final standings.
    void showResultNow();
    void showFinalStandings();

    // Player actions.
    void showActionButtons(int situation);
    void imgActionClick(int index);
    void pressButton(int index);
    void doChi();
    void markChi(int variant);
    void doPon();
    void doKan();
    void markKan(int option);
    void toggleReach();
    void doWin();
    void doPass();
    void nextGame();
    void selectTile(int k);
    void imgDownClick(int k);
    void imgDownMouseMove(int k);
    void imgCardCursorClick();
    void imgNextGameClick();
    void formKeyUp(TableKey key, bool focusInChatInput = false);
    void leaveTable();
    // The table window's close request; false when the user keeps the game.
    bool queryUnload();

    // The two one-second timers.
    void expireTick();
    void selectTick();

    // Table options.
    void imgMinStatusClick(int index);
    void imgSeeStatusClick(int index);
    void imgBeepStatusClick(int index);
    void imgTableStatusClick(int index);
    // The hand helper's switch: 0 shows it, 1 hides it; also while watching.
    void imgHelpStatusClick(int index);
    bool helperOn() const;

    // Speaking the table: the reading keys, the last text once more, and the "読み上げ" switch and
    // its wording (kept in the user settings). The texts go to the screen reader when one listens
    // and to the speech engine while the switch is on; nothing is worked out otherwise.
    void readAloud(TableReading what);
    void repeatLast();
    void toggleSpeech();
    void toggleSpeechWording();
    const TableNarrator& narrator() const { return narrator_; }

    // Window members the tests and the window read.
    int nowLocation() const { return nowLocation_; }
    bool gActionDone() const { return gActionDone_; }
    bool ownTurnOptions() const { return ownTurnOptions_; }
    bool newGamePending() const { return newGamePending_; }
    bool dealerMoved() const { return dealerMoved_; }
    bool watchingOwnSeat() const { return watchingOwnSeat_; }
    bool buttonShown(int index) const { return buttonShown_.at(index); }
    bool drawnTileShown() const { return drawnTileShown_; }
    bool slotVisible(int k) const;
    int standingsTicks() const { return standingsTicks_; }
    const std::string& resultText() const { return resultText_; }
    const std::string& hanFuText() const { return hanFuText_; }
    // Set by the transport's error path: the window then closes without asking.
    bool connectionTimedOut = false;

  private:
    GameRecords& g() { return game_; }
    int ownSeat() const;
    bool watching() const { return game_.tableState == 4; }
    bool ownSeatIs(int seat) const { return seat == ownSeat(); }
    int seatOf(int32_t userId) const;
    int positionOf(int32_t userId) const;
    int32_t userIdAt(int seat) const;
    int32_t ownUserId() const;
    void hideCursor();
    void send(int mode);
    void waitUntilSent();
    void voice(const std::string& name, int character);
    void requestMusic(int tune);
    bool musicOff() const { return game_.tableOptions[3] == 1; }
    bool ownInReachWithoutChoice() const;
    void moveCursor(int slot);
    void cursorToLastVisible();
    void applyCall(int kind);
    void sendDiscard(int slot);
    void sendKanOf(int16_t option);
    void timeOut();
    void resetOptionSwitches();
    void addAction(int16_t action);
    // The hand helper: worked out again on the events that change it, drawn for the cursor's
    // slot; the riichi button's picture says whether a riichi is possible.
    void refreshHelper();
    void drawHelper();
    int reachPicture() const;
    bool narrating() const;
    void say(const Narration& narration);
    OfferedActions offeredNow() const;
    // What the buttons just shown offer, said when it is a choice to make (not the riichi button
    // alone while the helper cannot tell that a riichi is possible).
    void sayOffered();

    Client& client_;
    Session& session_;
    GameRecords& game_;
    TableView& view_;
    Platform& platform_;
    MessageSender& sender_;
    Transport& transport_;

    int nowLocation_ = 13;
    bool cursorShown_ = false;
    bool gActionDone_ = false;
    bool ownTurnOptions_ = false;
    bool newGamePending_ = true;
    bool dealerMoved_ = false;
    // Back at the own seat of a running game (after a lost connection): the hand under way is
    // watched while a bot plays it; the result window or the next GameStart makes a player again.
    bool watchingOwnSeat_ = false;
    bool drawnTileShown_ = false;
    bool clickBusy_ = false;
    int raisedSlot_ = -1;  // -1 until the first hover
    std::array<bool, 11> buttonShown_{};
    std::string boxCaption_;

    int popupTicks_ = 0;
    int nextTicks_ = 0;
    int finalTicks_ = 0;
    int selectTicks_ = 0;
    int standingsTicks_ = 0;
    bool lastDiscardFrameVisible_ = false;

    std::string resultText_;
    std::string hanFuText_;
    HandHelper helper_;
    TableNarrator narrator_{game_};
    Narration lastSaid_;
};

}  // namespace quillor
