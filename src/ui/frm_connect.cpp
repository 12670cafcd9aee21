/*
 * Runs the login window: a server list, login id, password, a save box, start and exit buttons,
 * and buttons and menus that open the account pages. load fills the widgets from the session and
 * must run before the window is used. start takes the chosen server, may swap in an HTTP proxy's
 * host, then connects directly, through the tunnel, or by SOCKS negotiation. Start stays disabled,
 * with a wait cursor, until loginAnswered runs, either from the socket's connectFailed signal or
 * from outside. Login fields and the chosen server go back into the session and the user settings
 * whenever the save box or the server list changes, and again on Start and on close.
 */
#include "ui/frm_connect.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>

#include "protocol/build.h"
#include "shell/settings.h"
#include "ui/banner_view.h"
#include "ui/captions.h"
#include "ui/dialogs.h"
#include "ui/frm_sel_head.h"
#include "ui/frm_select_color.h"
#include "ui/frm_set_server.h"
#include "ui/frm_splash.h"
#include "ui/frm_use.h"
#include "ui/image_button.h"
#include "ui/replay_menu.h"
#include "ui/speech_menu.h"

namespace quillor {

// Builds every widget, the tab order, the signal wiring and the menus, but fills nothing from the
// session; that is load's job.
FrmConnect::FrmConnect(FrmUse& use) : use_(use) {
    setObjectName("frmConnect");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    WBrowser = new BannerView(use.platform(), central);
    WBrowser->setFixedHeight(70);
    layout->addWidget(WBrowser);

    auto* form = new QFormLayout;
    cmbHosts = new QComboBox(central);
    cmbHosts->setObjectName("cmbHosts");
    cmbHosts->setEditable(false);
    txtUserID = new QLineEdit(central);
    txtUserID->setObjectName("txtUserID");
    // Login ids are cut at 16 characters as they are typed.
    txtUserID->setMaxLength(16);
    txtPassword = new QLineEdit(central);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    chkSave = new QCheckBox("ログイン情報を保存する", central);
    chkSave->setObjectName("chkSave");
    // The box starts checked; load unchecks it when the session says login details are not kept.
    chkSave->setChecked(true);
    form->addRow("サーバ", cmbHosts);
    form->addRow("ログインID", txtUserID);
    form->addRow("パスワード", txtPassword);
    form->addRow("", chkSave);
    layout->addLayout(form);

    const QString dir = QString::fromStdString((use.programDir() / "image/newImg/login/").string());
    // Each button takes its picture from the login image folder, and the text is given along with
    // the picture.
    auto makeButton = [&](const char* name, const char* file, const char* text) {
        auto* button = new ImageButton(name, central);
        button->setPicture(dir + file, QString::fromUtf8(text));
        return button;
    };
    imgStart = makeButton("imgStart", "b_start.gif", "ゲーム開始");
    imgEnd = makeButton("imgEnd", "b_end.gif", "終了");
    imgConnect = makeButton("imgConnect", "b_regist.gif", "新規登録");
    imgGetPass = makeButton("imgGetPass", "b_getpass.gif", "パスワード再発行");
    imgChange = makeButton("imgChange", "b_change.gif", "情報変更");
    auto* buttons = new QGridLayout;
    buttons->addWidget(imgStart, 0, 0);
    buttons->addWidget(imgEnd, 0, 1);
    buttons->addWidget(imgConnect, 1, 0);
    buttons->addWidget(imgGetPass, 1, 1);
    buttons->addWidget(imgChange, 1, 2);
    layout->addLayout(buttons);
    setCentralWidget(central);
    cmbHosts->setAccessibleName("サーバ");
    txtUserID->setAccessibleName("ログインID");
    txtPassword->setAccessibleName("パスワード");
    WBrowser->setAccessibleName("バナー");
    setTabOrder(cmbHosts, txtUserID);
    setTabOrder(txtUserID, txtPassword);
    setTabOrder(txtPassword, chkSave);
    setTabOrder(chkSave, imgStart);
    setTabOrder(imgStart, imgEnd);
    setTabOrder(imgEnd, imgConnect);
    setTabOrder(imgConnect, imgGetPass);
    setTabOrder(imgGetPass, imgChange);

    // s is a reference, so the page lambdas read the path from the session at click time, not at
    // construction.
    const Session& s = use.session();
    connect(imgStart, &ImageButton::clicked, this, &FrmConnect::start);
    connect(imgEnd, &ImageButton::clicked, this, [this] { use_.platform().endProgram(); });
    connect(imgConnect, &ImageButton::clicked, this,
            [this, &s] { use_.platform().openPage(s.regPath); });
    connect(imgGetPass, &ImageButton::clicked, this,
            [this, &s] { use_.platform().openPage(s.passPath); });
    connect(imgChange, &ImageButton::clicked, this,
            [this, &s] { use_.platform().openPage(s.modPath); });
    connect(cmbHosts, &QComboBox::activated, this, [this] { serverListClick(); });
    connect(chkSave, &QCheckBox::clicked, this, [this] { saveBoxClick(); });
    // The flag comes first because start's direct-connection wait loop polls it; loginAnswered
    // then gives Start back.
    connect(&use.winSocket(), &GameSocket::connectFailed, this, [this] {
        connectFailed_ = true;
        loginAnswered();
    });
    // For SOCKS connections the login request is sent only after the socket reports that
    // negotiation is done.
    connect(&use.winSocket(), &GameSocket::socksReady, this,
            [this] { use_.sendMessage(kLoginRequest); });
    // Both timers tick every second from construction on, whatever connection mode is later
    // chosen.
    tmrSocks5.setInterval(1000);
    tmrSocks52.setInterval(1000);
    connect(&tmrSocks5, &QTimer::timeout, this, [this] { use_.winSocket().socks5Tick(); });
    connect(&tmrSocks52, &QTimer::timeout, this, [this] { use_.inetHttp().socks5Tick(); });
    tmrSocks5.start();
    tmrSocks52.start();
    buildMenus();
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The menus repeat the login buttons' actions and add dialogs. Character and background entries
// are kept as members so load and the image update can hide them.
void FrmConnect::buildMenus() {
    const Session& s = use_.session();
    Platform& platform = use_.platform();
    QMenu* game = menuBar()->addMenu("ゲーム(&G)");
    game->addAction("新規登録(&A)", QKeySequence("Ctrl+A"), this,
                    [&] { platform.openPage(s.regPath); });
    game->addAction("ゲームをはじめる(&N)", QKeySequence("Ctrl+N"), this, &FrmConnect::start);
    // Unlike the End button, the menu's exit runs unload before ending the program.
    game->addAction("終了(&X)", QKeySequence("Ctrl+X"), this, [this] {
        use_.unload();
        use_.platform().endProgram();
    });

    QMenu* view = menuBar()->addMenu("表示(&V)");
    mnuSelectChara = view->addAction("キャラクタ選択(&S)", QKeySequence("Ctrl+S"), this,
                                     &FrmConnect::selectCharacter);
    mnuRecord = view->addAction("戦歴(&T)", QKeySequence("Ctrl+T"), this,
                                [this] { use_.showRecordDialog(); });
    mnuBackground = view->addAction("卓背景の選択", QKeySequence("Ctrl+L"), this,
                                    &FrmConnect::selectBackground);
    addReplayEntries(view, use_, this);

    QMenu* options = menuBar()->addMenu("オプション(&O)");
    options->addAction("情報変更(&I)", this, [&] { platform.openPage(s.modPath); });
    options->addAction("パスワード再発行(&R)", this, [&] { platform.openPage(s.passPath); });
    addSpeechEntries(options, use_.session(), use_.programDir());
    mnuSetServer = options->addAction("環境設定(&P)", QKeySequence("Ctrl+P"), this,
                                      &FrmConnect::showProxySettings);

    QMenu* help = menuBar()->addMenu("ヘルプ(&H)");
    help->addAction("ルール(&R)", QKeySequence("Ctrl+R"), this,
                    [&] { platform.openPage(s.rulePath); });
    // FrmKeySet deletes itself on close, so the new dialog is freed once exec returns.
    help->addAction("キー操作(&K)", QKeySequence("Ctrl+K"), this, [this] {
        FrmKeySet* dialog = new FrmKeySet(this);
        dialog->exec();
    });
    // Shown without exec, so the about box does not block this window; it deletes itself when
    // closed.
    help->addAction("このゲームについて(&A)", this, [this] { (new FrmAbout(this))->show(); });
}

// Order matters here: the save-box handling may rewrite defaultServer before the server position
// is read from it.
void FrmConnect::load() {
    Session& s = use_.session();
    WBrowser->showBanner(s.bannerTarget, s.bannerImageS, "  ");
    for (const ServerEntry& server : s.serverList)
        cmbHosts->addItem(QString::fromStdString(server.name));
    // When details are not kept, the unchecked box is saved together with the empty fields and
    // server index -1. defaultServer then becomes -1, and the range check below turns it into 0.
    if (s.logSave) {
        txtUserID->setText(QString::fromStdString(s.currentUser.loginId));
        txtPassword->setText(QString::fromStdString(s.currentUser.password));
    } else {
        chkSave->setChecked(false);
        cmbHosts->setCurrentIndex(-1);
        saveBoxClick();  // clearing the box counts as a click on it
    }
    // Example: three servers and a stored defaultServer of 5 select row 0, and serverListClick
    // records serverIndex 1.
    if (cmbHosts->count() > 0) {
        int position = s.currentUser.defaultServer;
        // A stored position outside the list falls back to the first server.
        if (position < 0 || position >= cmbHosts->count()) position = 0;
        cmbHosts->setCurrentIndex(position);
        serverListClick();
    }
    applyCaptions(this);
    // Menu entries for characters and backgrounds appear only when the session has any to choose
    // from.
    mnuSelectChara->setVisible(s.characterCount != 0);
    mnuBackground->setVisible(!s.backgroundList.empty());
    show();
    // The keyboard goes to the first box still to fill, so the person can type at once.
    const bool onlyPassword = !txtUserID->text().isEmpty() && txtPassword->text().isEmpty();
    (onlyPassword ? txtPassword : txtUserID)->setFocus();
}

// Session's server list is read from position 1 upward, up to serverCount entries or the list's
// size, whichever is smaller. Row 0 of the box is server 1.
void FrmConnect::refillServerList() {
    const Session& s = use_.session();
    cmbHosts->clear();
    for (int i = 1; i <= s.serverCount && i <= static_cast<int>(s.serverList.size()); ++i) {
        cmbHosts->addItem(QString::fromStdString(s.serverList[i].name));
        cmbHosts->setCurrentIndex(0);
    }
}

// Runs the update steps synchronously on this thread. The splash's predicate watches
// blnUpdateDone, which is false for the whole run and set true at the end.
void FrmConnect::mnuUpdate_Ck() {
    Session& s = use_.session();
    ImageUpdateRecords& records = use_.imageUpdate();
    records.blnUpdateDone = false;
    // The splash is made once and reused. Its predicate holds a reference to the image-update
    // records, not a copy of the flag.
    if (!frmSplash) frmSplash = new FrmSplash([&records] { return records.blnUpdateDone; }, this);
    frmSplash->showCentred();
    frmSplash->stepProgress();
    ImageUpdateContext context{
        s,
        records,
        use_.platform(),
        use_.inetFile(),
        use_.programDir(),
        [this] { frmSplash->stepProgress(); },
        [this](int n, const std::filesystem::path& file) { use_.imgHeads().loadSlot(n, file); }};
    // A step that fails leaves the next one to run.
    auto step = [](auto work) {
        try {
            work();
        } catch (const std::exception&) {
        }
    };
    // Each step is followed by a menu visibility refresh, so whatever a step managed to load is
    // offered even if it threw part way.
    step([&] { updateBackgrounds(context); });
    mnuBackground->setVisible(!s.backgroundList.empty());
    // Characters are only updated when a login id is known.
    if (!s.currentUser.loginId.empty()) step([&] { updateCharacters(context); });
    mnuSelectChara->setVisible(s.characterCount != 0);
    // Setting the flag is what lets the splash, through its predicate, see that the update has
    // finished.
    records.blnUpdateDone = true;
}

void FrmConnect::selectCharacter() {
    FrmSelHead dialog(use_.session(), use_.imageUpdate(), use_.platform(), use_.programDir(),
                      use_.imgHeads(), this);
    dialog.exec();
}

void FrmConnect::selectBackground() {
    FrmSelectColor dialog(use_.session(), use_.programDir(), this);
    dialog.exec();
}

// serverIndex is one-based while the combo row is zero-based: row 0 is stored as 1. A cleared box
// (row -1) stores 0.
void FrmConnect::serverListClick() {
    Session& s = use_.session();
    s.currentUser.serverIndex = static_cast<int16_t>(cmbHosts->currentIndex() + 1);
    writeUserSetting(use_.programDir(), "User", "selectedServer",
                     std::to_string(s.currentUser.serverIndex));
}

// Copies the current fields and the zero-based combo row into the session, then hands the save-box
// state to saveLoginSettings, which decides what is kept.
void FrmConnect::saveBoxClick() {
    Session& s = use_.session();
    s.currentUser.loginId = txtUserID->text().toStdString();
    s.currentUser.password = txtPassword->text().toStdString();
    s.currentUser.defaultServer = static_cast<int16_t>(cmbHosts->currentIndex());
    saveLoginSettings(s, use_.platform(), use_.programDir(), chkSave->isChecked());
}

void FrmConnect::showProxySettings() {
    FrmSetServer dialog(use_.session(), use_.platform(), use_.programDir(), this);
    dialog.exec();
}

bool FrmConnect::saveChecked() const {
    return chkSave->isChecked();
}

// The early return keeps the override-cursor stack balanced. Qt stacks override cursors, so a
// second set without a restore would leave the wait cursor behind.
void FrmConnect::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void FrmConnect::loginAnswered() {
    setBusy(false);
    imgStart->setEnabled(true);
}

// The same routine serves the Start button and the menu entry, so a second click during a login is
// ignored by the enabled check.
void FrmConnect::start() {
    if (!imgStart->isEnabled()) return;  // a login is under way
    Session& s = use_.session();
    s.currentUser.serverIndex = static_cast<int16_t>(cmbHosts->currentIndex() + 1);
    s.currentUser.loginId = txtUserID->text().toStdString();
    s.currentUser.password = txtPassword->text().toStdString();
    // Example: no row selected gives serverIndex 0, so the method returns before Start is disabled
    // and nothing is sent.
    if (s.currentUser.serverIndex < 1 ||
        s.currentUser.serverIndex > static_cast<int>(s.serverList.size()))
        return;  // no server to connect to
    const ServerEntry& server = s.serverList[s.currentUser.serverIndex];
    s.remoteHost = server.host;
    s.remotePort = portNumber(server.port);
    // From here Start stays disabled until loginAnswered runs.
    imgStart->setEnabled(false);
    setBusy(true);

    GameSocket& socket = use_.winSocket();
    // Any open game connection is closed first, so a new login always starts on a fresh
    // connection.
    if (socket.state() == Transport::State::Connected) socket.close();
    const ConnectionMode mode = connectionMode(s.proxySettings);
    // In tunnel mode the socket connects to the proxy host and port instead of the game server's.
    if (mode == ConnectionMode::HttpTunnel) {
        s.remoteHost = s.proxySettings.pServerName;
        s.remotePort = portNumber(s.proxySettings.pServerPort);
    }
    Platform& platform = use_.platform();
    switch (mode) {
        case ConnectionMode::Direct:
            connectFailed_ = false;
            // The loop keeps the event queue moving, so both the connected state and the failure
            // signal can arrive while start is still on the stack.
            socket.connectServer();
            // The wait also ends when the connect fails: the error box has been shown then and
            // no login is sent without a connection.
            while (!socket.blnConnected() && !connectFailed_)
                platform.letEventsRun();
            if (socket.blnConnected()) {
                platform.letEventsRun();
                use_.sendMessage(kLoginRequest);
                platform.letEventsRun();
            }
            break;
        case ConnectionMode::HttpTunnel:
            // In tunnel mode the login request is queued before the connection is opened.
            use_.sendMessage(kLoginRequest);
            socket.connectServer();
            break;
        case ConnectionMode::Socks4:
        case ConnectionMode::Socks5:
            // The login goes when the negotiation lets it (socksReady); a refusal, a proxy that is
            // down or one that never answers gives Start back (connectFailed).
            socket.socksConnect(mode == ConnectionMode::Socks4 ? 1 : 2);
            break;
        default:
            // A proxy kind the settings do not know: nothing is sent.
            loginAnswered();
            break;
    }
    // Saving happens after the connection attempt has been started, so the details are stored
    // whichever path was taken.
    if (chkSave->isChecked()) saveBoxClick();
}

// Login details are saved if the box is checked, pending events are let run, and the program ends.
// Closing this window always ends the program.
void FrmConnect::closeEvent(QCloseEvent* event) {
    if (chkSave->isChecked()) saveBoxClick();
    use_.platform().letEventsRun();
    event->accept();
    use_.platform().endProgram();
}

}  // namespace quillor
