#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "play_record.h"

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
    int16_t points = 0;                        // the rating after the game
    std::function<void(PlayRecord&)> addGame;  // applied to the record as stored before the game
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
};

}  // namespace quillor::server
