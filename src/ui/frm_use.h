#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "net/account_query.h"
#include "net/game_socket.h"
#include "protocol/decode.h"
#include "protocol/dispatch.h"
#include "protocol/handlers.h"
#include "protocol/send.h"
#include "record/play_record.h"
#include "shell/client.h"
#include "shell/platform.h"
#include "ui/character_pictures.h"
#include "ui/chat.h"
#include "ui/game_window_host.h"
#include "update/image_update.h"

namespace quillor {

class FrmConnect;
class FrmHome;

// The hidden window that lives from start-up to the end: it owns the game connection, the account
// query, the receive paths and the message handlers, and creates the login and lobby windows.
class FrmUse : public QObject,
               public SessionHandlers,
               public GameHandlers,
               public ReservationLobby {
    Q_OBJECT

  public:
    FrmUse(Client& client, Platform& platform, QObject* parent = nullptr);
    ~FrmUse() override;

    Client& client() { return client_; }
    Session& session() { return client_.session; }
    Platform& platform() { return platform_; }
    const std::filesystem::path& programDir() const { return client_.programDir; }
    GameSocket& winSocket() { return *winSocket_; }
    AccountQuery& inetHttp() { return *inetHttp_; }
    ChatSender& chat() { return *chat_; }
    FrmConnect* frmConnect() const { return frmConnect_.get(); }
    FrmHome* frmHome() const { return frmHome_.get(); }
    // The character pictures every window shows, and the image data update's records and
    // downloader.
    CharacterPictures& imgHeads() { return imgHeads_; }
    ImageUpdateRecords& imageUpdate() { return imageUpdate_; }
    Downloader& inetFile() { return *inetFile_; }

    MessageSender& sender() { return *sender_; }
    void sendMessage(int mode) { sender_->sendMessage(mode); }
    void setGameWindow(GameWindowHost* window) { gameWindow_ = window; }

    // Shows the login window and asks the account server for the versions and the server list;
    // returns when the answer has been handled or the query has failed.
    void startUp();
    // Closes the game connection when it is up (unloading this window).
    void unload();
    // A tick of Timer1: through the HTTP tunnel, the poll and the idle limit.
    void tunnelTick();
    // Writes a red notice to the chat view in use.
    void chatNotice(const std::string& text);
    // The play record window, modal.
    void showRecordDialog();

    // SessionHandlers
    void onWelcome(uint8_t programVersion, uint8_t imageVersion) override;
    void onLoginReply(uint8_t result) override;
    void onServerQuit() override;
    void onBookReply(uint8_t result) override;
    void onUserInfoReply() override;
    void onTableInfoReply() override;
    void onRoomStateReply() override;
    void onChatDelivery() override;
    void onRecordReply(const std::string& text) override;

    // GameHandlers: handed to the table window.
    void onResetTable() override;
    void onDiscard() override;
    void onChi() override;
    void onPon() override;
    void onKan() override;
    void onRoundResult() override;
    void onNextGameNotice() override;
    void onWatchSettingNotice() override;
    void onDraw() override;
    void onGameStart() override;
    void onPointsNotice() override;
    void onTableSnapshot() override;

    // ReservationLobby
    int16_t intSelectlevel() const override;
    void enableTableList() override;
    void setBookFail(bool value) override;

  private:
    void loadHome();
    void appendServerChat(bool toLobby);
    // A line for the lobby's chat view or, away from the lobby, the table's.
    void appendChat(bool toLobby, const std::string& text, const QColor& colour);

    Client& client_;
    Platform& platform_;
    MessageDecoder decoder_;
    Dispatcher gameDispatcher_;
    Dispatcher accountDispatcher_;
    std::unique_ptr<GameSocket> winSocket_;
    std::unique_ptr<AccountQuery> inetHttp_;
    std::unique_ptr<MessageSender> sender_;
    std::unique_ptr<ChatSender> chat_;
    std::unique_ptr<Downloader> inetFile_;
    CharacterPictures imgHeads_;
    ImageUpdateRecords imageUpdate_;
    std::unique_ptr<FrmConnect> frmConnect_;
    std::unique_ptr<FrmHome> frmHome_;
    GameWindowHost* gameWindow_ = nullptr;
    PlayRecord playRecord_;
    QTimer Timer1;
    bool idleClosing_ = false;
};

}  // namespace quillor
