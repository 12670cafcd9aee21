#include "ui/frm_splash.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quillor {

FrmSplash::FrmSplash(std::function<bool()> done, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      done_(std::move(done)) {
    setObjectName("frmSplash");
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("データ更新中．．．", this);
    label->setObjectName("Label1");
    label->setAlignment(Qt::AlignCenter);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName("ProgressBar1");
    progressBar_->setRange(0, 100);
    progressBar_->setTextVisible(false);
    progressBar_->setAccessibleName("データ更新中");
    layout->addWidget(label);
    layout->addWidget(progressBar_);
    setFixedSize(300, 90);
    setStyleSheet("FrmSplash { border: 1px solid #666; }");
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &FrmSplash::closeTick);
}

void FrmSplash::showCentred() {
    progressBar_->setValue(0);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    timer_->start();
}

void FrmSplash::stepProgress() {
    const int value = progressBar_->value();
    progressBar_->setValue(value <= 85 ? value + 15 : 0);
}

void FrmSplash::closeTick() {
    if (!done_()) return;
    timer_->stop();
    close();
}

void FrmSplash::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

}  // namespace quillor
