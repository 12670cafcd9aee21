// What reaches the game table through the window: clicks on its places, keys, the ticks of its
// two timers, closing, and the game messages.
#include "ui/table/frm_playing.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "game/table.h"
#include "ui/table/spoken_region.h"
#include "ui/table/table_item.h"

namespace quillor {

// Each of the 14 own-hand slots gets click and hover callbacks that carry its index, so slot 5
// calls imgDownClick(5). Every callback checks table_ when it fires, so wiring can happen before a
// table exists, and clicks and hovers then do nothing.
void FrmPlaying::wireInput() {
    for (int k = 0; k < 14; ++k) {
        TableItem* slot = hands_[0][k];
        // Qt graphics items take no hover events by default; without this, onHover would never
        // fire for the hand.
        slot->setAcceptHoverEvents(true);
        slot->onClick = [this, k] {
            if (table_) table_->imgDownClick(k);
        };
        slot->onHover = [this, k] {
            if (table_) table_->imgDownMouseMove(k);
        };
    }
    item("imgCardCursor")->onClick = [this] {
        if (table_) table_->imgCardCursorClick();
    };
    // The frame shows from press to release. TableItem runs onRelease before onClick, so the frame
    // is already gone when the click reaches the table.
    const auto pressable = [](TableItem* button) {
        button->onPress = [button] { button->setBorder(true); };
        button->onRelease = [button] { button->setBorder(false); };
    };
    // The same 11 indices that clearActionButtons and disableActionButtons walk; the index goes
    // unchanged to imgActionClick.
    for (int i = 0; i < 11; ++i) {
        TableItem* button = item("imgAction", i);
        pressable(button);
        button->onClick = [this, i] {
            if (table_) table_->imgActionClick(i);
        };
    }
    TableItem* next = item("imgNextGame");
    pressable(next);
    next->onClick = [this] {
        if (table_) table_->imgNextGameClick();
    };
    // Each switch has two items, 0 and 1, and the item's index is passed on as it is.
    for (int i = 0; i < 2; ++i) {
        item("imgMinStatus", i)->onClick = [this, i] {
            if (table_) table_->imgMinStatusClick(i);
        };
        item("imgSeeStatus", i)->onClick = [this, i] {
            if (table_) table_->imgSeeStatusClick(i);
        };
        item("imgBeepStatus", i)->onClick = [this, i] {
            if (table_) table_->imgBeepStatusClick(i);
        };
        item("imgTableStatus", i)->onClick = [this, i] {
            if (table_) table_->imgTableStatusClick(i);
        };
        item("imgHelpStatus", i)->onClick = [this, i] {
            if (table_) table_->imgHelpStatusClick(i);
        };
    }
}

// Both timers tick once a second but run only between showTableWindow and hideTableWindow. They
// are parented to the window, so Qt deletes them with it.
void FrmPlaying::wireTimers() {
    tmrExpire_ = new QTimer(this);
    tmrExpire_->setInterval(1000);
    connect(tmrExpire_, &QTimer::timeout, this, [this] {
        if (table_) table_->expireTick();
    });
    tmrSelect_ = new QTimer(this);
    tmrSelect_->setInterval(1000);
    connect(tmrSelect_, &QTimer::timeout, this, [this] {
        if (table_) table_->selectTick();
    });
}

namespace {

// Returns false for any other key and then leaves out untouched, so callers read out only after
// true. The main and keypad Return keys both become Enter.
bool tableKeyOf(int key, TableKey& out) {
    switch (key) {
        case Qt::Key_Left:
            out = TableKey::Left;
            return true;
        case Qt::Key_Right:
            out = TableKey::Right;
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            out = TableKey::Enter;
            return true;
        case Qt::Key_F2:
            out = TableKey::F2;
            return true;
        case Qt::Key_F3:
            out = TableKey::F3;
            return true;
        case Qt::Key_F4:
            out = TableKey::F4;
            return true;
        case Qt::Key_F5:
            out = TableKey::F5;
            return true;
        case Qt::Key_F6:
            out = TableKey::F6;
            return true;
        case Qt::Key_F7:
            out = TableKey::F7;
            return true;
        case Qt::Key_F8:
            out = TableKey::F8;
            return true;
        case Qt::Key_F9:
            out = TableKey::F9;
            return true;
        case Qt::Key_F10:
            out = TableKey::F10;
            return true;
        case Qt::Key_F11:
            out = TableKey::F11;
            return true;
        case Qt::Key_F12:
            out = TableKey::F12;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Auto-repeats are refused so a held key reads only once, and with no table every key falls
// through to the caller. Shift+V is the only modified key taken; plain V toggles speech instead.
bool FrmPlaying::readingKey(const QKeyEvent* event) {
    if (event->isAutoRepeat() || !table_) return false;
    // Removing the keypad flag lets keypad digits count as unmodified, so keypad 1 reads the same
    // as the top-row 1.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_V && mods == Qt::ShiftModifier) {
        table_->toggleSpeechWording();
        return true;
    }
    if (mods != Qt::NoModifier) return false;
    switch (event->key()) {
        case Qt::Key_H:
            table_->readAloud(TableReading::Hand);
            return true;
        case Qt::Key_1:
        case Qt::Key_2:
        case Qt::Key_3:
        case Qt::Key_4:
            // Qt's codes for keys 1 to 4 are consecutive, so key 3 gives Seat0 + 2; the seat
            // readings are expected to follow Seat0 in order.
            table_->readAloud(static_cast<TableReading>(static_cast<int>(TableReading::Seat0) +
                                                        event->key() - Qt::Key_1));
            return true;
        case Qt::Key_S:
            table_->readAloud(TableReading::Scores);
            return true;
        case Qt::Key_D:
            table_->readAloud(TableReading::Dora);
            return true;
        case Qt::Key_W:
            table_->readAloud(TableReading::Wall);
            return true;
        case Qt::Key_T:
            table_->readAloud(TableReading::Turn);
            return true;
        case Qt::Key_A:
            table_->readAloud(TableReading::Actions);
            return true;
        case Qt::Key_M:
            table_->readAloud(TableReading::Waits);
            return true;
        case Qt::Key_R:
            table_->repeatLast();
            return true;
        case Qt::Key_V:
            table_->toggleSpeech();
            return true;
        default:
            return false;
    }
}

void FrmPlaying::keyReleaseEvent(QKeyEvent* event) {
    // Reading keys come first, but only while the chat input lacks focus, so typing letters into
    // chat does not read the table.
    if (!txtInput_->hasFocus() && readingKey(event)) {
        event->accept();
        return;
    }
    TableKey key;
    // Repeats and keys that are not table keys go to the base class, so they keep propagating as
    // normal.
    if (event->isAutoRepeat() || !tableKeyOf(event->key(), key)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // The flag tells the table whether the key was typed while the chat input had focus.
    if (table_) table_->formKeyUp(key, txtInput_->hasFocus());
    event->accept();
}

// The window sees the keys before its controls do; the reading keys are letters and digits, so
// they read the table only while the chat input does not have the keyboard.
bool FrmPlaying::eventFilter(QObject* watched, QEvent* event) {
    // Only key releases are handled here. A reading key aimed at the chat input, or pressed while
    // it has focus, is not taken. Table keys are consumed even with no table, and the flag is true
    // when the key went to the chat input.
    if (event->type() == QEvent::KeyRelease) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (watched != txtInput_ && !txtInput_->hasFocus() && readingKey(keyEvent)) return true;
        TableKey key;
        if (!keyEvent->isAutoRepeat() && tableKeyOf(keyEvent->key(), key)) {
            if (table_) table_->formKeyUp(key, watched == txtInput_ || txtInput_->hasFocus());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmPlaying::announcing() const {
    // True only while an accessibility client such as a screen reader is active.
    return QAccessible::isActive();
}

void FrmPlaying::announce(const std::string& text) {
    // The text is read as UTF-8, which is how QString::fromStdString converts.
    lblSpoken_->say(QString::fromStdString(text));
}

QString FrmPlaying::spokenText() const {
    return lblSpoken_->text();
}

void FrmPlaying::closeForIdleness() {
    // The flag is set before close(), so it is already in place when closeEvent asks queryUnload.
    if (table_) table_->connectionTimedOut = true;
    close();
}

void FrmPlaying::closeEvent(QCloseEvent* event) {
    // closing_ guards against re-entry: if queryUnload itself closes the window, the nested
    // closeEvent accepts at once instead of asking again. Without a table the close is always
    // accepted.
    if (closing_ || !table_) {
        event->accept();
        return;
    }
    closing_ = true;
    const bool leave = table_->queryUnload();
    closing_ = false;
    // The table's answer decides; false keeps the window open.
    if (leave)
        event->accept();
    else
        event->ignore();
}

// Game messages go to the game table, which draws through this window.
void FrmPlaying::onResetTable() {
    if (table_) table_->onResetTable();
    // After the table resets, the window clears its own tracking: drawn-kan counts go to zero, the
    // last actor to 0, and raisedSlot_ to -1, as resetHandBaseLine also sets it.
    addedKansDrawn_.fill(0);
    closedKansDrawn_.fill(0);
    lastActorId_ = 0;
    raisedSlot_ = -1;
}
// This and the handlers below only forward the message, and each does nothing while no table is
// set.
void FrmPlaying::onDiscard() {
    if (table_) table_->onDiscard();
}
void FrmPlaying::onChi() {
    if (table_) table_->onChi();
}
void FrmPlaying::onPon() {
    if (table_) table_->onPon();
}
void FrmPlaying::onKan() {
    if (table_) table_->onKan();
}
void FrmPlaying::onRoundResult() {
    if (table_) table_->onRoundResult();
}
void FrmPlaying::onNextGameNotice() {
    if (table_) table_->onNextGameNotice();
}
void FrmPlaying::onWatchSettingNotice() {
    if (table_) table_->onWatchSettingNotice();
}
void FrmPlaying::onDraw() {
    if (table_) table_->onDraw();
}
void FrmPlaying::onGameStart() {
    if (table_) table_->onGameStart();
}
void FrmPlaying::onPointsNotice() {
    if (table_) table_->onPointsNotice();
}
void FrmPlaying::onTableSnapshot() {
    if (table_) table_->onTableSnapshot();
}

}  // namespace quillor
