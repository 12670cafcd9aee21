/*
 * Builds the character-picking dialog: a fixed-size grid of 28 image slots placed in twips and
 * converted to pixels, a large preview, page buttons, OK and Cancel. showCharacterPage fills the
 * slots for one page, hiding characters past the count or on the reject list and moving the
 * remaining ones up into earlier grid places. clickSlot records the choice in selected_ and
 * refreshes the preview and the spoken names. Keyboard focus is kept to one Tab stop by takeTabAt,
 * and keyPressEvent moves that stop with neighbour, which ranks the visible slots by their
 * positions on screen. OK writes the choice into the session's ownHead and saves it before
 * accepting.
 */
#include "ui/frm_sel_head.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/session.h"
#include "shell/settings.h"
#include "ui/character_pictures.h"
#include "ui/image_button.h"
#include "update/image_update.h"

namespace quillor {
namespace {

// Fifteen twips make one pixel, so a 900-twip slot is 60 pixels square.
constexpr int kTwipsPerPixel = 15;
constexpr int kSlotTwips = 900;

// Integer division truncates: 930 twips gives 62 pixels and 4830 gives 322.
int px(int twips) {
    return twips / kTwipsPerPixel;
}

}  // namespace

QPoint FrmSelHead::gridPlace(int j) {
    // Places 0-24 fill a 5 by 5 grid on a 930 by 960 twip pitch, 30 twips down from the top; j = 7
    // gives (2*930, 1*960+30) = (1860, 990). Places from 25 on run along one bottom row at y 4830
    // with x = (j-24)*930, so 25 sits at 930 and 27 at 2790.
    if (j < 25) return {(j % 5) * 930, (j / 5) * 960 + 30};
    return {(j - 24) * 930, 4830};
}

FrmSelHead::FrmSelHead(Session& session, ImageUpdateRecords& records, Platform& platform,
                       const std::filesystem::path& programDir, const CharacterPictures& pictures,
                       QWidget* parent)
    : PictureChooser("FrmSelHead", "キャラクタ選択", parent),
      session_(session),
      records_(records),
      programDir_(programDir),
      pictures_(pictures) {
    auto* grid = new QWidget(this);
    grid->setObjectName("picHeads");
    grid->setAutoFillBackground(true);
    QPalette light = grid->palette();
    light.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    grid->setPalette(light);
    // Wide enough for the fifth column at x 3720 plus one slot, and tall enough for the bottom row
    // plus one slot: 4620/15 by 5730/15, that is 308 by 382 pixels.
    grid->setFixedSize(px(4 * 930 + kSlotTwips), px(4830 + kSlotTwips));
    for (int j = 0; j < kSlots; ++j) {
        imgHead[j] = new ImageButton(QString("imgHead%1").arg(j), grid);
        imgHead[j]->setScaledContents(true);
        imgHead[j]->setFixedSize(px(kSlotTwips), px(kSlotTwips));
        // j is captured by value, so each slot reports its own index; clickSlot turns it into a
        // character number using the current page.
        connect(imgHead[j], &ImageButton::clicked, this, [this, j] { clickSlot(j); });
    }

    imgShow = makePicture("imgShow", QSize(px(1800), px(1800)));

    auto* side = new QVBoxLayout;
    side->addWidget(imgShow, 0, Qt::AlignHCenter);
    side->addStretch();
    for (QPushButton* button : {cmdMore[0], cmdMore[1], cmdOK, cmdCancel})
        side->addWidget(button);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(side);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdMore[0], &QPushButton::clicked, this, [this] { turnPage(-1); });
    connect(cmdMore[1], &QPushButton::clicked, this, [this] { turnPage(1); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // The choice goes into the session as a decimal string before saveHead runs, so the save
        // writes the new value.
        session_.ownHead = std::to_string(selected_);
        saveHead(session_, programDir_);
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    orderTabs(std::vector<QWidget*>(imgHead.begin(), imgHead.end()));

    // The reject list has to be loaded before the first page is shown, because showCharacterPage
    // and clickSlot consult it through rejected().
    loadRejectList(session_, records_, platform, programDir_);
    if (!session_.ownHead.empty()) {
        // atoi gives 0 for text that is not a number, so an unreadable stored head selects
        // character 0.
        selected_ = std::atoi(session_.ownHead.c_str());
        preview(selected_);
    }
    showCharacterPage(0);
    // The dialog always opens on page 0, so Back starts disabled, and Next is enabled only when
    // there are more characters than one page of 28 holds.
    cmdMore[0]->setEnabled(false);
    cmdMore[1]->setEnabled(session_.characterCount > kSlots);
    focusGrid();
}

// The keyboard goes to the slot that takes it with Tab: the chosen character or the first one.
void FrmSelHead::focusGrid() {
    // After takeTabAt at most one slot has StrongFocus, so at most one setFocus call takes effect;
    // if that slot is hidden, the focus stays where it was.
    for (ImageButton* slot : imgHead)
        if (slot->focusPolicy() == Qt::StrongFocus && !slot->isHidden()) slot->setFocus();
}

bool FrmSelHead::rejected(int character) const {
    return isRejected(records_, character);
}

void FrmSelHead::showCharacterPage(int p) {
    page_ = p;
    int hidden = 0;
    // hidden counts the rejected characters met so far on this page, and each visible slot is
    // drawn that many places earlier: if character 3 is rejected on page 0, slot 4 appears at
    // place 3.
    for (int j = 0; j < kSlots; ++j) {
        const int character = kSlots * p + j;
        if (character >= session_.characterCount || rejected(character)) {
            imgHead[j]->hide();
            // Characters past the count always come last on a page, so only rejected ones inside
            // the count need to shift the slots after them.
            if (character < session_.characterCount) ++hidden;
            continue;
        }
        imgHead[j]->setPixmap(pictures_.picture(character));
        const QPoint place = gridPlace(j - hidden);
        imgHead[j]->move(px(place.x()), px(place.y()));
        imgHead[j]->show();
    }
    nameSlots();
    // The selection keeps the Tab stop only when it lies on this page and is shown; otherwise
    // neighbour(-1, Home) picks the first visible slot in reading order, or -1 when the page shows
    // none, which leaves every slot click-only.
    const int chosen = selected_ - kSlots * p;
    const bool chosenShown = chosen >= 0 && chosen < kSlots && !imgHead[chosen]->isHidden();
    takeTabAt(chosenShown ? chosen : neighbour(-1, Qt::Key_Home));
}

QString FrmSelHead::characterName(int character) const {
    const auto c = static_cast<std::size_t>(character);
    // soundPerson is indexed by character number; '0' adds 女性, '1' adds 男性, and any other value,
    // or a number past its end, adds nothing.
    const char voice = c < session_.soundPerson.size() ? session_.soundPerson[c] : ' ';
    return QString("キャラクタ %1").arg(character) + (voice == '0'   ? " 女性"
                                                      : voice == '1' ? " 男性"
                                                                     : "");
}

void FrmSelHead::nameSlots() {
    for (int j = 0; j < kSlots; ++j) {
        const int character = kSlots * page_ + j;
        // Every slot is renamed, hidden ones included, so that the 選択中 mark also leaves the slot
        // of the previous choice.
        imgHead[j]->setAccessibleName(characterName(character) +
                                      (character == selected_ ? " 選択中" : ""));
    }
    imgShow->setAccessibleName("選択中: " + characterName(selected_));
}

// Only one slot takes the keyboard with Tab, so Tab leaves the grid in one step; a click still
// gives any slot the keyboard.
void FrmSelHead::takeTabAt(int j) {
    // Slot j becomes the only Tab stop; j = -1 leaves the grid with none.
    for (int k = 0; k < kSlots; ++k)
        imgHead[k]->setFocusPolicy(k == j ? Qt::StrongFocus : Qt::ClickFocus);
}

int FrmSelHead::slotOf(const QWidget* widget) const {
    for (int j = 0; j < kSlots; ++j)
        if (imgHead[j] == widget) return j;
    return -1;
}

int FrmSelHead::neighbour(int j, int key) const {
    // With j = -1 the origin is (0, 0); Home and End do not use the origin.
    const QPoint from = j >= 0 ? imgHead[j]->pos() : QPoint();
    int best = -1;
    int bestDistance = 0;
    // Each visible slot is scored and the lowest score wins, the earlier slot on ties; weighting
    // rows by 10000 makes any row difference outweigh any column difference, since positions are a
    // few hundred pixels at most.
    for (int k = 0; k < kSlots; ++k) {
        if (k == j || imgHead[k]->isHidden()) continue;
        const QPoint to = imgHead[k]->pos();
        const QPoint d = to - from;
        int distance = 0;
        switch (key) {
            case Qt::Key_Home:
                distance = to.y() * 10000 + to.x();  // the first in reading order
                break;
            case Qt::Key_End:
                distance = -(to.y() * 10000 + to.x());
                break;
            case Qt::Key_Left:
            case Qt::Key_Right:
                // Along the row, then on to the next or previous row, as text reads.
                distance = (to.y() - from.y()) * 10000 + (to.x() - from.x());
                // Left negates the score so that earlier slots come out positive; slots scoring
                // zero or less lie the wrong way and are skipped. From (62, 66), Right scores
                // (124, 66) as 62 and (0, 130) as 639938, so the same row wins, while (0, 66)
                // scores -62 and is skipped.
                if (key == Qt::Key_Left) distance = -distance;
                if (distance <= 0) continue;
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Up keeps only slots strictly above and Down only those strictly below; the
                // nearest row wins, then the nearest column.
                if (key == Qt::Key_Up ? d.y() >= 0 : d.y() <= 0) continue;
                distance = std::abs(d.y()) * 10000 + std::abs(d.x());
                break;
            default:
                return -1;
        }
        if (best < 0 || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

void FrmSelHead::keyPressEvent(QKeyEvent* event) {
    const int j = slotOf(focusWidget());
    const int key = event->key();
    if (j < 0 || event->modifiers() != Qt::NoModifier) {
        PictureChooser::keyPressEvent(event);
    } else if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        // Page Down maps to Next and Page Up to Back; a disabled button swallows the key.
        // focusGrid afterwards hands the keyboard to the new page's Tab stop, since the old slot
        // may now be hidden.
        QPushButton* turn = cmdMore[key == Qt::Key_PageDown ? 1 : 0];
        if (!turn->isEnabled()) return;
        turn->click();
        focusGrid();
    } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
               key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End) {
        if (const int k = neighbour(j, key); k >= 0) {
            // The reached slot becomes the Tab stop before it takes focus, so Tab from it still
            // leaves the grid in one step.
            takeTabAt(k);
            imgHead[k]->setFocus(Qt::TabFocusReason);
        }
    } else {
        PictureChooser::keyPressEvent(event);
    }
}

void FrmSelHead::turnPage(int step) {
    // The last page index is (count-1)/28: 28 characters give 0, 29 give 1; the clamp keeps
    // turning past either end on the same page.
    const int last = std::max(0, (session_.characterCount - 1) / kSlots);
    showCharacterPage(std::clamp(page_ + step, 0, last));
    cmdMore[0]->setEnabled(page_ > 0);
    cmdMore[1]->setEnabled(page_ < last);
}

void FrmSelHead::clickSlot(int j) {
    const int character = kSlots * page_ + j;
    // Clicks on slots whose character is out of range or rejected change nothing.
    if (character >= session_.characterCount || rejected(character)) return;
    selected_ = character;
    preview(character);
    nameSlots();
    takeTabAt(j);
    // A choice made by a screen reader (or a click) takes the grid's keyboard along.
    if (slotOf(focusWidget()) >= 0) imgHead[j]->setFocus();
}

void FrmSelHead::preview(int character) {
    imgShow->setPixmap(pictures_.picture(character));
}

}  // namespace quillor
