#include "ui/frm_use.h"

#include <string>

#include "protocol/build.h"
#include "replay/log_files.h"
#include "shell/settings.h"
#include "ui/dialogs.h"
#include "ui/frm_connect.h"
#include "ui/frm_home.h"
#include "ui/http_downloader.h"

namespace quillor {

FrmUse::FrmUse(Client& client, Platform& platform, QObject* parent)
    : QObject(parent),
      client_(client),
      platform_(platform),
      decoder_(client, *this, *this),
      gameDispatcher_(client.session, decoder_),
      accountDispatcher_(client.session, decoder_),
      recorder_(client, logFolder(), replay::localNow,
                [this](const std::string& text) { appendChat(false, text, kNoticeColour); }) {
    setObjectName("frmUse");
    winSocket_ = std::make_unique<GameSocket>(client.session, gameDispatcher_, platform);
    inetHttp_ = std::make_unique<AccountQuery>(client.session, accountDispatcher_, platform);
    sender_ =
        std::make_unique<MessageSender>(client.session, client.game, *winSocket_, platform, *this);
    chat_ = std::make_unique<ChatSender>(
        client.session, client.game, platform, [this](int mode) { sendMessage(mode); },
        [this](const std::string& text) { chatNotice(text); });
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &FrmUse::tunnelTick);
    Timer1.start();
    inetFile_ = std::make_unique<HttpDownloader>(platform);
    imgHeads_.load(client.session, client.programDir);
}

FrmUse::~FrmUse() = default;

void FrmUse::startUp() {
    session().blnBooked = false;
    loadProxySettings(session(), programDir());
    frmConnect_ = std::make_unique<FrmConnect>(*this);
    frmConnect_->load();
    inetHttp_->sendAccountQuery(kVersionQuery);
    while (!session().blnStartupDone)
        platform_.letEventsRun();
}

void FrmUse::unload() {
    if (winSocket_->blnConnected()) winSocket_->close();
}

void FrmUse::tunnelTick() {
    winSocket_->tunnelWatch();
    Session& s = session();
    if (!s.blnTunnelPoll) return;
    // Polls do not count as activity; a watcher is never closed for idleness.
    const double limit = s.blnInLobby ? 600 : 120;
    if (!idleClosing_ && s.lastSendTime != 0 &&
        platform_.monotonicSeconds() - s.lastSendTime >= limit && client_.game.tableState != 4) {
        idleClosing_ = true;
        if (s.blnInLobby) {
            if (frmHome_) frmHome_->closeLobby();
        } else if (gameWindow_) {
            gameWindow_->closeForIdleness();
        }
        return;
    }
    // Opens a connection when none is open; it carries the oldest queued message or a poll.
    winSocket_->connectServer();
}

void FrmUse::chatNotice(const std::string& text) {
    appendChat(session().blnInLobby, text, kNoticeColour);
}

void FrmUse::appendChat(bool toLobby, const std::string& text, const QColor& colour) {
    if (toLobby) {
        if (frmHome_) frmHome_->appendChat(text, colour);
    } else if (gameWindow_) {
        gameWindow_->appendTableChat(text, colour);
    }
}

void FrmUse::showRecordDialog() {
    QWidget* owner = frmHome_ && frmHome_->isVisible() ? static_cast<QWidget*>(frmHome_.get())
                                                       : static_cast<QWidget*>(frmConnect_.get());
    FrmExp dialog(programDir(), owner);
    dialog.exec();
}

void FrmUse::onWelcome(uint8_t programVersion, uint8_t imageVersion) {
    Session& s = session();
    if (std::to_string(programVersion) != s.mainVersion) {
        platform_.messageBox(
            MsgIcon::Error, "",
            "もう一度新しいプログラムをダウンロードして\r\nインストールしてください。",
            MsgButtons::Ok);
    } else if (imageVersion > std::atoi(s.subVersion.c_str())) {
        bool accept = s.characterCount < 3 ||
                      platform_.messageBox(MsgIcon::Question, "データ更新確認",
                                           "画像データの更新が可能です｡\r\n今すぐ最新の画像データ"
                                           "に更新しますか？",
                                           MsgButtons::YesNo) == MsgAnswer::Yes;
        if (accept) {
            s.mainVersion = std::to_string(programVersion);
            s.subVersion = std::to_string(imageVersion);
            saveServerList(s, programDir());
            readSettingsFiles(s, programDir());
            if (s.characterCount > 2 && frmConnect_) {
                frmConnect_->mnuUpdate_Ck();
                frmConnect_->refillServerList();
            }
        }
    }
    s.blnStartupDone = true;
}

void FrmUse::onLoginReply(uint8_t result) {
    Session& s = session();
    bool save = false;
    if (frmConnect_) {
        frmConnect_->loginAnswered();
        save = frmConnect_->saveChecked();
    }
    if (result != 0) {
        saveLoginSettings(s, platform_, programDir(), save);
        saveProxySettings(s, programDir());
        if (connectionMode(s.proxySettings) == ConnectionMode::HttpTunnel) s.blnTunnelPoll = true;
    } else {
        platform_.messageBox(MsgIcon::Error, "ログインエラー", "ログイン失敗しました。",
                             MsgButtons::Ok);
        winSocket_->close();
    }
}

void FrmUse::onServerQuit() {
    platform_.endProgram();
}

void FrmUse::onBookReply(uint8_t result) {
    if (frmHome_) frmHome_->onBookReply(result);
}

void FrmUse::onTableInfoReply() {
    if (frmHome_) frmHome_->onTableInfoReply();
}

void FrmUse::onUserInfoReply() {
    const bool inLobby = session().blnInLobby;
    appendChat(inLobby, userInfoLine(session().queriedUser, inLobby), kSystemColour);
}

void FrmUse::loadHome() {
    if (frmHome_) return;
    frmHome_ = std::make_unique<FrmHome>(*this);
    frmHome_->load();
    session().blnHomeLoaded = true;
}

void FrmUse::appendServerChat(bool toLobby) {
    const Session& s = session();
    for (int i = 1; i <= s.chatLineCount && i <= static_cast<int>(s.chatLines.size()); ++i) {
        const ChatLine& line = s.chatLines[i];
        appendChat(toLobby, line.text, line.kind == 1 ? kSystemColour : kChatColour);
    }
}

void FrmUse::onRoomStateReply() {
    loadHome();
    appendServerChat(true);
    if (frmConnect_) frmConnect_->hide();
    frmHome_->afterRoomState();
}

void FrmUse::onChatDelivery() {
    appendServerChat(session().blnInLobby);
}

void FrmUse::onRecordReply(const std::string& text) {
    if (!storeRecordReply(playRecord_, text, programDir())) return;
    if (frmHome_ && frmHome_->clickedFight) {
        showRecordDialog();
        frmHome_->clickedFight = false;
    }
}

// The game's log hears each message before the table acts on it.
#define QUILLOR_FORWARD(name)                 \
    void FrmUse::name() {                     \
        recorder_.name();                     \
        if (gameWindow_) gameWindow_->name(); \
    }
QUILLOR_FORWARD(onResetTable)
QUILLOR_FORWARD(onDiscard)
QUILLOR_FORWARD(onChi)
QUILLOR_FORWARD(onPon)
QUILLOR_FORWARD(onKan)
QUILLOR_FORWARD(onRoundResult)
QUILLOR_FORWARD(onNextGameNotice)
QUILLOR_FORWARD(onWatchSettingNotice)
QUILLOR_FORWARD(onDraw)
QUILLOR_FORWARD(onGameStart)
QUILLOR_FORWARD(onPointsNotice)
QUILLOR_FORWARD(onTableSnapshot)
#undef QUILLOR_FORWARD

int16_t FrmUse::intSelectlevel() const {
    return frmHome_ ? frmHome_->intSelectlevel : 0;
}

void FrmUse::enableTableList() {
    if (frmHome_) frmHome_->enableTableList();
}

void FrmUse::setBookFail(bool value) {
    if (frmHome_) frmHome_->blnBookFail = value;
}

}  // namespace quillor
