/*
 * Builds the background chooser: one picture with Back, Next, OK and Cancel below it. index_ runs
 * from 0, the built-in background, up to the size of the session's one-based background list. turn
 * clamps it, updates the buttons, shows the picture and writes its name into the session's
 * selectedBackground at once, so the session always holds what is shown; remembered_ keeps the
 * value found at opening, and reject restores it, so only OK keeps a change. Arrow and page keys
 * pressed on the picture are caught by the event filter and click the page buttons.
 */
#include "ui/frm_select_color.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/session.h"
#include "shell/settings.h"
#include "update/image_update.h"

namespace quillor {

FrmSelectColor::FrmSelectColor(Session& session, const std::filesystem::path& programDir,
                               QWidget* parent)
    : PictureChooser("frmSelectColor", "卓背景の選択", parent),
      session_(session),
      programDir_(programDir) {
    // The playing area's proportions (8310 x 7110 twips), at half its size.
    imgColor = makePicture("imgColor", QSize(277, 237));
    // The picture must take focus, or the event filter would never see its key presses.
    imgColor->setFocusPolicy(Qt::StrongFocus);
    imgColor->installEventFilter(this);

    auto* row = new QHBoxLayout;
    for (QPushButton* button : {cmdMore[0], cmdMore[1], cmdOK, cmdCancel})
        row->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgColor, 0, Qt::AlignHCenter);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdMore[0], &QPushButton::clicked, this, [this] { turn(-1); });
    connect(cmdMore[1], &QPushButton::clicked, this, [this] { turn(1); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    orderTabs({imgColor});

    remembered_ = session_.selectedBackground;
    const OneBased<std::string>& list = session_.backgroundList;
    // With an empty list nothing is shown. The built-in name is shown at index 0; a listed name
    // sets index_ to its position plus one, so the second name gives 2; a name not in the list
    // leaves index_ at 0 with no picture and the session value untouched until a turn.
    if (!list.empty()) {
        if (remembered_ == kBuiltInBackground) {
            showPicture(remembered_);
        } else if (auto at = std::find(list.begin(), list.end(), remembered_); at != list.end()) {
            index_ = 1 + static_cast<int>(at - list.begin());
            showPicture(remembered_);
        }
    }
    updateButtons();
    namePicture();
    imgColor->setFocus();
}

void FrmSelectColor::reject() {
    // Cancel, and closing the window, bring back the background chosen before.
    session_.selectedBackground = remembered_;
    QDialog::reject();
}

void FrmSelectColor::showPicture(const std::string& name) {
    imgColor->setPixmap(
        QPixmap(QString::fromStdString((downloadFolder(programDir_) / name).string())));
}

void FrmSelectColor::showBackground(int i) {
    const std::string name = i > 0 && session_.backgroundList.contains(static_cast<std::size_t>(i))
                                 ? session_.backgroundList[static_cast<std::size_t>(i)]
                                 : std::string(kBuiltInBackground);
    showPicture(name);
    session_.selectedBackground = name;
}

void FrmSelectColor::turn(int step) {
    const int count = static_cast<int>(session_.backgroundList.size());
    // With three names the indices run 0-3: the built-in one and then each name.
    index_ = std::clamp(index_ + step, 0, count);
    updateButtons();
    showBackground(index_);
    namePicture();
}

void FrmSelectColor::namePicture() {
    const int count = static_cast<int>(session_.backgroundList.size());
    const std::string& chosen = session_.selectedBackground;
    const QString name =
        chosen == kBuiltInBackground ? QString("標準") : QString::fromStdString(chosen);
    imgColor->setAccessibleName(
        QString("卓背景 %1/%2 %3 選択中").arg(index_ + 1).arg(count + 1).arg(name));
}

bool FrmSelectColor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgColor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool back = key->key() == Qt::Key_Left || key->key() == Qt::Key_PageUp;
        const bool on = key->key() == Qt::Key_Right || key->key() == Qt::Key_PageDown;
        if ((back || on) && key->modifiers() == Qt::NoModifier) {
            QPushButton* button = cmdMore[on ? 1 : 0];
            if (button->isEnabled()) button->click();
            // The key is consumed even when its button is disabled, so a press at either end does
            // nothing further.
            return true;
        }
    }
    return PictureChooser::eventFilter(watched, event);
}

void FrmSelectColor::updateButtons() {
    const int count = static_cast<int>(session_.backgroundList.size());
    cmdMore[0]->setEnabled(index_ > 0);
    // Next stays enabled until index_ reaches the list size, the last name.
    cmdMore[1]->setEnabled(index_ < count);
}

}  // namespace quillor
