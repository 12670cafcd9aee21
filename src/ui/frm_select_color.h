#pragma once

#include <filesystem>
#include <string>

#include "ui/picture_chooser.h"

class QLabel;

namespace quillor {

struct Session;

// 卓背景の選択: pages through the built-in background and the downloaded ones; the one shown is the
// chosen one. Cancel brings back the background chosen before.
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

  private:
    void turn(int step);
    void updateButtons();
    void showPicture(const std::string& name);

    Session& session_;
    const std::filesystem::path programDir_;
    std::string remembered_;
    int index_ = 0;
};

}  // namespace quillor
