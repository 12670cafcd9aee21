#pragma once

#include <filesystem>

#include "server/base/log.h"
#include "server/store/store.h"

struct sqlite3;

namespace quillor::server {

// The store in one SQLite file (WAL mode), private to its owner. Used from the game thread only.
// A write that finds the database locked by another process waits at most a few milliseconds
// before it fails as busy.
class SqliteStore : public Store {
  public:
    // Opens or creates the database and brings its schema up to date; tightens the files' modes
    // when others may read them, and says so on `log`. Throws std::runtime_error.
    SqliteStore(const std::filesystem::path& file, Logger& log);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    int schemaVersion() const;

    std::optional<Account> findByLogin(const std::string& loginId) const override;
    std::optional<Account> findById(int32_t userId) const override;
    std::optional<Account> findByNickname(const std::string& nickname) const override;

    CreateResult createAccount(Account& account) override;
    bool updateProfile(int32_t userId, const std::string& nickname,
                       const std::string& email) override;
    bool updatePasswordHash(int32_t userId, const std::string& passwordHash) override;

    PlayRecord loadRecord(int32_t userId) const override;
    void addGame(const GameResult& result) override;

  private:
    void migrate();
    void exec(const char* sql);
    void saveRecord(int32_t userId, const PlayRecord& record);
    bool addPoints(int32_t userId, int16_t change);

    sqlite3* db_ = nullptr;
};

}  // namespace quillor::server
