#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "play_record.h"

struct sqlite3;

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

// Accounts and play records in one SQLite file (WAL mode). Used from the game thread only.
class Store {
  public:
    // Opens or creates the database and brings its schema up to date. Throws std::runtime_error.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int schemaVersion() const;

    std::optional<Account> findByLogin(const std::string& loginId) const;
    std::optional<Account> findById(int32_t userId) const;
    std::optional<Account> findByNickname(const std::string& nickname) const;

    // Sets account.userId on success.
    CreateResult createAccount(Account& account);
    bool updateProfile(int32_t userId, const std::string& nickname, const std::string& email);
    bool updatePasswordHash(int32_t userId, const std::string& passwordHash);
    bool setPoints(int32_t userId, int16_t points);

    PlayRecord loadRecord(int32_t userId) const;
    void saveRecord(int32_t userId, const PlayRecord& record);

  private:
    void migrate();
    void exec(const char* sql);

    sqlite3* db_ = nullptr;
};

}  // namespace quillor::server
