#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "server/base/config.h"
#include "server/store/play_record.h"

namespace quillor::server {

struct Account {
    int32_t userId = 0;
    std::string loginId;
    std::string passwordHash;
    std::string nickname;
    std::string email;
    int16_t points = 1500;
};

enum class CreateResult { created, loginTaken, nicknameTaken };

// What one finished game changes for one player.
struct GameResult {
    int32_t userId = 0;
    // Added to the rating as stored (kept within 0..32767): another process may have changed it
    // since this game began.
    int16_t pointsChange = 0;
    std::function<void(PlayRecord&)> addGame;  // applied to the record as stored before the game
    // Names this write, so that a store that cannot tell whether a write went through may try
    // it again without counting the game twice; empty: not named.
    std::string writeKey;
};

// A database operation that did not happen (disk full, I/O error, locked by another process).
// Nothing of it was written. When `busy`, the same operation may succeed if tried again shortly.
class StoreError : public std::runtime_error {
  public:
    StoreError(const std::string& what, bool busy) : std::runtime_error(what), busy_(busy) {}
    bool busy() const { return busy_; }

  private:
    bool busy_;
};

// Accounts and play records. Every operation either happens whole or throws StoreError; a failed
// operation leaves the store usable for the next one.
class SharedStore;

class Store {
  public:
    virtual ~Store() = default;

    virtual std::optional<Account> findByLogin(const std::string& loginId) const = 0;
    virtual std::optional<Account> findById(int32_t userId) const = 0;
    virtual std::optional<Account> findByNickname(const std::string& nickname) const = 0;

    // Sets account.userId on success.
    virtual CreateResult createAccount(Account& account) = 0;
    // False when the nickname is taken or the account is gone.
    virtual bool updateProfile(int32_t userId, const std::string& nickname,
                               const std::string& email) = 0;
    virtual bool updatePasswordHash(int32_t userId, const std::string& passwordHash) = 0;

    virtual PlayRecord loadRecord(int32_t userId) const = 0;
    // The record and the points of one player after a game, both or neither.
    virtual void addGame(const GameResult& result) = 0;

    // What processes sharing this database tell each other; nullptr when the database is this
    // process's own.
    virtual SharedStore* shared() { return nullptr; }
};

// A database several server processes use at once: the game servers that are up, and which
// process holds each account's session.
class SharedStore {
  public:
    virtual ~SharedStore() = default;

    // Adds this game server to the list, or marks it alive again; `entry.host` and `entry.port`
    // name it.
    virtual void announceGameServer(const ServerListEntry& entry) = 0;
    virtual void withdrawGameServer(const std::string& host, uint16_t port) = 0;
    // The game servers announced within `maxAge`, in the order they first announced themselves.
    virtual std::vector<ServerListEntry> liveGameServers(std::chrono::seconds maxAge) = 0;

    // Gives the account's session to the caller: returns a number larger than any earlier
    // claim's, and tells every process (see PgSessionListener) that it was claimed.
    virtual int64_t claimSession(int32_t userId) = 0;
    // The latest claim of each of these accounts that has one.
    virtual std::vector<std::pair<int32_t, int64_t>> sessionClaims(
        const std::vector<int32_t>& userIds) = 0;
};

}  // namespace quillor::server
