#pragma once

#include <QDialog>
#include <filesystem>

class QLabel;

namespace quillor {

// The play record window (戦歴): always shows the copy stored in the user's settings.
class FrmExp : public QDialog {
    Q_OBJECT
  public:
    FrmExp(const std::filesystem::path& programDir, QWidget* parent = nullptr);
    QLabel* label() const { return label_; }

  private:
    QLabel* label_;
};

// The key help (キー操作).
class FrmKeySet : public QDialog {
    Q_OBJECT
  public:
    explicit FrmKeySet(QWidget* parent = nullptr);
};

// The about box; opened without being modal, discarded when closed.
class FrmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit FrmAbout(QWidget* parent = nullptr);
};

}  // namespace quillor
