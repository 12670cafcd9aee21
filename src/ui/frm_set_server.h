#pragma once

#include <QDialog>
#include <array>
#include <filesystem>

#include "shell/platform.h"
#include "shell/session.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillor {

// The proxy settings dialog (環境設定): whether and through which proxy the servers are reached.
// Its clicks change the proxy record at once; OK checks what was typed, Cancel reads the record
// back from the settings file. The file itself is written only after a login has worked.
class FrmSetServer : public QDialog {
    Q_OBJECT

  public:
    FrmSetServer(Session& session, Platform& platform, std::filesystem::path programDir,
                 QWidget* parent = nullptr);

    QCheckBox* chkUseNat;
    std::array<QRadioButton*, 3> optProxy;
    QLabel* lblServerName;
    QLineEdit* txtServerName;
    QLabel* lblServerPort;
    QLineEdit* txtServerPort;
    QCheckBox* chkAuth;
    QLabel* lblUserName;
    QLineEdit* txtUserName;
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void cmdOKClick();
    // Cancel, Escape and the close box alike.
    void reject() override;

  private:
    void load();
    void enableControls();

    Session& session_;
    Platform& platform_;
    std::filesystem::path programDir_;
};

}  // namespace quillor
