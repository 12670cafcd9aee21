#include "ui/image_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "ui/pictures.h"

namespace quillor {
namespace {

class ImageButtonAccessible : public QAccessibleWidget {
  public:
    explicit ImageButtonAccessible(ImageButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        if (!static_cast<ImageButton*>(widget())->mayBePressed()) st.disabled = true;
        return st;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction())
            static_cast<ImageButton*>(widget())->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* imageButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("quillor::ImageButton") && object && object->isWidgetType())
        return new ImageButtonAccessible(static_cast<ImageButton*>(object));
    return nullptr;
}

}  // namespace

ImageButton::ImageButton(const QString& name, QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(imageButtonFactory);
        return true;
    }();
    (void)installed;
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ImageButton::setBorderOnPress(bool on) {
    if (borderOnPress_ == on) return;
    borderOnPress_ = on;
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ImageButton::click() {
    if (isEnabled()) emit clicked();
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
         event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A dotted frame shows where the keyboard is.
void ImageButton::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ImageButton::setPicture(const QString& file, const QString& fallbackText) {
    picture_ = file;
    if (!fallbackText.isEmpty()) setAccessibleName(fallbackText);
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
