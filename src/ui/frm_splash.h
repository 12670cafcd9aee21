#pragma once

#include <QWidget>
#include <functional>

class QProgressBar;
class QTimer;

namespace quillor {

// The small window that shows that the image data update is working: no title bar, centred, above
// every other window. Its bar moves on at every step of the work; once the work is done its
// one-second timer closes it.
class FrmSplash : public QWidget {
    Q_OBJECT

  public:
    // `done` tells whether the update has finished.
    explicit FrmSplash(std::function<bool()> done, QWidget* parent = nullptr);

    // Centres the window on the screen and shows it, with the bar at 0 and the timer running.
    void showCentred();
    // The bar advances by 15 while it is at most 85, otherwise it starts again at 0.
    void stepProgress();
    // One tick of the closing timer.
    void closeTick();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<bool()> done_;
    QProgressBar* progressBar_;
    QTimer* timer_;
};

}  // namespace quillor
