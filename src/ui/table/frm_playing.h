#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/table_view.h"
#include "ui/character_pictures.h"
#include "ui/game_window_host.h"
#include "ui/table/pai_images.h"

class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsLineItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QGraphicsTextItem;
class QGraphicsView;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QKeyEvent;

namespace quillor {

struct Client;
class GameTable;
class SpokenRegion;
class TableItem;
namespace replay {
struct RedFives;
}

// What the table window does to the rest of the program.
struct TableWindowHooks {
    std::function<void()> showLobby;
    std::function<void()> hideLobby;
    std::function<void()> clearLobbyChat;
    std::function<void(const std::string&)> appendLobbyNotice;
    std::function<void()> clearLobbyChatInput;
    std::function<void(const std::string&)> sendChat;
    std::function<bool()> musicStopped;
    // The program's character pictures; a window without them loads its own.
    const CharacterPictures* imgHeads = nullptr;
};

// The table window: the playing area Picture1 (a scene in twips), the player panels, the chat box,
// and the input that goes to the game table. It draws only from the records and its picture
// caches.
class FrmPlaying : public QWidget, public TableView, public GameWindowHost {
    Q_OBJECT

  public:
    FrmPlaying(Client& client, TableWindowHooks hooks, QWidget* parent = nullptr);
    ~FrmPlaying() override;

    // The game table that receives the clicks, keys and timer ticks.
    void setTable(GameTable* table) { table_ = table; }

    // TableView
    void clearTable() override;
    void hideNextOkLabels() override;
    void hideAnnouncement() override;
    void hideResultWindows() override;
    void hideNextGameButton() override;
    void hideOptionMenu() override;
    void hideNextCountdown() override;
    void hideResultTiles() override;
    void setResultPlayerPlate(const std::string& path) override;
    void clearLobbyChatInput() override;
    void hideTimeLeft() override;
    void drawTable() override;
    void drawHand(int seat) override;
    void drawDrawnTile() override;
    void hideDrawnTiles() override;
    void drawRiver(int seat) override;
    void drawMelds(int32_t userId) override;
    void drawDeadWall() override;
    void drawStickCounts() override;
    void drawRoundMark() override;
    void drawReachMarks() override;
    void drawTurnMarks() override;
    void markLastDiscard() override;
    void setLastDiscardFrameVisible(bool visible) override;
    void drawFirstDealerMark() override;
    void drawPanels() override;
    void drawCaption() override;
    void drawWallCount() override;
    void showCursor(int slot) override;
    void hideCursor() override;
    void underlineSlot(int slot) override;
    void hideUnderlines() override;
    void raiseHandSlot(int slot) override;
    void lowerHandSlot(int slot) override;
    void resetHandBaseLine() override;
    void showTimeLeft(int iType, int leftSec) override;
    void showAnnouncement(const std::string& caption, int position, int32_t head) override;
    void showEndPicture(const std::string& path, int left) override;
    void hideEndPicture() override;
    void showActionButton(int index, int picture, int x, int y) override;
    void setActionButtonPicture(int index, int picture) override;
    void setPressedPicture(int index, const std::string& path) override;
    void hideActionButton(int index) override;
    void clearActionButtons() override;
    void disableActionButtons() override;
    void showNextGameButton() override;
    void setNextGameButton(const std::string& path, bool enabled) override;
    void colourNextOkLabels() override;
    void showNextCountdown(const std::string& text) override;
    void showLargeResult() override;
    void showSmallResult(const std::string& text) override;
    void setResultText(const std::string& text) override;
    void setResultLabels(const std::string& kind, const std::string& value) override;
    void showResultSticks(const std::string& reach, const std::string& honba) override;
    void hideResultSticks() override;
    void showWinningTile(const std::string& label, int tile) override;
    void showResultDora(const std::vector<int>& dora, const std::vector<int>& ura) override;
    void hideResultPlayerPlate() override;
    void showTableSwitch() override;
    void setOptionPictures(OptionSwitch which, const std::string& button0,
                           const std::string& button1) override;
    void drawHandHelper(const HelperPicture& picture) override;
    void showTableWindow() override;
    void hideTableWindow() override;
    void showLobby() override;
    void hideLobby() override;
    void clearTableChat() override;
    void clearLobbyChat() override;
    void clearTableChatInput() override;
    void appendTableChatNotice(const std::string& text) override;
    void appendLobbyChatNotice(const std::string& text) override;
    bool musicStopped() const override;
    bool announcing() const override;
    void announce(const std::string& text) override;

    // GameHandlers: the game messages, passed to the game table.
    void onResetTable() override;
    void onDiscard() override;
    void onChi() override;
    void onPon() override;
    void onKan() override;
    void onRoundResult() override;
    void onNextGameNotice() override;
    void onWatchSettingNotice() override;
    void onDraw() override;
    void onGameStart() override;
    void onPointsNotice() override;
    void onTableSnapshot() override;

    // GameWindowHost: a line of the table's chat box.
    void appendTableChat(const std::string& text, const QColor& colour) override;
    void closeForIdleness() override;

    // Marks the red fives of a replayed log where they lie now; nullptr takes every mark away.
    void markRedFives(const replay::RedFives* marks);

    // Named places of the table for the tests and the screenshot tool: "imgDown", "imgTopThrow",
    // "lnImgLeft", "imgPlace", "imgDownDeal", "imgAction", "imgWai", "imgENumber" (the panels'
    // score digits, seat × 6 + slot), "imgCardCursor", ... nullptr for an unknown name or index.
    TableItem* item(const std::string& name, int index = 0) const;
    QGraphicsSimpleTextItem* label(const std::string& name, int index = 0) const;
    QGraphicsItem* frame(const std::string& name) const;
    const PaiImages& images() const { return images_; }
    QGraphicsView* picture1() const { return picture1_; }
    QLineEdit* txtInput() const { return txtInput_; }
    // The last announcement the screen reader was given.
    QString spokenText() const;
    // The scale of the window: 1 at the normal size.
    double zoom() const { return zoom_; }
    // The window's place in twips for a layout check: chat box top and height, input top,
    // playing area height, strip height.
    struct Layout {
        int chatTop, chatH, inputTop, pictureH, stripH;
    };
    Layout currentLayout() const { return layout_; }

  protected:
    // The timer of the automatic actions and the standings countdown.
    QTimer* selectTimer() const { return tmrSelect_; }
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Drawing helpers.
    int positionOfSeat(int seat) const;
    int positionOfUser(int32_t userId) const;
    void placeHandSlot(int position, int k, int16_t tile, bool hidden);
    void placeRiverTile(int position, int i);
    void drawMeldsAt(int position, int seat);
    void drawScoreDigits(int seat);
    void layoutWindow();

    // frm_playing_access.cpp: the drawn places a screen reader can read and press.
    static constexpr int kAccessibleName = 10;  // QGraphicsItem data key
    void exposePlaces();
    void nameActionButton(int index, int picture);

    // Building the window.
    void buildPicture1();
    // The chosen table background on the playing area, the built-in one when it cannot be read.
    void showChosenBackground();
    void buildPanels();
    void buildResultWindows();
    void buildChat();
    void buildHandHelper();
    TableItem* addItem(const std::string& name, int index, QGraphicsItem* parent = nullptr,
                       qreal z = 0);
    QGraphicsSimpleTextItem* addLabel(const std::string& name, int index, QGraphicsItem* parent,
                                      int x, int y, int size, const QColor& colour);
    // table_input.cpp: clicks on the places and the two timers, wired to the game table.
    void wireInput();
    void wireTimers();
    // The reading keys and the speech switch; false for any other key.
    bool readingKey(const QKeyEvent* event);

    Client& client_;
    TableWindowHooks hooks_;
    GameTable* table_ = nullptr;
    PaiImages images_;
    CharacterPictures ownHeads_;
    const CharacterPictures* imgHeads_ = &ownHeads_;

    QGraphicsScene* scene_;
    QGraphicsView* picture1_;
    QGraphicsScene* panelScene_;
    QGraphicsView* panelView_;
    QTextEdit* txtContext_;
    QLineEdit* txtInput_;
    QPushButton* cmdSend_;
    SpokenRegion* lblSpoken_;
    QTimer* tmrExpire_;
    QTimer* tmrSelect_;

    std::vector<std::pair<std::string, std::vector<TableItem*>>> items_;
    std::vector<std::pair<std::string, std::vector<QGraphicsSimpleTextItem*>>> labels_;

    std::array<std::array<TableItem*, 14>, 4> hands_{};
    std::array<std::array<TableItem*, 16>, 4> melds_{};
    std::array<std::array<TableItem*, 26>, 4> rivers_{};
    std::array<std::array<TableItem*, 26>, 4> shades_{};
    std::array<QGraphicsLineItem*, 14> lnUnder_{};
    QGraphicsRectItem* shpBorder_ = nullptr;
    QGraphicsRectItem* picMoveable_ = nullptr;
    QGraphicsRectItem* frmHuInfo_ = nullptr;
    QGraphicsRectItem* frmHuInfo2_ = nullptr;
    QGraphicsRectItem* picNextTime_ = nullptr;
    QGraphicsRectItem* picShowTable_ = nullptr;
    QGraphicsRectItem* picGameMenu_ = nullptr;
    QGraphicsTextItem* txtHuInfo_ = nullptr;
    QGraphicsRectItem* image1_ = nullptr;
    QGraphicsRectItem* picHelper_ = nullptr;

    // What each meld place shows: its tile (0 for a back) and the meld it belongs to.
    std::array<std::array<int16_t, 16>, 4> meldSlotTile_{};
    std::array<std::array<int8_t, 16>, 4> meldSlotMeld_{};
    std::array<int32_t, 4> addedKansDrawn_{};
    std::array<int32_t, 4> closedKansDrawn_{};
    int32_t lastActorId_ = 0;
    int raisedSlot_ = -1;
    bool closing_ = false;
    double zoom_ = 1.0;
    Layout layout_{};
};

}  // namespace quillor
