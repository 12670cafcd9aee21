#pragma once

#include <QDialog>
#include <QPushButton>
#include <array>

class QLabel;

namespace quillor {

// What the character and the background dialogs share: a fixed dialog with a stretched picture,
// the previous and next page buttons, OK, and キャンセル as the default button that Enter
// presses. Esc presses the next page button (when it may be pressed) instead of closing.
class PictureChooser : public QDialog {
    Q_OBJECT

  public:
    std::array<QPushButton*, 2> cmdMore;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  protected:
    PictureChooser(const char* name, const QString& title, QWidget* parent);

    // A picture of `size` pixels that stretches what it shows.
    QLabel* makePicture(const char* name, QSize size);

    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillor
