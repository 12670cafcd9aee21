// The hand helper in the playing area: a box of waiting tiles just above the own hand, each with
// the copies still unseen, and a mark above every hand tile whose discard leaves the hand waiting.
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <algorithm>
#include <cmath>

#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"
#include "ui/table/table_layout.h"

namespace quillor {

using namespace layout;

namespace {

constexpr int kMostWaits = 13;  // thirteen orphans waiting on every terminal and honour
// The box fills the band between the second river row and the marks above the hand.
constexpr int kBoxBottom = 4850;
constexpr int kBoxH = 460;
constexpr int kPad = 20;
constexpr int kGap = 60;
// Waiting tiles at 65 % of a hand tile, the copies left and any note on one line below.
constexpr int kPaiW = 205;
constexpr int kPaiH = 264;
constexpr int kTextSize = 120;
// The marks stand clear of the tiles below them, raised or not, and of the box above.
constexpr int kMarkW = 120;
constexpr int kMarkAbove = 95;

const QColor kFuritenColour(255, 96, 80);
const QColor kTsumoOnlyColour(255, 176, 64);
const QColor kNoYakuColour(255, 96, 80);

int widthOf(const QGraphicsSimpleTextItem* text) {
    return text->text().isEmpty() ? 0 : static_cast<int>(std::ceil(text->boundingRect().width()));
}

}  // namespace

void FrmPlaying::buildHandHelper() {
    picHelper_ = new QGraphicsRectItem(QRectF(0, 0, 0, kBoxH));
    scene_->addItem(picHelper_);
    picHelper_->setBrush(QColor(10, 20, 14, 190));
    QPen edge(QColor(200, 180, 120));
    edge.setWidth(15);
    picHelper_->setPen(edge);
    // Above the tiles and the cursor, below the action buttons and the remaining-time digit.
    picHelper_->setZValue(25);
    picHelper_->setPos(handOrigin[0].x, kBoxBottom - kBoxH);
    picHelper_->hide();
    addLabel("lblHelpHead", 0, picHelper_, kPad, 30, 160, Qt::white);
    addLabel("lblHelpTotal", 0, picHelper_, kPad, 240, 150, Qt::yellow);
    for (int i = 0; i < kMostWaits; ++i) {
        addItem("imgHelpPai", i, picHelper_, 1);
        addLabel("lblHelpLeft", i, picHelper_, 0, kPad + kPaiH, kTextSize, Qt::white);
        addLabel("lblHelpNote", i, picHelper_, 0, kPad + kPaiH, kTextSize, kNoYakuColour);
    }
    for (int k = 0; k < 14; ++k)
        addItem("imgHelpMark", k, nullptr, 12.5);
}

void FrmPlaying::drawHandHelper(const HelperPicture& picture) {
    const QPixmap& markPicture = images_.picture("image/extra/tenpai_mark.gif");
    for (int k = 0; k < 14; ++k) {
        TableItem* mark = item("imgHelpMark", k);
        const TableItem* slot = hands_[0][k];
        if (!picture.marks[k] || !slot->isVisible()) {
            mark->hide();
            continue;
        }
        mark->setPicture(markPicture);
        mark->setPos(slot->x() + (tileW - kMarkW) / 2, slot->y() - kMarkAbove);
        mark->show();
    }

    const HelperWaits& box = picture.box;
    if (box.waits.empty()) {
        picHelper_->hide();
        return;
    }
    QGraphicsSimpleTextItem* head = label("lblHelpHead");
    head->setText(QString::fromUtf8(box.furiten ? "フリテン" : "待ち"));
    head->setBrush(box.furiten ? kFuritenColour : QColor(Qt::white));
    QGraphicsSimpleTextItem* total = label("lblHelpTotal");
    total->setText(QString::fromUtf8("計%1枚").arg(box.total));
    int x = kPad + std::max(widthOf(head), widthOf(total)) + kGap;

    const int shown = std::min<int>(static_cast<int>(box.waits.size()), kMostWaits);
    for (int i = 0; i < kMostWaits; ++i) {
        TableItem* pai = item("imgHelpPai", i);
        QGraphicsSimpleTextItem* left = label("lblHelpLeft", i);
        QGraphicsSimpleTextItem* note = label("lblHelpNote", i);
        if (i >= shown) {
            pai->hide();
            left->hide();
            note->hide();
            continue;
        }
        const HelperWait& w = box.waits[static_cast<std::size_t>(i)];
        pai->setPicture(w.tile > 0 && w.tile < 50 ? images_.imgStandPais[w.tile] : QPixmap(), kPaiW,
                        kPaiH);
        pai->setPos(x, kPad);
        pai->show();
        left->setText(QString::fromUtf8("%1枚").arg(w.left));
        left->setBrush(w.left == 0 ? QColor(150, 150, 150) : QColor(Qt::white));
        left->setX(x);
        left->show();
        int width = std::max(kPaiW, widthOf(left));
        if (w.note == WaitNote::None) {
            note->setText({});
            note->hide();
        } else {
            const bool tsumoOnly = w.note == WaitNote::TsumoOnly;
            note->setText(QString::fromUtf8(tsumoOnly ? "ツモのみ" : "役なし"));
            note->setBrush(tsumoOnly ? kTsumoOnlyColour : kNoYakuColour);
            note->setX(x + widthOf(left) + 30);
            note->show();
            width = std::max(width, widthOf(left) + 30 + widthOf(note));
        }
        x += width + kGap;
    }
    picHelper_->setRect(0, 0, x - kGap + kPad, kBoxH);
    picHelper_->show();
}

}  // namespace quillor
