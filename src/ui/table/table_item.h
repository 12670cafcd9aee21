#pragma once

#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <functional>

namespace quillor {

// One picture place of the table, in twips. Its picture is scaled to the place, so pictures drawn
// at any resolution fill the same place; mouse events go to the callbacks that are set.
class TableItem : public QGraphicsPixmapItem {
  public:
    explicit TableItem(QGraphicsItem* parent = nullptr);

    // The picture stretched to w x h twips.
    void setPicture(const QPixmap& pixmap, int w, int h);
    // The picture at its own size: generated pictures are drawn at 5 twips per pixel.
    void setPicture(const QPixmap& pixmap);
    void clearPicture();
    void place(int x, int y) { setPos(x, y); }
    int placeW() const { return w_; }
    int placeH() const { return h_; }
    // The thin frame of a held button.
    void setBorder(bool on);
    bool border() const { return border_; }
    // The small red mark of a red five.
    void setRedMark(bool on);
    bool redMark() const { return redMark_; }
    void setEnabledInput(bool on) { inputEnabled_ = on; }
    bool inputEnabled() const { return inputEnabled_; }

    std::function<void()> onClick;
    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void()> onHover;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

  private:
    int w_ = 0;
    int h_ = 0;
    bool border_ = false;
    bool redMark_ = false;
    bool inputEnabled_ = true;
};

// A text of the table; the size is in twips.
QGraphicsSimpleTextItem* makeLabel(QGraphicsItem* parent, int x, int y, int size,
                                   const QColor& colour);
// Sets the text broken into lines no wider than `width` twips, where the language allows a break
// (in Japanese between most characters).
void setWrappedText(QGraphicsSimpleTextItem* label, const QString& text, qreal width);

}  // namespace quillor
