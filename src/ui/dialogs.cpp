/*
 * Builds three small dialogs. The play record window reads the record from the program directory
 * once, in its constructor, and shows it as plain text in a monospaced label. The key help window
 * pairs a captioned help label with a fixed list of reading keys. The about box shows the window
 * icon, a title and a version line. Each stacks its parts top to bottom, ends with an OK that
 * accepts, and locks its size to its contents. The key help and about boxes delete themselves when
 * closed.
 */
#include "ui/dialogs.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "record/play_record.h"
#include "ui/captions.h"

namespace quillor {

namespace {

// The keys that read the table aloud, under the system's own key help.
const char* const kReadingKeysText =
    "卓で、チャット入力の外で：\n"
    "       H      : 手牌とツモ牌、自分の鳴き\n"
    "       1 2 3 4: 自分・下家・対面・上家の捨て牌と鳴き\n"
    "       S      : 点数と風    D: ドラ    W: 山の残り枚数\n"
    "       T      : 手番        A: いまできる操作\n"
    "       M      : 待ちと残り枚数（手牌ヘルパー）\n"
    "       R      : 直前の読み上げをもう一度\n"
    "       V      : 読み上げ on/off   Shift+V: 短く/詳しく";

QFont fixedFont(int points) {
    // The padded labels line up only when Japanese and Latin letters keep a fixed pitch.
    QFont font("Noto Sans Mono CJK JP", points);
    // If the named family is not installed, the TypeWriter hint steers font matching toward some
    // monospaced face, so the columns still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Returns a sunken horizontal rule owned by parent, used to frame the version line in the about
// box.
QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

// The record is read and formatted once, here, so an open window does not follow later changes to
// the stored record.
FrmExp::FrmExp(const std::filesystem::path& programDir, QWidget* parent) : QDialog(parent) {
    setObjectName("frmExp");
    setWindowTitle("戦歴");
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName("lblExp");
    label_->setFont(fixedFont(9));
    label_->setTextFormat(Qt::PlainText);
    PlayRecord record;
    readPlayRecord(record, programDir);
    QString text = QString::fromStdString(buildRecordText(record));
    // Any CRLF pair in the built text becomes a single newline before it reaches the plain-text
    // label.
    label_->setText(text.replace("\r\n", "\n"));
    layout->addWidget(label_);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // SetFixedSize makes the dialog take the size its contents need and stops the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

FrmKeySet::FrmKeySet(QWidget* parent) : QDialog(parent) {
    setObjectName("frmKeySet");
    setWindowTitle("キー操作");
    // Callers create this dialog with new and run exec on it, so deleting on close is what frees
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox("キー操作説明", this);
    auto* inner = new QVBoxLayout(frame);
    auto* label = new QLabel(frame);
    label->setObjectName("lblKey");
    label->setFont(fixedFont(9));
    inner->addWidget(label);
    layout->addWidget(frame);
    auto* reading = new QGroupBox("読み上げキー", this);
    auto* readingInner = new QVBoxLayout(reading);
    // The literal is UTF-8 Japanese, so it is converted explicitly rather than through the default
    // char* conversion.
    auto* readingKeys = new QLabel(QString::fromUtf8(kReadingKeysText), reading);
    readingKeys->setObjectName("lblReadingKeys");
    readingKeys->setFont(fixedFont(9));
    readingInner->addWidget(readingKeys);
    layout->addWidget(reading);
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Runs after every named child exists, so whatever it applies by object name can reach the
    // labels and button.
    applyCaptions(this);
}

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle("Quillor について");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    // Uses the dialog's own window icon, which it inherits from its parent or the application,
    // drawn at 32 by 32 pixels.
    icon->setPixmap(windowIcon().pixmap(32, 32));
    head->addWidget(icon);
    auto* title = new QLabel("Quillor", this);
    QFont titleFont = title->font();
    // The title is drawn six points larger than the label's default font, and bold.
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    head->addWidget(title, 1);
    layout->addLayout(head);
    layout->addWidget(separator(this));
    layout->addWidget(new QLabel("バージョン ： 1.00", this));
    layout->addWidget(separator(this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace quillor
