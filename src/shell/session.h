#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "shell/one_based.h"

namespace quillor {

// One user: the own account, the answer to a user query, or a member of a lobby list.
struct UserInfo {
    std::string loginId;
    std::string userId;  // decimal text; converted to 32 bits whenever a message is built
    std::string password;
    std::string email;
    std::string nickname;
    int16_t points = 0;
    int16_t serverIndex = 0;  // 1-based index into serverList; 0 = nothing chosen
    int16_t vip = 0;
    std::string chatTarget;
    std::string chatText;
    int16_t seatedTable = 0;  // 0 = in the waiting room
    int32_t head = 0;
    int16_t defaultServer = 0;
};

struct LevelEntry {
    std::string name;
    int16_t rate = 0;  // minimum points to reserve (0: none)
    int16_t start = 0;
    int16_t end = 0;
};

struct ServerEntry {
    std::string name;
    std::string port;
    std::string host;
    int16_t levelCount = 0;
    OneBased<LevelEntry> levels;
};

struct ProxySettings {
    std::string serverType;  // "0" direct, anything else through a proxy
    std::string proxyType;   // "0" HTTP tunnel, "1" SOCKS4, "2" SOCKS5
    std::string pServerName;
    std::string pServerPort;
    std::string authentication;
    std::string authName;
    std::string authPassword;
};

struct ChatLine {
    uint8_t kind = 0;  // 1 = system line (blue), other = normal line (black)
    std::string text;
};

constexpr int kTableCount = 500;

// The records every window, the protocol code and the transport share.
struct Session {
    UserInfo currentUser;
    UserInfo queriedUser;

    OneBased<ServerEntry> serverList;
    int16_t serverCount = 0;
    std::string serverCountText;

    ProxySettings proxySettings;

    // Versions and addresses from the data list.
    std::string mainVersion;
    std::string subVersion;
    std::string accountUrl;
    std::string accountSocksHost;
    std::string accountSocksPort;
    std::string regPath;
    std::string modPath;
    std::string passPath;
    std::string rulePath;
    std::string deskConf;
    std::string charConf;
    std::string storePath;

    // Banner addresses from the user settings.
    std::string bannerTarget;
    std::string bannerImage;
    std::string bannerImageS;

    std::string ownHead = "0";
    int16_t characterCount = 0;
    std::string rejectHead;
    std::string soundPerson;
    std::string selectedBackground;
    OneBased<std::string> backgroundList;
    int16_t backgroundIndex = 0;
    bool logSave = false;
    // The table's hand helper switch, kept in the user settings ([Table] helper).
    bool tableHelper = true;
    // Speaking the table aloud ("読み上げ") and in which wording, kept in the user settings
    // ([Table] speech, [Table] wording).
    bool speechOn = false;
    bool speechFull = false;

    // Lobby.
    OneBased<int16_t> tableStatus;  // 1..500: 0 empty, 1-3 reservations, 4 game under way
    OneBased<int16_t> prevTableStatus;
    int16_t selectedTable = 0;
    bool blnBooked = false;
    OneBased<UserInfo> playerList;
    int16_t playerCount = 0;
    OneBased<UserInfo> waitingList;
    int16_t waitingCount = 0;
    OneBased<ChatLine> chatLines;
    int16_t chatLineCount = 0;
    bool blnInLobby = false;
    bool blnHomeLoaded = false;
    bool tableLoaded = false;

    // Transport and protocol state.
    std::string remoteHost;
    uint16_t remotePort = 0;
    bool blnStartupDone = false;
    bool blnReplyDone = true;
    int16_t lastMode = 0;
    // The user's last message through the HTTP tunnel, on the platform's monotonic clock; 0 until
    // the first.
    double lastSendTime = 0;
    bool blnTunnelPoll = false;
    std::deque<std::vector<uint8_t>> tunnelQueue;
    int16_t accountBodyLength = 0;
    bool blnSocksGame = false;
    bool blnSocksAccount = false;
    int16_t socksStep = 0;
    int16_t socksStepAccount = 0;
    bool blnSoundDevice = false;

    Session() {
        tableStatus.resize(kTableCount);
        prevTableStatus.resize(kTableCount);
    }
};

}  // namespace quillor
