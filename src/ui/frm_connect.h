#pragma once

#include <QMainWindow>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QAction;

namespace quillor {

class BannerView;
class FrmSplash;
class FrmUse;
class ImageButton;

// The login window: server list, login id and password, the save box, start and the account
// pages.
class FrmConnect : public QMainWindow {
    Q_OBJECT

  public:
    explicit FrmConnect(FrmUse& use);

    // Fills the window from the records and shows it.
    void load();

    // Runs the image data update with its progress window.
    void mnuUpdate_Ck();
    // After an accepted data update: the names of the new server list, the first one selected.
    void refillServerList();
    // The server has answered the login: normal pointer, Start usable again.
    void loginAnswered();
    bool saveChecked() const;

    // Start, as the button and the menu run it.
    void start();

    QComboBox* cmbHosts;
    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QCheckBox* chkSave;
    ImageButton* imgStart;
    ImageButton* imgEnd;
    ImageButton* imgConnect;
    ImageButton* imgGetPass;
    ImageButton* imgChange;
    BannerView* WBrowser;
    QAction* mnuSelectChara;
    QAction* mnuBackground;
    QAction* mnuRecord;
    QAction* mnuSetServer;
    // SOCKS5 pacing of the game connection and of the account connection.
    QTimer tmrSocks5;
    QTimer tmrSocks52;
    FrmSplash* frmSplash = nullptr;  // made by the first update

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void serverListClick();
    void saveBoxClick();
    // The proxy settings dialog, modal.
    void showProxySettings();
    void setBusy(bool busy);
    void selectCharacter();
    void selectBackground();

    FrmUse& use_;
    bool busy_ = false;
    bool connectFailed_ = false;
};

}  // namespace quillor
