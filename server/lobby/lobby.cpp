#include "server/lobby/lobby.h"

#include <algorithm>

#include "server/base/text.h"
#include "server/store/play_record.h"

namespace quillor::server {

namespace {

constexpr std::size_t kHistoryLines = 10;
constexpr std::size_t kMaxChatChars = 100;
constexpr int kStrikesBeforeDisconnect = 5;
constexpr auto kStrikeWindow = std::chrono::seconds(30);

// Game-side requests the engine answers.
bool isGameRequest(uint8_t type) {
    return (type >= 16 && type <= 28) || type == 64 || type == 66 || type == 67;
}

// A variable text: 16-bit length, then that many bytes.
std::string readChatText(quillor::MessageReader& in) {
    int16_t length = in.readInt16();
    if (length <= 0) throw quillor::DecodeFault("empty chat text");
    std::string text = plainLine(in.readText(static_cast<std::size_t>(length)));
    // Cut by characters so that no multi-byte character is split.
    std::size_t chars = 0, pos = 0;
    while (pos < text.size() && chars < kMaxChatChars) {
        auto lead = static_cast<unsigned char>(text[pos]);
        pos += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++chars;
    }
    return text.substr(0, std::min(pos, text.size()));
}

std::string displayName(const OnlineUser& user) {
    return user.account.nickname;
}

}  // namespace

Lobby::Lobby(const ServerConfig& config, StoreRunner& store, Logger& log)
    : config_(config), store_(store), log_(log), tables_(kTables) {
    for (int i = 0; i < kTables; ++i)
        tables_[static_cast<std::size_t>(i)].number = static_cast<int16_t>(i + 1);
}

OnlineUser* Lobby::user(int32_t userId) {
    auto it = users_.find(userId);
    return it == users_.end() ? nullptr : &it->second;
}

OnlineUser* Lobby::userByNickname(const std::string& nickname) {
    for (auto& [id, user] : users_)
        if (user.account.nickname == nickname) return &user;
    return nullptr;
}

std::array<uint8_t, kTables> Lobby::tableStates() const {
    std::array<uint8_t, kTables> states{};
    for (std::size_t i = 0; i < tables_.size(); ++i)
        states[i] = tables_[i].state();
    return states;
}

MemberLists Lobby::memberLists(const Table& table) const {
    auto entries = [this](const std::vector<int32_t>& ids) {
        std::vector<MemberEntry> list;
        for (int32_t id : ids) {
            auto it = users_.find(id);
            if (it == users_.end()) continue;
            list.push_back(
                {it->second.account.nickname, it->second.account.points, it->second.head});
        }
        return list;
    };
    MemberLists lists;
    lists.players = entries(table.players);
    lists.waiting = entries(table.waiting);
    return lists;
}

void Lobby::sendSystemLine(OnlineUser& user, const std::string& text) {
    ServerChatLine line{1, text};
    user.link->send(chatDeliveryFrame({&line, 1}));
}

void Lobby::sendRoomState(OnlineUser& user, std::span<const ServerChatLine> lines) {
    auto states = tableStates();
    user.link->send(roomStateReplyFrame(states, lines));
}

void Lobby::endSession(int32_t userId) {
    auto it = users_.find(userId);
    if (it == users_.end()) return;
    log_.info("user ", userId, " logged in again; ending the earlier session");
    auto old = it->second.link;
    removeUser(it);
    old->send(serverQuitFrame());
    old->close();
}

void Lobby::admit(std::shared_ptr<ClientLink> link, const Account& account, int32_t head) {
    endSession(account.userId);
    OnlineUser& user = users_[account.userId];
    user.account = account;
    user.head = std::max(head, 0);
    user.link = std::move(link);
    LoginAnswer answer{account.userId, account.nickname, account.points, account.email};
    user.link->send(loginReplyFrame(&answer));
    std::vector<ServerChatLine> lines(history_.begin(), history_.end());
    lines.push_back({1, "ようこそ " + account.nickname + " さん"});
    sendRoomState(user, lines);
    log_.info("user ", account.userId, " logged in (", users_.size(), " online)");
    if (engine_) engine_->onLogin(user);
}

void Lobby::disconnected(int32_t userId, const ClientLink* link) {
    auto it = users_.find(userId);
    if (it == users_.end() || it->second.link.get() != link) return;
    removeUser(it);
    log_.info("user ", userId, " left (", users_.size(), " online)");
}

void Lobby::removeUser(std::map<int32_t, OnlineUser>::iterator it) {
    OnlineUser& user = it->second;
    cancelReservation(user);
    if (user.watchingTable) {
        auto& watchers = table(user.watchingTable).watchers;
        std::erase(watchers, user.account.userId);
    }
    if ((user.seatedTable || user.watchingTable) && engine_) engine_->onUserGone(user);
    users_.erase(it);
}

void Lobby::cancelReservation(OnlineUser& user) {
    if (!user.bookedTable) return;
    std::erase(table(user.bookedTable).waiting, user.account.userId);
    user.bookedTable = 0;
    tablesChanged_ = true;
}

void Lobby::handle(int32_t userId, uint8_t type, quillor::MessageReader& in,
                   Clock::time_point now) {
    OnlineUser* found = user(userId);
    if (!found) return;
    OnlineUser& u = *found;
    int32_t claimed = in.readInt32();
    if (claimed != userId) {
        log_.debug("user ", userId, " sent type ", int{type}, " naming user ", claimed,
                   "; ignored");
        return;
    }
    switch (type) {
        case kLogoutRequest: {
            log_.info("user ", userId, " logged out");
            auto link = u.link;
            disconnected(userId, link.get());
            link->close();
            return;
        }
        case kBookRequest:
            onBook(u, in);
            return;
        case kUserQueryRequest:
            onUserQuery(u, in);
            return;
        case kTableInfoRequest:
            onTableInfo(u, in);
            return;
        case kRoomChatRequest:
            onRoomChat(u, in, now);
            return;
        case kTableChatRequest:
            onTableChat(u, in, now);
            return;
        case kPrivateChatRequest:
            onPrivateChat(u, in, now);
            return;
        case kRoomStateRequest:
            sendRoomState(u, {});
            return;
        case kWatchRequest:
            onWatch(u, in);
            return;
        case kStopWatchRequest:
            onStopWatch(u, in);
            return;
        case kRecordRequest:
            store_.run<PlayRecord>(
                {"read a play record"}, [userId](Store& store) { return store.loadRecord(userId); },
                [this, userId](std::optional<PlayRecord> record) {
                    OnlineUser* asker = user(userId);
                    if (!record || !asker) return;
                    asker->link->send(
                        recordReplyFrame(userId, recordReplyText(asker->account.points, *record)));
                });
            return;
        default:
            if (isGameRequest(type) && engine_) engine_->onGameRequest(u, type, in);
            return;
    }
}

void Lobby::onBook(OnlineUser& u, quillor::MessageReader& in) {
    int16_t number = in.readInt16();
    uint8_t flag = in.readByte();
    const LevelConfig* level = number >= 1 && number <= kTables ? config_.levelOf(number) : nullptr;
    uint8_t result = 0;
    if (level) {
        Table& t = table(number);
        if (flag == 0) {
            if (u.bookedTable == number) {
                cancelReservation(u);
                result = 1;
            }
        } else {
            bool firstLevel = level == &config_.lobbyLevels().front();
            bool enoughPoints = firstLevel || level->rate == 0 || u.account.points >= level->rate;
            if (u.bookedTable == 0 && u.inLobby() && !t.running() && t.waiting.size() < kSeats &&
                enoughPoints) {
                t.waiting.push_back(u.account.userId);
                u.bookedTable = number;
                tablesChanged_ = true;
                result = 1;
            }
        }
    }
    MemberLists lists = level ? memberLists(table(number)) : MemberLists{};
    u.link->send(bookReplyFrame(result, number, u.account.userId, lists));
    if (result && flag != 0 && engine_ && table(number).waiting.size() == kSeats)
        engine_->onTableFull(table(number));
}

void Lobby::onTableInfo(OnlineUser& u, quillor::MessageReader& in) {
    int16_t number = in.readInt16();
    MemberLists lists =
        number >= 1 && number <= kTables ? memberLists(table(number)) : MemberLists{};
    u.link->send(tableInfoReplyFrame(number, lists));
}

void Lobby::onUserQuery(OnlineUser& u, quillor::MessageReader& in) {
    std::string target = trimField(in.readText(16));
    UserInfoAnswer answer;
    if (OnlineUser* other = userByNickname(target)) {
        answer.userId = other->account.userId;
        answer.nickname = other->account.nickname;
        answer.head = other->head;
        answer.points = other->account.points;
        answer.table = other->seatedTable   ? other->seatedTable
                       : other->bookedTable ? other->bookedTable
                                            : other->watchingTable;
    }
    u.link->send(userInfoReplyFrame(answer));
}

bool Lobby::admitChat(OnlineUser& u, Clock::time_point now) {
    auto interval = std::chrono::milliseconds(config_.chatIntervalMs);
    // The client keeps the gap itself; the network may bring two lines a little closer.
    auto slack = std::min<std::chrono::milliseconds>(std::chrono::milliseconds(250), interval / 4);
    bool first = u.lastChat == Clock::time_point{};
    if (first || now - u.lastChat >= interval - slack) {
        u.lastChat = now;
        return true;
    }
    while (!u.chatStrikes.empty() && now - u.chatStrikes.front() > kStrikeWindow)
        u.chatStrikes.pop_front();
    u.chatStrikes.push_back(now);
    if (static_cast<int>(u.chatStrikes.size()) >= kStrikesBeforeDisconnect) {
        log_.warn("user ", u.account.userId, " disconnected for chat flooding");
        auto link = u.link;
        disconnected(u.account.userId, link.get());
        link->close();
        return false;
    }
    if (u.chatStrikes.size() == 1) sendSystemLine(u, "2秒以内の連続送信はできません。");
    return false;
}

void Lobby::onRoomChat(OnlineUser& u, quillor::MessageReader& in, Clock::time_point now) {
    in.readText(16);  // the nickname the client claims; the account's own is used
    std::string text = readChatText(in);
    if (text.empty() || !admitChat(u, now)) return;
    roomLines_.push_back({0, displayName(u) + ": " + text});
    if (!later_) return flushRoomLines();
    if (roomFlushPending_) return;
    roomFlushPending_ = true;
    later_([this] { flushRoomLines(); });
}

void Lobby::flushRoomLines() {
    roomFlushPending_ = false;
    // A frame holds at most 255 lines and 32 KiB; 100 lines of at most 100 characters fit.
    constexpr std::size_t kLinesPerFrame = 100;
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < roomLines_.size(); i += kLinesPerFrame) {
        std::size_t n = std::min(kLinesPerFrame, roomLines_.size() - i);
        frames.push_back(chatDeliveryFrame({roomLines_.data() + i, n}));
    }
    for (auto& line : roomLines_)
        history_.push_back(std::move(line));
    while (history_.size() > kHistoryLines)
        history_.pop_front();
    roomLines_.clear();
    for (auto& [id, other] : users_)
        if (other.inLobby())
            for (const auto& frame : frames)
                other.link->send(frame);
}

void Lobby::onTableChat(OnlineUser& u, quillor::MessageReader& in, Clock::time_point now) {
    int16_t number = in.readInt16();
    in.readText(16);
    std::string text = readChatText(in);
    if (number < 1 || number > kTables) return;
    if (u.bookedTable != number && u.seatedTable != number && u.watchingTable != number) return;
    if (u.watchingTable == number && !config_.watchersMayChat) return;
    if (text.empty() || !admitChat(u, now)) return;
    ServerChatLine line{0, displayName(u) + ": " + text};
    Frame frame = chatDeliveryFrame({&line, 1});
    const Table& t = table(number);
    for (const auto* ids : {&t.waiting, &t.players, &t.watchers})
        for (int32_t id : *ids)
            if (OnlineUser* other = user(id)) other->link->send(frame);
}

void Lobby::onPrivateChat(OnlineUser& u, quillor::MessageReader& in, Clock::time_point now) {
    in.readText(16);
    std::string target = trimField(in.readText(16));
    std::string text = readChatText(in);
    if (text.empty() || !admitChat(u, now)) return;
    OnlineUser* other = userByNickname(target);
    if (!other) {
        sendSystemLine(u, plainLine(target) + " さんはオフラインです。");
        return;
    }
    ServerChatLine line{0,
                        "[内緒] " + displayName(u) + " → " + other->account.nickname + ": " + text};
    Frame frame = chatDeliveryFrame({&line, 1});
    other->link->send(frame);
    if (other != &u) u.link->send(frame);
}

void Lobby::onWatch(OnlineUser& u, quillor::MessageReader& in) {
    int16_t number = in.readInt16();
    if (number < 1 || number > kTables || !table(number).running() || !engine_) {
        sendSystemLine(u, "この卓ではゲームが行われていません。");
        return;
    }
    if (!u.inLobby() || u.bookedTable) return;
    engine_->onWatch(u, table(number));
}

void Lobby::onStopWatch(OnlineUser& u, quillor::MessageReader& in) {
    int16_t number = in.readInt16();
    if (u.watchingTable != number || number < 1 || number > kTables) return;
    if (engine_) engine_->onStopWatch(u, table(number));
}

void Lobby::tick() {
    if (!tablesChanged_) return;
    tablesChanged_ = false;
    auto states = tableStates();
    Frame frame = roomStateReplyFrame(states, {});
    for (auto& [id, u] : users_)
        if (u.inLobby()) u.link->send(frame);
}

}  // namespace quillor::server
