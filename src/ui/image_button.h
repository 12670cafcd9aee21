#pragma once

#include <QLabel>
#include <QString>

namespace quillor {

// A picture that acts as a button: a thin border while the mouse button is held on it (when it
// may be pressed), clicked() on release over it. It takes the keyboard focus with Tab and is
// pressed with Space or Enter; to a screen reader it is a push button named by its fallback text.
class ImageButton : public QLabel {
    Q_OBJECT
  public:
    explicit ImageButton(const QString& name, QWidget* parent = nullptr);

    // Loads a picture; when it cannot be loaded the fallback text is shown instead.
    void setPicture(const QString& file, const QString& fallbackText);
    // Whether a press shows the border (the lobby's actions show none while not allowed).
    void setBorderOnPress(bool on);
    bool pressedBorder() const { return frameShape() != QFrame::NoFrame; }
    // Whether pressing it does something now (told to a screen reader as enabled or not).
    bool mayBePressed() const { return borderOnPress_; }
    QString picture() const { return picture_; }
    // What a click does, when the button is enabled.
    void click();

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool borderOnPress_ = true;
    QString picture_;
};

}  // namespace quillor
