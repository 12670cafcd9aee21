// Player panels, the caption and counters, the own hand's cursor, buttons, the announcement box,
// the result windows, the switches and the chat box.
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <charconv>

#include "game/model.h"
#include "game/result_text.h"
#include "shell/client.h"
#include "ui/chat.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"
#include "ui/table/table_layout.h"
#include "ui/text_util.h"

namespace quillor {

using namespace layout;

namespace {

// A score change equal to this value is shown as "0", while a change of exactly 0 shows nothing;
// see drawPanels.
constexpr int32_t kZeroChange = 1000000;

QString q(const std::string& text) {
    // Converts a UTF-8 std::string to a QString.
    return QString::fromStdString(text);
}

}  // namespace

void FrmPlaying::drawCaption() {
    const Session& s = client_.session;
    const int index = s.currentUser.serverIndex;
    // An unknown server index gives an empty name instead of a failed lookup.
    const std::string server = s.serverList.contains(index) ? s.serverList[index].name : "";
    setWindowTitle(q("サーバー:" + server + "  " + "卓: " + std::to_string(s.selectedTable)));
}

void FrmPlaying::drawWallCount() {
    QGraphicsSimpleTextItem* text = label("lblLeftCards");
    text->setText(q(remainingWallText(client_.game.wallDrawn)));
    text->show();
}

// The score's last six characters are right-aligned in digit slots seat*6 to seat*6+5, with blanks
// on the left. A score of 25000 gives "25000", used = 5: slot 0 is blank and slots 1 to 5 show
// 2,5,0,0,0. For -1200 the minus picture lands in slot 1. Longer text keeps only its last six
// characters.
void FrmPlaying::drawScoreDigits(int seat) {
    const std::string text = std::to_string(client_.game.score[seat]);
    const int used = std::min<int>(static_cast<int>(text.size()), 6);
    const std::string shown = text.substr(text.size() - used);
    for (int d = 0; d < 6; ++d) {
        TableItem* slot = item("imgENumber", seat * 6 + d);
        const int at = d - (6 - used);
        if (at < 0)
            slot->setPicture(images_.blank);
        else if (shown[at] == '-')
            slot->setPicture(images_.minus);
        else
            slot->setPicture(images_.imgENumber[shown[at] - '0']);
        slot->show();
    }
}

void FrmPlaying::drawPanels() {
    const GameRecords& g = client_.game;
    for (int i = 0; i < kSeats; ++i) {
        label("lblUAllName", i)->setText(q(trim(g.userNameOf[i])));
        label("lblTPont", i)->setText(q("pt: " + std::to_string(g.ratePt[i])));
        QGraphicsSimpleTextItem* rank = label("lblTLoc", i);
        QGraphicsSimpleTextItem* change = label("lblTScore", i);
        // Below 10 the panels show this hand's score changes; from 10 up the change label is
        // hidden and the rank line shows the rank and a signed rate change, such as +15.
        if (g.resultKind < 10) {
            rank->setText("");
            change->show();  // hidden by the last game's standings
        } else {
            change->hide();
            const int rate = g.rateChange[i];
            rank->setText(
                q(rankKanji(rankOf(g, i)) + "位 " + (rate > 0 ? "+" : "") + std::to_string(rate)));
        }
        // Zero shows nothing, kZeroChange shows a white "0", gains are white with a plus, and
        // losses are red. The colour is set even while the label is hidden.
        const int32_t delta = g.scoreChange[i];
        if (delta == 0) {
            change->setText("");
        } else if (delta == kZeroChange) {
            change->setText("0");
            change->setBrush(Qt::white);
        } else if (delta > 0) {
            change->setText(q("+" + std::to_string(delta)));
            change->setBrush(Qt::white);
        } else {
            change->setText(q(std::to_string(delta)));
            change->setBrush(QColor(255, 70, 70));
        }
        drawScoreDigits(i);
    }
    for (int i = 0; i < kSeats; ++i) {
        TableItem* head = item("imgUAllLoc", i);
        const int32_t n = g.headNo[i];
        // Head pictures fill a 900x900-twip place.
        head->setPicture(imgHeads_->picture(n), 900, 900);
        head->show();
    }
    static const char* const names[4] = {"imgDownLoc", "imgRightLoc", "imgTopLoc", "imgLeftLoc"};
    // p is a screen position, and posSeat maps it to a seat. Winds 1 to 4 pick pictures 0 to 3;
    // any other value leaves the mark cleared.
    for (int p = 0; p < 4; ++p) {
        TableItem* mark = item(names[p]);
        mark->clearPicture();
        const int w = g.seatWind[g.posSeat[p]] - 1;
        if (w >= 0 && w <= 3) {
            mark->setPicture(images_.winds[w][0]);
            mark->setPos(centreWindAt[p].x, centreWindAt[p].y);
            mark->show();
        }
    }
    static const char* const compass[5] = {"", "1_e", "4_e", "3_e", "2_e"};
    const int ownWind = g.seatWind[g.posSeat[0]];
    // All four imgEe items take the same picture, chosen by the own seat's wind; an own wind
    // outside 1 to 4 leaves them untouched.
    for (int i = 0; i < kSeats; ++i) {
        TableItem* ee = item("imgEe", i);
        if (ownWind >= 1 && ownWind <= 4) {
            ee->setPicture(images_.picture(std::string("image/newImg/game/point_window/") +
                                           compass[ownWind] + ".gif"));
            ee->show();
        }
    }
    for (int p = 0; p < 4; ++p) {
        // The mark is picked by seat but placed by screen position inside the panel.
        TableItem* mark = item("imgLoc_m", g.posSeat[p]);
        mark->setPos(panelWindAt[p].x, panelWindAt[p].y);
    }
}

// The own hand's cursor sits under the slot; slot 13 follows the drawn tile.
void FrmPlaying::showCursor(int slot) {
    // Out-of-range slots are ignored. Slot 3 puts the cursor at x = 1020 + 3*315 = 1965, y = 5010
    // + 430 = 5440. A hidden slot 13 falls back to the row spot 1020 + 13*315 = 5115.
    if (slot < 0 || slot > 13) return;
    const Point o = handOrigin[0];
    TableItem* tile = hands_[0][slot];
    const qreal x = slot == 13 && tile->isVisible() ? tile->x() : o.x + slot * tileW;
    TableItem* cursor = item("imgCardCursor");
    cursor->setPos(x, o.y + cursorDrop);
    cursor->show();
}

void FrmPlaying::hideCursor() {
    item("imgCardCursor")->hide();
}

void FrmPlaying::underlineSlot(int slot) {
    if (slot < 0 || slot > 13) return;
    const Point o = handOrigin[0];
    TableItem* tile = hands_[0][slot];
    qreal x = o.x + slot * tileW;
    qreal y = o.y + underlineDrop;
    // Unlike showCursor, slot 13 uses the tile's current position whether or not it is shown.
    if (slot == 13) {
        x = tile->x();
        y = tile->y() + underlineDrop;
    }
    lnUnder_[slot]->setLine(x, y, x + tileW, y);
    lnUnder_[slot]->show();
}

void FrmPlaying::hideUnderlines() {
    for (QGraphicsLineItem* line : lnUnder_)
        line->hide();
}

void FrmPlaying::raiseHandSlot(int slot) {
    if (slot < 0 || slot > 13) return;
    // The tile rises 60 twips, to y = 4950. lowerHandSlot leaves raisedSlot_ as it is; only
    // resetHandBaseLine and onResetTable set it back to -1.
    hands_[0][slot]->setY(handOrigin[0].y - hoverRaise);
    raisedSlot_ = slot;
}

void FrmPlaying::lowerHandSlot(int slot) {
    if (slot < 0 || slot > 13) return;
    hands_[0][slot]->setY(handOrigin[0].y);
}

void FrmPlaying::resetHandBaseLine() {
    for (TableItem* slot : hands_[0])
        slot->setY(handOrigin[0].y);
    raisedSlot_ = -1;
}

void FrmPlaying::showTimeLeft(int iType, int leftSec) {
    TableItem* digit = item("imgTime2");
    // Type 1 shows one digit clamped to 0 to 9, so 12 shows 9 and -3 shows 0. Type 0 hides it, and
    // any other type leaves it as it was.
    if (iType == 1) {
        digit->setPicture(images_.imgNumber[std::clamp(leftSec, 0, 9)]);
        digit->show();
    } else if (iType == 0) {
        hideTimeLeft();
    }
}

void FrmPlaying::hideTimeLeft() {
    TableItem* digit = item("imgTime2");
    digit->hide();
    digit->clearPicture();
}

void FrmPlaying::showAnnouncement(const std::string& caption, int position, int32_t head) {
    label("lblMInfo")->setText(q(caption));
    item("imgMHead")->setPicture(imgHeads_->picture(head), 900, 900);
    item("imgMHead")->show();
    // An out-of-range position keeps the box at its previous place.
    if (position >= 0 && position < 4)
        picMoveable_->setPos(popupAt[position].x, popupAt[position].y);
    picMoveable_->show();
}

void FrmPlaying::hideAnnouncement() {
    picMoveable_->hide();
}

void FrmPlaying::showEndPicture(const std::string& path, int left) {
    TableItem* end = item("picHuOnly");
    end->setPicture(images_.picture(path));
    // Only the left edge varies; the top is fixed at 2600 twips.
    end->setPos(left, 2600);
    end->show();
}

void FrmPlaying::hideEndPicture() {
    item("picHuOnly")->hide();
}

void FrmPlaying::showActionButton(int index, int picture, int x, int y) {
    TableItem* button = item("imgAction", index);
    if (!button) return;
    // Only picture indices 0 to 14 have pictures; others leave the button empty. Input is
    // re-enabled and the frame cleared because clearActionButtons and disableActionButtons may
    // have turned them off.
    button->setPicture(picture >= 0 && picture < 15 ? images_.imgActions[picture] : QPixmap());
    nameActionButton(index, picture);
    button->setPos(x, y);
    button->setEnabledInput(true);
    button->setBorder(false);
    button->show();
}

void FrmPlaying::setActionButtonPicture(int index, int picture) {
    if (TableItem* button = item("imgAction", index))
        button->setPicture(picture >= 0 && picture < 15 ? images_.imgActions[picture] : QPixmap());
    nameActionButton(index, picture);
}

void FrmPlaying::setPressedPicture(int index, const std::string& path) {
    // The pressed picture takes the place of the button it replaces.
    TableItem* button = item("imgAction", index);
    if (!button) return;
    const QPixmap& picture = images_.picture(path);
    // With no stored place size (zero), the picture falls back to 5 twips per pixel.
    if (button->placeW() > 0 && button->placeH() > 0)
        button->setPicture(picture, button->placeW(), button->placeH());
    else
        button->setPicture(picture);
}

void FrmPlaying::hideActionButton(int index) {
    if (TableItem* button = item("imgAction", index)) button->hide();
}

void FrmPlaying::clearActionButtons() {
    // Undoes each step showActionButton takes, for all 11 buttons.
    for (int i = 0; i < 11; ++i) {
        TableItem* button = item("imgAction", i);
        button->hide();
        button->setEnabledInput(false);
        button->setBorder(false);
        button->clearPicture();
    }
}

void FrmPlaying::disableActionButtons() {
    // The buttons stay visible, but presses on them are ignored.
    for (int i = 0; i < 11; ++i)
        item("imgAction", i)->setEnabledInput(false);
}

void FrmPlaying::showNextGameButton() {
    TableItem* next = item("imgNextGame");
    // A default picture is loaded only when none is set, so one chosen by setNextGameButton is
    // kept.
    if (next->pixmap().isNull()) next->setPicture(images_.picture("image/b_next.gif"));
    next->setEnabledInput(true);
    next->show();
}

void FrmPlaying::hideNextGameButton() {
    item("imgNextGame")->hide();
}

void FrmPlaying::setNextGameButton(const std::string& path, bool enabled) {
    TableItem* next = item("imgNextGame");
    next->setPicture(images_.picture(path));
    next->setEnabledInput(enabled);
}

void FrmPlaying::hideNextOkLabels() {
    for (QGraphicsItem* it : scene_->items())
        if (it->data(0).toString() == "lblNextOk") it->hide();
}

void FrmPlaying::colourNextOkLabels() {
    // Items are found by their data(0) tag across the whole scene; each item tagged lblNextOk is
    // expected to be a QGraphicsRectItem.
    for (QGraphicsItem* it : scene_->items())
        if (it->data(0).toString() == "lblNextOk")
            static_cast<QGraphicsRectItem*>(it)->setBrush(QColor(0, 128, 0));
}

void FrmPlaying::showNextCountdown(const std::string& text) {
    label("lblNextTime")->setText(q(text));
    picNextTime_->show();
}

void FrmPlaying::hideNextCountdown() {
    picNextTime_->hide();
}

void FrmPlaying::showLargeResult() {
    frmHuInfo2_->hide();
    frmHuInfo_->show();
}

void FrmPlaying::showSmallResult(const std::string& text) {
    // A leaver's line with a long name takes two lines; they stay inside the window.
    QGraphicsSimpleTextItem* line = label("lblLiuHu");
    // The wrap width is the window width less the text's left margin on both sides: 5715 - 600 =
    // 5115 twips.
    setWrappedText(line, q(text).trimmed(), smallResultW - 2 * smallResultTextAt.x);
    // Text is placed at 560 or centred, whichever is higher: a 300-twip text gives (1575-300)/2 =
    // 637.5, so it stays at 560; a 600-twip text moves up to 487.5.
    line->setY(
        std::min<qreal>(smallResultTextAt.y, (smallResultH - line->boundingRect().height()) / 2));
    frmHuInfo_->hide();
    frmHuInfo2_->show();
}

void FrmPlaying::hideResultWindows() {
    frmHuInfo_->hide();
    frmHuInfo2_->hide();
}

void FrmPlaying::setResultText(const std::string& text) {
    QString plain = q(text);
    // Windows line ends become single newlines before the text goes into the box.
    plain.replace("\r\n", "\n");
    txtHuInfo_->setPlainText(plain);
}

void FrmPlaying::setResultLabels(const std::string& kind, const std::string& value) {
    label("lblHKind")->setText(q(kind));
    label("lblHScore")->setText(q(value));
    label("lblHKind")->show();
    label("lblHScore")->show();
}

void FrmPlaying::showResultSticks(const std::string& reach, const std::string& honba) {
    label("lblHReach")->setText(q(reach));
    label("lblHChang")->setText(q(honba));
    for (const char* name : {"imghReach", "imgSReach"})
        item(name)->show();
    label("lblHReach")->show();
    label("lblHChang")->show();
}

void FrmPlaying::hideResultSticks() {
    for (const char* name : {"imghReach", "imgSReach"})
        item(name)->hide();
    // The labels stay shown but empty; only the stick pictures are hidden.
    label("lblHReach")->setText("");
    label("lblHChang")->setText("");
}

void FrmPlaying::showWinningTile(const std::string& text, int tile) {
    TableItem* card = item("imgHuCard");
    QGraphicsSimpleTextItem* mo = label("lblMo");
    mo->setText(q(text));
    // Empty text with tile 0 hides both; otherwise the text shows only when non-empty, and the
    // tile only within 1 to 49.
    if (text.empty() && tile == 0) {
        mo->hide();
        card->hide();
        return;
    }
    mo->setVisible(!text.empty());
    if (tile > 0 && tile < 50) {
        card->setPicture(images_.imgTopPais[tile]);
        card->show();
    } else {
        card->hide();
    }
}

void FrmPlaying::showResultDora(const std::vector<int>& dora, const std::vector<int>& ura) {
    // At most six tiles show, and the rest of a longer list is ignored. The title shows whenever
    // the list is non-empty, even if none of its tiles is in range.
    const auto row = [&](const char* tiles, const char* title, const std::vector<int>& list) {
        for (int i = 0; i < 6; ++i) {
            TableItem* slot = item(tiles, i);
            const int tile = i < static_cast<int>(list.size()) ? list[i] : 0;
            if (tile > 0 && tile < 50) {
                slot->setPicture(images_.imgTopPais[tile]);
                slot->show();
            } else {
                slot->hide();
            }
        }
        label(title)->setVisible(!list.empty());
    };
    row("imgWai", "lblWai", dora);
    row("imgLi", "lblLi", ura);
}

void FrmPlaying::hideResultTiles() {
    for (int i = 0; i < 6; ++i) {
        item("imgWai", i)->hide();
        item("imgLi", i)->hide();
    }
    for (int k = 0; k < 14; ++k)
        item("imgHuPCards", k)->hide();
}

void FrmPlaying::setResultPlayerPlate(const std::string& path) {
    TableItem* plate = item("imgHuUInfo");
    plate->setPicture(images_.picture(path));
    plate->show();
}

void FrmPlaying::hideResultPlayerPlate() {
    item("imgHuUInfo")->hide();
}

void FrmPlaying::showTableSwitch() {
    picShowTable_->show();
}

void FrmPlaying::hideOptionMenu() {
    picGameMenu_->hide();
}

void FrmPlaying::setOptionPictures(OptionSwitch which, const std::string& button0,
                                   const std::string& button1) {
    // Any other switch value falls through to imgTableStatus.
    const char* name = which == OptionSwitch::Calls      ? "imgMinStatus"
                       : which == OptionSwitch::Watchers ? "imgSeeStatus"
                       : which == OptionSwitch::Music    ? "imgBeepStatus"
                       : which == OptionSwitch::Helper   ? "imgHelpStatus"
                                                         : "imgTableStatus";
    item(name, 0)->setPicture(images_.picture(button0));
    item(name, 1)->setPicture(images_.picture(button1));
}

void FrmPlaying::showTableWindow() {
    showChosenBackground();
    show();
    raise();
    activateWindow();
    // The timers start only after the window is shown, and hideTableWindow stops them before
    // hiding, so they never tick while the table is hidden.
    tmrExpire_->start();
    tmrSelect_->start();
}

void FrmPlaying::hideTableWindow() {
    tmrExpire_->stop();
    tmrSelect_->stop();
    hide();
}

void FrmPlaying::showLobby() {
    // Each lobby call does nothing when its hook is not set; musicStopped then reports false.
    if (hooks_.showLobby) hooks_.showLobby();
}

void FrmPlaying::hideLobby() {
    if (hooks_.hideLobby) hooks_.hideLobby();
}

void FrmPlaying::clearTableChat() {
    txtContext_->clear();
}

void FrmPlaying::clearLobbyChat() {
    if (hooks_.clearLobbyChat) hooks_.clearLobbyChat();
}

void FrmPlaying::clearTableChatInput() {
    txtInput_->clear();
}

void FrmPlaying::clearLobbyChatInput() {
    if (hooks_.clearLobbyChatInput) hooks_.clearLobbyChatInput();
}

void FrmPlaying::appendTableChatNotice(const std::string& text) {
    appendChatLine(txtContext_, text, kChatPointSize, kNoticeColour);
}

void FrmPlaying::appendLobbyChatNotice(const std::string& text) {
    if (hooks_.appendLobbyNotice) hooks_.appendLobbyNotice(text);
}

void FrmPlaying::appendTableChat(const std::string& text, const QColor& colour) {
    appendChatLine(txtContext_, text, kChatPointSize, colour);
}

bool FrmPlaying::musicStopped() const {
    return hooks_.musicStopped ? hooks_.musicStopped() : false;
}

}  // namespace quillor
