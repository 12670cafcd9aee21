#include "server/store/pg_store.h"

#include <stdexcept>

namespace quillor::server {

namespace {

// Each entry moves the schema one version up; never edit a shipped entry, append a new one.
const char* const kMigrations[] = {
    R"(CREATE TABLE users (
           id SERIAL PRIMARY KEY,
           login_id TEXT NOT NULL UNIQUE,
           password_hash TEXT NOT NULL,
           nickname TEXT NOT NULL UNIQUE,
           email TEXT NOT NULL DEFAULT '',
           points INTEGER NOT NULL DEFAULT 1500,
           created_at TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE TABLE play_records (
           user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
           played BIGINT NOT NULL DEFAULT 0,
           first BIGINT NOT NULL DEFAULT 0,
           second BIGINT NOT NULL DEFAULT 0,
           third BIGINT NOT NULL DEFAULT 0,
           fourth BIGINT NOT NULL DEFAULT 0,
           hands BIGINT NOT NULL DEFAULT 0,
           ron_wins BIGINT NOT NULL DEFAULT 0,
           tsumo_wins BIGINT NOT NULL DEFAULT 0,
           drawn_hands BIGINT NOT NULL DEFAULT 0,
           chombo BIGINT NOT NULL DEFAULT 0,
           other_penalty BIGINT NOT NULL DEFAULT 0,
           deal_ins BIGINT NOT NULL DEFAULT 0,
           riichi BIGINT NOT NULL DEFAULT 0,
           best_streak BIGINT NOT NULL DEFAULT 0,
           abandoned BIGINT NOT NULL DEFAULT 0,
           position BIGINT NOT NULL DEFAULT 0,
           total_score BIGINT NOT NULL DEFAULT 0,
           yakuman_wins BIGINT NOT NULL DEFAULT 0,
           hands_with_calls BIGINT NOT NULL DEFAULT 0,
           current_streak BIGINT NOT NULL DEFAULT 0,
           yakuman_by_number TEXT NOT NULL DEFAULT '0,0,0,0,0,0,0,0,0,0,0,0',
           tsumo_after_riichi BIGINT NOT NULL DEFAULT 0,
           ron_after_riichi BIGINT NOT NULL DEFAULT 0);
       CREATE TABLE written_games (
           write_key TEXT PRIMARY KEY,
           written_at TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE TABLE game_servers (
           id BIGSERIAL PRIMARY KEY,
           host TEXT NOT NULL,
           port INTEGER NOT NULL,
           entry TEXT NOT NULL,
           seen_at TIMESTAMPTZ NOT NULL DEFAULT now(),
           UNIQUE (host, port));
       CREATE SEQUENCE session_claims;
       CREATE TABLE sessions (
           user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
           claim BIGINT NOT NULL);)",
};

// Held while a process migrates, so that processes starting together take turns.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7610)";

// The keys of written games are kept this long: a process retries a write only while it runs.
constexpr const char* kForgetWrittenGames =
    "DELETE FROM written_games WHERE written_at < now() - interval '30 days'";

constexpr const char* kAccountSelect =
    "SELECT id, login_id, password_hash, nickname, email, points FROM users WHERE ";

std::string str(int64_t value) {
    return std::to_string(value);
}

}  // namespace

int PgStore::schemaVersion() {
    db_.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    auto result = db_.exec("SELECT max(version) FROM schema_version");
    return static_cast<int>(result.integer(0, 0));
}

void PgStore::migrate() {
    const int target = static_cast<int>(std::size(kMigrations));
    inTransaction(db_, [&] {
        db_.exec(kMigrationLock);
        int current = schemaVersion();
        if (current > target)
            throw std::runtime_error("database schema " + std::to_string(current) +
                                     " is newer than this program knows");
        for (int version = current; version < target; ++version) {
            db_.exec(kMigrations[version]);
            db_.exec("INSERT INTO schema_version (version) VALUES ($1)", {str(version + 1)});
        }
        return true;
    });
    db_.exec(kForgetWrittenGames);
}

std::optional<Account> PgStore::findAccount(const char* column, const std::string& value) const {
    auto result = db_.exec(std::string(kAccountSelect) + column + " = $1", {value});
    if (result.rows() == 0) return std::nullopt;
    Account a;
    a.userId = static_cast<int32_t>(result.integer(0, 0));
    a.loginId = result.text(0, 1);
    a.passwordHash = result.text(0, 2);
    a.nickname = result.text(0, 3);
    a.email = result.text(0, 4);
    a.points = static_cast<int16_t>(result.integer(0, 5));
    return a;
}

std::optional<Account> PgStore::findByLogin(const std::string& loginId) const {
    return findAccount("login_id", loginId);
}

std::optional<Account> PgStore::findById(int32_t userId) const {
    return findAccount("id", str(userId));
}

std::optional<Account> PgStore::findByNickname(const std::string& nickname) const {
    return findAccount("nickname", nickname);
}

CreateResult PgStore::createAccount(Account& account) {
    // Two processes creating the same name at once: the constraint lets one of them in.
    auto result = db_.exec(
        "INSERT INTO users (login_id, password_hash, nickname, email, points) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING RETURNING id",
        {account.loginId, account.passwordHash, account.nickname, account.email,
         str(account.points)});
    if (result.rows() == 0)
        return findByLogin(account.loginId) ? CreateResult::loginTaken
                                            : CreateResult::nicknameTaken;
    account.userId = static_cast<int32_t>(result.integer(0, 0));
    return CreateResult::created;
}

bool PgStore::updateProfile(int32_t userId, const std::string& nickname, const std::string& email) {
    try {
        return db_.exec("UPDATE users SET nickname = $2, email = $3 WHERE id = $1",
                        {str(userId), nickname, email})
                   .affected() == 1;
    } catch (const StoreError&) {
        if (db_.lastState() == "23505") return false;  // the nickname is taken
        throw;
    }
}

bool PgStore::updatePasswordHash(int32_t userId, const std::string& passwordHash) {
    return db_.exec("UPDATE users SET password_hash = $2 WHERE id = $1",
                    {str(userId), passwordHash})
               .affected() == 1;
}

PlayRecord PgStore::loadRecord(int32_t userId) const {
    auto result =
        db_.exec(std::string("SELECT ") + kRecordColumns + " FROM play_records WHERE user_id = $1",
                 {str(userId)});
    if (result.rows() == 0) return PlayRecord{};
    std::vector<std::string> values;
    for (int i = 0; i < kRecordColumnCount; ++i)
        values.push_back(result.text(0, i));
    return recordFromValues(values);
}

void PgStore::addGame(const GameResult& result) {
    const std::string user = str(result.userId);
    inTransaction(db_, [&] {
        // A write whose answer was lost with the connection is not made twice.
        if (!result.writeKey.empty() &&
            db_.exec("INSERT INTO written_games (write_key) VALUES ($1) "
                     "ON CONFLICT DO NOTHING RETURNING 1",
                     {result.writeKey})
                    .rows() == 0)
            return false;
        // The row is locked until the commit: a game another process ends meanwhile waits and
        // then adds to what this one wrote.
        db_.exec("INSERT INTO play_records (user_id) VALUES ($1) ON CONFLICT DO NOTHING", {user});
        auto stored = db_.exec(std::string("SELECT ") + kRecordColumns +
                                   " FROM play_records WHERE user_id = $1 FOR UPDATE",
                               {user});
        std::vector<std::string> values;
        for (int i = 0; i < kRecordColumnCount; ++i)
            values.push_back(stored.text(0, i));
        PlayRecord record = recordFromValues(values);
        result.addGame(record);
        std::string sql = "UPDATE play_records SET (" + std::string(kRecordColumns) + ") = (";
        std::vector<std::optional<std::string>> params{user};
        for (auto& value : recordValues(record)) {
            sql += (params.size() > 1 ? ", $" : "$") + std::to_string(params.size() + 1);
            params.push_back(std::move(value));
        }
        db_.exec(sql + ") WHERE user_id = $1", params);
        db_.exec("UPDATE users SET points = LEAST(32767, GREATEST(0, points + $2)) WHERE id = $1",
                 {user, str(result.pointsChange)});
        return true;
    });
}

void PgStore::announceGameServer(const ServerListEntry& entry) {
    db_.exec(
        "INSERT INTO game_servers (host, port, entry) VALUES ($1, $2, $3) "
        "ON CONFLICT (host, port) DO UPDATE SET entry = EXCLUDED.entry, seen_at = now()",
        {entry.host, str(entry.port), serverEntryToJson(entry)});
}

void PgStore::withdrawGameServer(const std::string& host, uint16_t port) {
    db_.exec("DELETE FROM game_servers WHERE host = $1 AND port = $2", {host, str(port)});
}

std::vector<ServerListEntry> PgStore::liveGameServers(std::chrono::seconds maxAge) {
    auto result = db_.exec(
        "SELECT entry FROM game_servers WHERE seen_at > now() - make_interval(secs => $1) "
        "ORDER BY id",
        {str(maxAge.count())});
    std::vector<ServerListEntry> servers;
    for (int row = 0; row < result.rows(); ++row) {
        try {
            servers.push_back(parseServerEntry(result.text(row, 0)));
        } catch (const std::runtime_error&) {
            // Written by another program's version; left out.
        }
    }
    return servers;
}

int64_t PgStore::claimSession(int32_t userId) {
    auto result = db_.exec(
        "WITH claimed AS ("
        "  INSERT INTO sessions (user_id, claim) VALUES ($1, nextval('session_claims'))"
        "  ON CONFLICT (user_id) DO UPDATE SET claim = EXCLUDED.claim"
        "  RETURNING user_id, claim) "
        "SELECT claim, pg_notify('" +
            std::string(kSessionChannel) + "', user_id || ' ' || claim) FROM claimed",
        {str(userId)});
    return result.integer(0, 0);
}

std::vector<std::pair<int32_t, int64_t>> PgStore::sessionClaims(
    const std::vector<int32_t>& userIds) {
    std::string list = "{";
    for (int32_t id : userIds)
        list += (list.size() > 1 ? "," : "") + str(id);
    auto result = db_.exec("SELECT user_id, claim FROM sessions WHERE user_id = ANY($1::integer[])",
                           {list + "}"});
    std::vector<std::pair<int32_t, int64_t>> claims;
    for (int row = 0; row < result.rows(); ++row)
        claims.emplace_back(static_cast<int32_t>(result.integer(row, 0)), result.integer(row, 1));
    return claims;
}

}  // namespace quillor::server
