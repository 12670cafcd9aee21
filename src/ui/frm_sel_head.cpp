#include "ui/frm_sel_head.h"

#include <QHBoxLayout>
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

constexpr int kTwipsPerPixel = 15;
constexpr int kSlotTwips = 900;

int px(int twips) {
    return twips / kTwipsPerPixel;
}

}  // namespace

QPoint FrmSelHead::gridPlace(int j) {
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
    grid->setFixedSize(px(4 * 930 + kSlotTwips), px(4830 + kSlotTwips));
    for (int j = 0; j < kSlots; ++j) {
        imgHead[j] = new ImageButton(QString("imgHead%1").arg(j), grid);
        imgHead[j]->setScaledContents(true);
        imgHead[j]->setFixedSize(px(kSlotTwips), px(kSlotTwips));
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
        session_.ownHead = std::to_string(selected_);
        saveHead(session_, programDir_);
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    loadRejectList(session_, records_, platform, programDir_);
    if (!session_.ownHead.empty()) {
        selected_ = std::atoi(session_.ownHead.c_str());
        preview(selected_);
    }
    showCharacterPage(0);
    cmdMore[0]->setEnabled(false);
    cmdMore[1]->setEnabled(session_.characterCount > kSlots);
}

bool FrmSelHead::rejected(int character) const {
    return isRejected(records_, character);
}

void FrmSelHead::showCharacterPage(int p) {
    page_ = p;
    int hidden = 0;
    for (int j = 0; j < kSlots; ++j) {
        const int character = kSlots * p + j;
        if (character >= session_.characterCount || rejected(character)) {
            imgHead[j]->hide();
            if (character < session_.characterCount) ++hidden;
            continue;
        }
        imgHead[j]->setPixmap(pictures_.picture(character));
        const QPoint place = gridPlace(j - hidden);
        imgHead[j]->move(px(place.x()), px(place.y()));
        imgHead[j]->show();
    }
}

void FrmSelHead::turnPage(int step) {
    const int last = std::max(0, (session_.characterCount - 1) / kSlots);
    showCharacterPage(std::clamp(page_ + step, 0, last));
    cmdMore[0]->setEnabled(page_ > 0);
    cmdMore[1]->setEnabled(page_ < last);
}

void FrmSelHead::clickSlot(int j) {
    const int character = kSlots * page_ + j;
    if (character >= session_.characterCount || rejected(character)) return;
    selected_ = character;
    preview(character);
}

void FrmSelHead::preview(int character) {
    imgShow->setPixmap(pictures_.picture(character));
}

}  // namespace quillor
