#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/hand_helper.h"

namespace quillor {

// The switches of the table, the table-view switch and the hand helper's, for their picture
// pairs.
enum class OptionSwitch { Calls, Watchers, Music, TableView, Helper };

// The drawing and window calls the table logic makes. The real one is the table window; tests use
// a recording fake. Seats are absolute seat indexes, slots the own hand's picture slots (13 is the
// drawn tile), pictures are paths below the program directory.
class TableView {
  public:
    virtual ~TableView() = default;

    // Removes every hand, river, meld, mark and dora picture from the playing area.
    virtual void clearTable() = 0;
    virtual void hideNextOkLabels() = 0;
    virtual void hideAnnouncement() = 0;
    virtual void hideResultWindows() = 0;
    virtual void hideNextGameButton() = 0;
    virtual void hideOptionMenu() = 0;
    virtual void hideNextCountdown() = 0;
    // The dora and ura-dora pictures of the result window and the winning-hand tiles.
    virtual void hideResultTiles() = 0;
    // Path below the program directory, e.g. "image/newImg/game/b_player.gif".
    virtual void setResultPlayerPlate(const std::string& path) = 0;
    virtual void clearLobbyChatInput() = 0;
    virtual void hideTimeLeft() = 0;

    // The playing area, redrawn from the game records.
    virtual void drawTable() = 0;
    virtual void drawHand(int seat) = 0;
    virtual void drawDrawnTile() = 0;
    virtual void hideDrawnTiles() = 0;
    virtual void drawRiver(int seat) = 0;
    virtual void drawMelds(int32_t userId) = 0;
    virtual void drawDeadWall() = 0;
    virtual void drawStickCounts() = 0;
    virtual void drawRoundMark() = 0;
    virtual void drawReachMarks() = 0;
    virtual void drawTurnMarks() = 0;
    virtual void markLastDiscard() = 0;
    virtual void setLastDiscardFrameVisible(bool visible) = 0;
    // The first-dealer mark, at the place of seat 0 (it deals the first hand of every game).
    virtual void drawFirstDealerMark() = 0;
    virtual void drawPanels() = 0;
    virtual void drawCaption() = 0;
    virtual void drawWallCount() = 0;

    // The own hand: cursor, underlines, and the slot raised under the mouse.
    virtual void showCursor(int slot) = 0;
    virtual void hideCursor() = 0;
    virtual void underlineSlot(int slot) = 0;
    virtual void hideUnderlines() = 0;
    virtual void raiseHandSlot(int slot) = 0;
    virtual void lowerHandSlot(int slot) = 0;
    // Every own slot back on the hand's base line.
    virtual void resetHandBaseLine() = 0;

    // iType 1 shows the one digit leftSec, 0 hides the display, anything else changes nothing.
    virtual void showTimeLeft(int iType, int leftSec) = 0;

    // The announcement box at a screen position (-1: where it last was) with a character picture.
    virtual void showAnnouncement(const std::string& caption, int position, int32_t head) = 0;
    virtual void showEndPicture(const std::string& path, int left) = 0;
    virtual void hideEndPicture() = 0;

    // Action buttons 0..10: picture number of the button cache, or a pressed picture's path.
    virtual void showActionButton(int index, int picture, int x, int y) = 0;
    virtual void setActionButtonPicture(int index, int picture) = 0;
    virtual void setPressedPicture(int index, const std::string& path) = 0;
    virtual void hideActionButton(int index) = 0;
    // Hidden, disabled and emptied.
    virtual void clearActionButtons() = 0;
    virtual void disableActionButtons() = 0;

    virtual void showNextGameButton() = 0;
    virtual void setNextGameButton(const std::string& path, bool enabled) = 0;
    virtual void colourNextOkLabels() = 0;
    virtual void showNextCountdown(const std::string& text) = 0;

    // Result windows. The large one carries the yaku text and win items; the small one one line.
    virtual void showLargeResult() = 0;
    virtual void showSmallResult(const std::string& text) = 0;
    virtual void setResultText(const std::string& text) = 0;  // txtHuInfo
    virtual void setResultLabels(const std::string& kind, const std::string& value) = 0;
    virtual void showResultSticks(const std::string& reach, const std::string& honba) = 0;
    virtual void hideResultSticks() = 0;
    // "ロン"/"ツモ" with the winning tile; an empty label hides both.
    virtual void showWinningTile(const std::string& label, int tile) = 0;
    virtual void showResultDora(const std::vector<int>& dora, const std::vector<int>& ura) = 0;
    virtual void hideResultPlayerPlate() = 0;
    virtual void showTableSwitch() = 0;

    virtual void setOptionPictures(OptionSwitch which, const std::string& button0,
                                   const std::string& button1) = 0;

    // The hand helper's waits above the own hand and its marks on the hand's tiles; an empty
    // picture shows neither.
    virtual void drawHandHelper(const HelperPicture& picture) = 0;

    // Windows and chat views.
    virtual void showTableWindow() = 0;
    virtual void hideTableWindow() = 0;
    virtual void showLobby() = 0;
    virtual void hideLobby() = 0;
    virtual void clearTableChat() = 0;
    virtual void clearLobbyChat() = 0;
    virtual void clearTableChatInput() = 0;
    // Red notice lines.
    virtual void appendTableChatNotice(const std::string& text) = 0;
    virtual void appendLobbyChatNotice(const std::string& text) = 0;

    // The background tune has played to its end.
    virtual bool musicStopped() const = 0;

    // Whether a screen reader listens: only then are the table's announcements worked out for it.
    virtual bool announcing() const = 0;
    // A text the screen reader speaks now (an accessibility event of the table window).
    virtual void announce(const std::string& text) = 0;
};

}  // namespace quillor
