/*
 * Draws one table place as a picture scaled to a set size, with an optional held-button frame and
 * red-five mark, and turns mouse events into the callbacks the window sets. setPicture stores the
 * place size and scales the picture to it through the item transform, while boundingRect and shape
 * stay in the picture's own pixels, so hit testing follows the scaled place. A press on an enabled
 * item is accepted so that the item later receives the release; the release fires onRelease and
 * then onClick only if the pointer is still inside. Two free helpers build text labels and wrap
 * their text to a width.
 */
#include "ui/table/table_item.h"

#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>

namespace quillor {

TableItem::TableItem(QGraphicsItem* parent) : QGraphicsPixmapItem(parent) {
    setTransformationMode(Qt::SmoothTransformation);
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

// prepareGeometryChange must come before the picture and size change so the scene drops the old
// bounds. A 63x81 picture placed at 315x405 twips gets a scale of 5 by 5. A null or zero-size
// picture keeps the identity transform, but the place size is still stored.
void TableItem::setPicture(const QPixmap& pixmap, int w, int h) {
    prepareGeometryChange();
    w_ = w;
    h_ = h;
    setPixmap(pixmap);
    QTransform scale;
    if (!pixmap.isNull() && pixmap.width() > 0 && pixmap.height() > 0)
        scale.scale(double(w) / pixmap.width(), double(h) / pixmap.height());
    setTransform(scale);
}

void TableItem::setPicture(const QPixmap& pixmap) {
    // Generated pictures map at 5 twips per pixel: a 63x81 picture becomes a 315x405-twip place.
    setPicture(pixmap, pixmap.width() * 5, pixmap.height() * 5);
}

void TableItem::clearPicture() {
    // The place size and the transform stay as they were, so a later picture of the same size
    // fills the same place.
    setPixmap(QPixmap());
}

void TableItem::setBorder(bool on) {
    border_ = on;
    update();
}

void TableItem::setRedMark(bool on) {
    // An unchanged mark skips the repaint.
    if (redMark_ == on) return;
    redMark_ = on;
    update();
}

// The place, in the item's own (picture) coordinates, even while the picture is empty.
QRectF TableItem::boundingRect() const {
    // In the picture's own pixels; the transform set by setPicture maps this onto the place in
    // twips.
    const QPixmap& p = pixmap();
    if (p.isNull()) return QRectF();
    return QRectF(0, 0, p.width(), p.height());
}

QPainterPath TableItem::shape() const {
    // The shape is the full rectangle, so contains() in mouseReleaseEvent counts transparent
    // pixels of the picture as inside.
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void TableItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    QGraphicsPixmapItem::paint(painter, option, widget);
    if (border_) {
        QPen pen(Qt::black);
        // A cosmetic pen stays one device pixel wide despite the scale, and shrinking the
        // rectangle by one keeps the right and bottom edges inside the item.
        pen.setCosmetic(true);
        pen.setWidth(1);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(boundingRect().adjusted(0, 0, -1, -1));
    }
    if (redMark_ && !pixmap().isNull()) {
        const QRectF r = boundingRect();
        // The mark's diameter is 26% of the shorter side, its outline 12% of that, and it sits 35%
        // of the diameter in from the top-left corner. For a 63x81 picture: d = 16.38, outline
        // about 1.97, circle at (5.73, 5.73).
        const qreal d = std::min(r.width(), r.height()) * 0.26;
        painter->setPen(QPen(Qt::white, d * 0.12));
        painter->setBrush(QColor(220, 0, 0));
        painter->drawEllipse(QRectF(r.left() + d * 0.35, r.top() + d * 0.35, d, d));
    }
}

void TableItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Ignoring the press means Qt sends this item no release, so right clicks and disabled items
    // run none of the callbacks.
    if (event->button() != Qt::LeftButton || !inputEnabled_) {
        event->ignore();
        return;
    }
    event->accept();
    if (onPress) onPress();
}

void TableItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (onRelease) onRelease();
    // onRelease runs even after the pointer has left, so a held frame always clears; onClick needs
    // a left-button release inside the item.
    if (event->button() == Qt::LeftButton && contains(event->pos()) && onClick) onClick();
}

void TableItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    // Enter and every move both report, so the table hears about the hand slot under the pointer
    // repeatedly while the pointer moves.
    if (onHover) onHover();
}

void TableItem::hoverMoveEvent(QGraphicsSceneHoverEvent*) {
    if (onHover) onHover();
}

QGraphicsSimpleTextItem* makeLabel(QGraphicsItem* parent, int x, int y, int size,
                                   const QColor& colour) {
    // The label belongs to its parent item; its pixel size is in scene units, which are twips.
    auto* label = new QGraphicsSimpleTextItem(parent);
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(size);
    label->setFont(font);
    label->setBrush(colour);
    label->setPos(x, y);
    return label;
}

void setWrappedText(QGraphicsSimpleTextItem* label, const QString& text, qreal width) {
    // QGraphicsSimpleTextItem does not wrap, so the layout finds the break points and the pieces
    // are joined with newlines. Each piece is trimmed, so a break at a space leaves no edge
    // blanks. Width and font are in the same twip units.
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    label->setText(lines.join('\n'));
}

}  // namespace quillor
