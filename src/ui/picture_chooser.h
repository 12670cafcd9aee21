#pragma once

#include <QDialog>
#include <QPushButton>
#include <array>
#include <vector>

class QLabel;

namespace quillor {

// What the character and the background dialogs share: a fixed dialog with a stretched picture,
// the previous and next page buttons, OK, and キャンセル as the default button that Enter
// presses (a button that has the keyboard takes Enter itself, so OK reached with Tab is not a
// キャンセル). Esc presses the next page button (when it may be pressed) instead of closing.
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
    // Tab goes through `choices`, then the page buttons, OK and キャンセル.
    void orderTabs(const std::vector<QWidget*>& choices);

    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillor
