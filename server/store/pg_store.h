#pragma once

#include "server/base/log.h"
#include "server/store/pg_connection.h"
#include "server/store/store.h"

namespace quillor::server {

// The store in a PostgreSQL database that several server processes share. One connection, used
// by one thread at a time; it is opened when first needed and again after it broke. Updates are
// made inside the database (row locks, unique constraints), so two processes never overwrite
// each other's changes.
class PgStore : public Store, public SharedStore {
  public:
    PgStore(const PgTarget& target, Logger& log) : db_(target, log) {}

    // Connects and brings the schema up to date (one process at a time); throws StoreError or
    // std::runtime_error.
    void migrate();
    int schemaVersion();

    std::optional<Account> findByLogin(const std::string& loginId) const override;
    std::optional<Account> findById(int32_t userId) const override;
    std::optional<Account> findByNickname(const std::string& nickname) const override;

    CreateResult createAccount(Account& account) override;
    bool updateProfile(int32_t userId, const std::string& nickname,
                       const std::string& email) override;
    bool updatePasswordHash(int32_t userId, const std::string& passwordHash) override;

    PlayRecord loadRecord(int32_t userId) const override;
    void addGame(const GameResult& result) override;

    SharedStore* shared() override { return this; }

    void announceGameServer(const ServerListEntry& entry) override;
    void withdrawGameServer(const std::string& host, uint16_t port) override;
    std::vector<ServerListEntry> liveGameServers(std::chrono::seconds maxAge) override;
    int64_t claimSession(int32_t userId) override;
    std::vector<std::pair<int32_t, int64_t>> sessionClaims(
        const std::vector<int32_t>& userIds) override;

    // The channel on which claimSession tells the other processes: "USERID CLAIM".
    static constexpr const char* kSessionChannel = "quillor_sessions";

  private:
    std::optional<Account> findAccount(const char* column, const std::string& value) const;

    // Reading changes no data, but the connection may be replaced, hence mutable.
    mutable PgConnection db_;
};

}  // namespace quillor::server
