#pragma once

#include <filesystem>
#include <string>

#include "ui/picture_chooser.h"

class QLabel;

namespace quillor {

struct Session;

// 卓背景の選択: pages through the built-in background and the downloaded ones; the one shown is the
// chosen one. Cancel brings back the background chosen before. The picture takes the keyboard
// first: ← and → (Page Up, Page Down) turn, and a screen reader hears which background it shows.
class FrmSelectColor : public PictureChooser {
    Q_OBJECT

  public:
    FrmSelectColor(Session& session, const std::filesystem::path& programDir,
                   QWidget* parent = nullptr);

    // 0 shows and chooses the built-in background, i > 0 the i-th name of the background list.
    void showBackground(int i);
    int index() const { return index_; }

    QLabel* imgColor;

  public slots:
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void turn(int step);
    void updateButtons();
    void showPicture(const std::string& name);
    // "卓背景 2/4 b.gif 選択中": which one of how many the picture shows.
    void namePicture();

    Session& session_;
    const std::filesystem::path programDir_;
    std::string remembered_;
    int index_ = 0;
};

}  // namespace quillor
