#pragma once

#include <QPushButton>
#include <array>

class QKeyEvent;
class QWidget;

namespace quillor {

// The four buttons of the two picture choosers: previous and next page, OK, and キャンセル as the
// default button that Enter presses.
struct PageButtons {
    std::array<QPushButton*, 2> cmdMore;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

PageButtons makePageButtons(QWidget* dialog);

// Esc presses the next-page button (when it may be pressed) instead of closing the dialog.
// Returns whether the key was Esc.
bool escapeTurnsPage(QKeyEvent* event, QPushButton* next);

}  // namespace quillor
