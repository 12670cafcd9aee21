#include "ui/image_button.h"

#include <QMouseEvent>
#include <QPixmap>

#include "ui/pictures.h"

namespace quillor {

ImageButton::ImageButton(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::setPicture(const QString& file, const QString& fallbackText) {
    picture_ = file;
    QPixmap pixmap = loadPicture(file);
    if (pixmap.isNull()) {
        setText(fallbackText);
        if (minimumWidth() == 0) setMinimumSize(90, 30);
    } else {
        setPixmap(pixmap);
    }
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && borderOnPress_) {
        setFrameShape(QFrame::Box);
        setLineWidth(1);
    }
    QLabel::mousePressEvent(event);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    setFrameShape(QFrame::NoFrame);
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->pos()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace quillor
