/*
 * Implements TableView by recording: rec turns every drawing call into one string, the call name
 * alone or followed by ':' and its arguments separated by commas, and appends it to calls in call
 * order. called, count and named let a test ask whether, how often and with which arguments a call
 * happened. A few methods keep state as well or instead: drawHandHelper stores the picture in
 * helper, announce collects text in announced, and musicStopped and announcing return the public
 * flags a test sets.
 */
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/table_view.h"

namespace quillor::testing {

// Records every drawing call as "name" or "name:arg,arg" (a list argument as its entries joined
// by spaces).
class RecordingTableView : public TableView {
  public:
    // For example drawHand(2) is stored as "drawHand:2" and showResultSticks("1", "0") as
    // "showResultSticks:1,0".
    std::vector<std::string> calls;
    // The value musicStopped reports; a test sets it to true to let waiting code see the music as
    // finished.
    bool musicDone = false;
    HelperPicture helper;  // the hand helper as last drawn

    // Matches whole strings only, so "drawHand" does not find "drawHand:0"; a call with arguments
    // must be given in full, or searched with named.
    bool called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Counts exact matches, with the same whole-string rule as called.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    // Calls whose name (the part before ':') is `name`, in order.
    std::vector<std::string> named(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c == name || c.rfind(name + ":", 0) == 0) out.push_back(c);
        return out;
    }

    void clearTable() override { rec("clearTable"); }
    void hideNextOkLabels() override { rec("hideNextOkLabels"); }
    void hideAnnouncement() override { rec("hideAnnouncement"); }
    void hideResultWindows() override { rec("hideResultWindows"); }
    void hideNextGameButton() override { rec("hideNextGameButton"); }
    void hideOptionMenu() override { rec("hideOptionMenu"); }
    void hideNextCountdown() override { rec("hideNextCountdown"); }
    void hideResultTiles() override { rec("hideResultTiles"); }
    void setResultPlayerPlate(const std::string& path) override {
        rec("setResultPlayerPlate", path);
    }
    void clearLobbyChatInput() override { rec("clearLobbyChatInput"); }
    void hideTimeLeft() override { rec("hideTimeLeft"); }

    void drawTable() override { rec("drawTable"); }
    void drawHand(int seat) override { rec("drawHand", seat); }
    void drawDrawnTile() override { rec("drawDrawnTile"); }
    void hideDrawnTiles() override { rec("hideDrawnTiles"); }
    void drawRiver(int seat) override { rec("drawRiver", seat); }
    void drawMelds(int32_t userId) override { rec("drawMelds", userId); }
    void drawDeadWall() override { rec("drawDeadWall"); }
    void drawStickCounts() override { rec("drawStickCounts"); }
    void drawRoundMark() override { rec("drawRoundMark"); }
    void drawReachMarks() override { rec("drawReachMarks"); }
    void drawTurnMarks() override { rec("drawTurnMarks"); }
    void markLastDiscard() override { rec("markLastDiscard"); }
    // A bool is streamed without boolalpha, so this records "setLastDiscardFrameVisible:1" or
    // "setLastDiscardFrameVisible:0".
    void setLastDiscardFrameVisible(bool visible) override {
        rec("setLastDiscardFrameVisible", visible);
    }
    void drawFirstDealerMark() override { rec("drawFirstDealerMark"); }
    void drawPanels() override { rec("drawPanels"); }
    void drawCaption() override { rec("drawCaption"); }
    void drawWallCount() override { rec("drawWallCount"); }

    void showCursor(int slot) override { rec("showCursor", slot); }
    void hideCursor() override { rec("hideCursor"); }
    void underlineSlot(int slot) override { rec("underlineSlot", slot); }
    void hideUnderlines() override { rec("hideUnderlines"); }
    void raiseHandSlot(int slot) override { rec("raiseHandSlot", slot); }
    void lowerHandSlot(int slot) override { rec("lowerHandSlot", slot); }
    void resetHandBaseLine() override { rec("resetHandBaseLine"); }

    // Recorded as "showTimeLeft:<iType>,<leftSec>", for example "showTimeLeft:1,15".
    void showTimeLeft(int iType, int leftSec) override { rec("showTimeLeft", iType, leftSec); }

    void showAnnouncement(const std::string& caption, int position, int32_t head) override {
        // The caption is written as is, so a caption that holds a comma makes the recorded
        // arguments harder to split apart.
        rec("showAnnouncement", caption, position, head);
    }
    void showEndPicture(const std::string& path, int left) override {
        rec("showEndPicture", path, left);
    }
    void hideEndPicture() override { rec("hideEndPicture"); }

    void showActionButton(int index, int picture, int x, int y) override {
        rec("showActionButton", index, picture, x, y);
    }
    void setActionButtonPicture(int index, int picture) override {
        rec("setActionButtonPicture", index, picture);
    }
    void setPressedPicture(int index, const std::string& path) override {
        rec("setPressedPicture", index, path);
    }
    void hideActionButton(int index) override { rec("hideActionButton", index); }
    void clearActionButtons() override { rec("clearActionButtons"); }
    void disableActionButtons() override { rec("disableActionButtons"); }

    void showNextGameButton() override { rec("showNextGameButton"); }
    void setNextGameButton(const std::string& path, bool enabled) override {
        rec("setNextGameButton", path, enabled);
    }
    void colourNextOkLabels() override { rec("colourNextOkLabels"); }
    void showNextCountdown(const std::string& text) override { rec("showNextCountdown", text); }

    void showLargeResult() override { rec("showLargeResult"); }
    void showSmallResult(const std::string& text) override { rec("showSmallResult", text); }
    void setResultText(const std::string& text) override { rec("setResultText", text); }
    void setResultLabels(const std::string& kind, const std::string& value) override {
        rec("setResultLabels", kind, value);
    }
    void showResultSticks(const std::string& reach, const std::string& honba) override {
        rec("showResultSticks", reach, honba);
    }
    void hideResultSticks() override { rec("hideResultSticks"); }
    void showWinningTile(const std::string& label, int tile) override {
        rec("showWinningTile", label, tile);
    }
    void showResultDora(const std::vector<int>& dora, const std::vector<int>& ura) override {
        // Each list becomes its entries joined by spaces, with a comma between the two lists: dora
        // {1, 2} and ura {3} give "showResultDora:1 2,3", and two empty lists give
        // "showResultDora:,".
        rec("showResultDora", dora, ura);
    }
    void hideResultPlayerPlate() override { rec("hideResultPlayerPlate"); }
    void showTableSwitch() override { rec("showTableSwitch"); }

    void setOptionPictures(OptionSwitch which, const std::string& button0,
                           const std::string& button1) override {
        // The switch is cast to int so it is recorded as its number, for example
        // "setOptionPictures:0,a.gif,b.gif".
        rec("setOptionPictures", static_cast<int>(which), button0, button1);
    }
    void drawHandHelper(const HelperPicture& picture) override {
        // Only the last picture is kept; the recorded call has no arguments, so a test checks the
        // picture through helper.
        helper = picture;
        rec("drawHandHelper");
    }

    void showTableWindow() override { rec("showTableWindow"); }
    void hideTableWindow() override { rec("hideTableWindow"); }
    void showLobby() override { rec("showLobby"); }
    void hideLobby() override { rec("hideLobby"); }
    void clearTableChat() override { rec("clearTableChat"); }
    void clearLobbyChat() override { rec("clearLobbyChat"); }
    void clearTableChatInput() override { rec("clearTableChatInput"); }
    void appendTableChatNotice(const std::string& text) override {
        rec("appendTableChatNotice", text);
    }
    void appendLobbyChatNotice(const std::string& text) override {
        rec("appendLobbyChatNotice", text);
    }

    // These three answer queries or collect text instead of recording; announce does not add to
    // calls.
    bool musicStopped() const override { return musicDone; }
    bool announcing() const override { return screenReader; }
    void announce(const std::string& text) override { announced.push_back(text); }

    // What announcing reports; false by default, so code that checks for a screen reader behaves
    // as if none were running.
    bool screenReader = false;
    std::vector<std::string> announced;

  private:
    // A plain overload wins over the template for a std::vector<int>, so lists are printed as
    // space-separated entries rather than needing a stream operator.
    static void put(std::ostringstream& out, const std::vector<int>& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            out << (i ? " " : "") << list[i];
    }
    template <typename T>
    static void put(std::ostringstream& out, const T& value) {
        out << value;
    }
    template <typename... Args>
    void rec(const char* name, const Args&... args) {
        std::ostringstream out;
        out << name;
        // if constexpr keeps calls without arguments bare, with no trailing colon.
        if constexpr (sizeof...(args) > 0) {
            out << ':';
            bool first = true;
            ((out << (first ? "" : ","), put(out, args), first = false), ...);
        }
        calls.push_back(out.str());
    }
};

}  // namespace quillor::testing
