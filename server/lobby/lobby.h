#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/codec.h"
#include "server/base/config.h"
#include "server/base/log.h"
#include "server/lobby/replies.h"
#include "server/store/store_runner.h"

namespace quillor::server {

using Clock = std::chrono::steady_clock;

// A logged-in user's way out: a TCP connection or a tunnel session.
class ClientLink {
  public:
    virtual ~ClientLink() = default;
    virtual void send(const Frame& frame) = 0;
    // Ends the connection or tunnel session once what is queued has gone out.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

struct OnlineUser {
    Account account;
    int32_t head = 0;
    std::shared_ptr<ClientLink> link;
    int16_t bookedTable = 0;    // reservation, game not started
    int16_t seatedTable = 0;    // seat in a running game
    int16_t watchingTable = 0;  // watching a running game
    Clock::time_point lastChat{};
    std::deque<Clock::time_point> chatStrikes;

    bool inLobby() const { return seatedTable == 0 && watchingTable == 0; }
};

constexpr int kTables = 500;
constexpr int kSeats = 4;

struct Table {
    int16_t number = 0;
    std::vector<int32_t> waiting;  // reservations in the order they came
    std::vector<int32_t> players;  // seats 0-3 of a running game
    std::vector<int32_t> watchers;

    bool running() const { return !players.empty(); }
    uint8_t state() const {
        return running() ? 4 : static_cast<uint8_t>(std::min<std::size_t>(waiting.size(), 4));
    }
};

class Lobby;

// The game side of a table. The lobby owns reservations, chat and watch requests on idle tables;
// everything that needs game logic is handed here when an engine is attached.
class TableEngine {
  public:
    virtual ~TableEngine() = default;
    // The fourth reservation has arrived.
    virtual void onTableFull(Table& table) = 0;
    // A request of a game type (discard, calls, win, next game, leave, settings, ...).
    virtual void onGameRequest(OnlineUser& user, uint8_t type, quillor::MessageReader& payload) = 0;
    // A watch request for a running table.
    virtual void onWatch(OnlineUser& user, Table& table) = 0;
    virtual void onStopWatch(OnlineUser& user, Table& table) = 0;
    // The user logged out or lost the connection while seated or watching.
    virtual void onUserGone(OnlineUser& user) = 0;
    // The user has logged in and has the lobby: a seat held for them at a running game takes
    // them back.
    virtual void onLogin(OnlineUser& user) = 0;
};

// Users, tables 1-500 and chat; everything on the one game thread.
class Lobby {
  public:
    Lobby(const ServerConfig& config, StoreRunner& store, Logger& log);

    void attachEngine(TableEngine* engine) { engine_ = engine; }
    const ServerConfig& config() const { return config_; }

    // Room lines are gathered and sent to the lobby as one ChatDelivery once the work at hand is
    // done (`later` runs its task after the handlers already queued), so a busy room costs each
    // user one frame per pass instead of one per line. Without it every line goes out at once.
    void setDeferral(std::function<void(std::function<void()>)> later) {
        later_ = std::move(later);
    }

    // Called once the password is known to be right. A session the same account already has is
    // ended with ServerQuit first.
    void admit(std::shared_ptr<ClientLink> link, const Account& account, int32_t head);

    // One request of a logged-in user (not LoginRequest). Requests whose user id field is not
    // the sender's are ignored.
    void handle(int32_t userId, uint8_t type, quillor::MessageReader& payload,
                Clock::time_point now);

    // Ends the user's session with ServerQuit: the account has logged in elsewhere.
    void endSession(int32_t userId);

    // The link is gone (logout, lost connection, tunnel expired). Ignored when the user has since
    // logged in again on another link.
    void disconnected(int32_t userId, const ClientLink* link);

    // Once a second: pushes the table states to the lobby users when a table changed.
    void tick();

    OnlineUser* user(int32_t userId);
    OnlineUser* userByNickname(const std::string& nickname);
    Table& table(int16_t number) { return tables_[static_cast<std::size_t>(number - 1)]; }
    std::size_t onlineCount() const { return users_.size(); }
    void markTablesChanged() { tablesChanged_ = true; }
    std::array<uint8_t, kTables> tableStates() const;
    MemberLists memberLists(const Table& table) const;
    void sendSystemLine(OnlineUser& user, const std::string& text);

  private:
    void removeUser(std::map<int32_t, OnlineUser>::iterator it);
    void cancelReservation(OnlineUser& user);
    void onBook(OnlineUser& user, quillor::MessageReader& in);
    void onTableInfo(OnlineUser& user, quillor::MessageReader& in);
    void onUserQuery(OnlineUser& user, quillor::MessageReader& in);
    void onRoomChat(OnlineUser& user, quillor::MessageReader& in, Clock::time_point now);
    void onTableChat(OnlineUser& user, quillor::MessageReader& in, Clock::time_point now);
    void onPrivateChat(OnlineUser& user, quillor::MessageReader& in, Clock::time_point now);
    void onWatch(OnlineUser& user, quillor::MessageReader& in);
    void onStopWatch(OnlineUser& user, quillor::MessageReader& in);
    void sendRoomState(OnlineUser& user, std::span<const ServerChatLine> lines);
    void flushRoomLines();
    // False when the line must be dropped; may end the user's session for flooding.
    bool admitChat(OnlineUser& user, Clock::time_point now);

    const ServerConfig& config_;
    StoreRunner& store_;
    Logger& log_;
    TableEngine* engine_ = nullptr;
    std::map<int32_t, OnlineUser> users_;
    std::vector<Table> tables_;
    std::deque<ServerChatLine> history_;     // recent room chat for newcomers
    std::vector<ServerChatLine> roomLines_;  // gathered for the next ChatDelivery
    bool roomFlushPending_ = false;
    std::function<void(std::function<void()>)> later_;
    bool tablesChanged_ = false;
};

}  // namespace quillor::server
