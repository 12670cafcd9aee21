#include "server/store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace quillor::server {

namespace {

// Long enough for another writer's short transaction; a longer lock is waited for by the caller
// without holding up the game thread.
constexpr int kBusyTimeoutMs = 50;

[[noreturn]] void fail(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    throw StoreError(std::string("database: ") + sqlite3_errmsg(db),
                     primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

// The database holds password hashes and e-mail addresses: it and its log files are its owner's
// alone. SQLite gives the log files the database's own mode, so a database made here beforehand
// makes them private too.
void keepPrivate(const std::filesystem::path& file, Logger& log) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string name = file.string() + suffix;
        struct stat info {};
        if (::stat(name.c_str(), &info) != 0 || (info.st_mode & 077) == 0) continue;
        if (::chmod(name.c_str(), 0600) == 0)
            log.warn(name, " was open to other users; tightened to owner-only (0600)");
        else
            log.warn(name, " is open to other users and could not be tightened");
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// Each entry moves the schema one version up; never edit a shipped entry, append a new one.
const char* const kMigrations[] = {
    R"(CREATE TABLE users (
           id INTEGER PRIMARY KEY AUTOINCREMENT,
           login_id TEXT NOT NULL UNIQUE,
           password_hash TEXT NOT NULL,
           nickname TEXT NOT NULL UNIQUE,
           email TEXT NOT NULL DEFAULT '',
           points INTEGER NOT NULL DEFAULT 1500,
           created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
       CREATE TABLE play_records (
           user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
           played INTEGER NOT NULL DEFAULT 0,
           first INTEGER NOT NULL DEFAULT 0,
           second INTEGER NOT NULL DEFAULT 0,
           third INTEGER NOT NULL DEFAULT 0,
           fourth INTEGER NOT NULL DEFAULT 0,
           hands INTEGER NOT NULL DEFAULT 0,
           ron_wins INTEGER NOT NULL DEFAULT 0,
           tsumo_wins INTEGER NOT NULL DEFAULT 0,
           drawn_hands INTEGER NOT NULL DEFAULT 0,
           chombo INTEGER NOT NULL DEFAULT 0,
           other_penalty INTEGER NOT NULL DEFAULT 0,
           deal_ins INTEGER NOT NULL DEFAULT 0,
           riichi INTEGER NOT NULL DEFAULT 0,
           best_streak INTEGER NOT NULL DEFAULT 0,
           abandoned INTEGER NOT NULL DEFAULT 0,
           position INTEGER NOT NULL DEFAULT 0,
           total_score INTEGER NOT NULL DEFAULT 0,
           yakuman_wins INTEGER NOT NULL DEFAULT 0,
           hands_with_calls INTEGER NOT NULL DEFAULT 0,
           current_streak INTEGER NOT NULL DEFAULT 0,
           yakuman_by_number TEXT NOT NULL DEFAULT '0,0,0,0,0,0,0,0,0,0,0,0',
           tsumo_after_riichi INTEGER NOT NULL DEFAULT 0,
           ron_after_riichi INTEGER NOT NULL DEFAULT 0);)",
    R"(CREATE TABLE written_games (
           write_key TEXT PRIMARY KEY,
           written_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));)",
};

// The keys of written games are kept this long: a process retries a write only while it runs.
constexpr const char* kForgetWrittenGames =
    "DELETE FROM written_games WHERE written_at < strftime('%s','now') - 30 * 86400";

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); rc != SQLITE_OK)
            fail(db, rc);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // True while a row is available.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        lastError_ = rc;
        if (rc == SQLITE_CONSTRAINT) return false;
        fail(db_, rc);
    }
    int lastError() const { return lastError_; }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        auto* p = sqlite3_column_text(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int lastError_ = 0;
};

std::optional<Account> readAccount(Statement& st) {
    if (!st.step()) return std::nullopt;
    Account a;
    a.userId = static_cast<int32_t>(st.integer(0));
    a.loginId = st.text(1);
    a.passwordHash = st.text(2);
    a.nickname = st.text(3);
    a.email = st.text(4);
    a.points = static_cast<int16_t>(st.integer(5));
    return a;
}

constexpr const char* kAccountSelect =
    "SELECT id, login_id, password_hash, nickname, email, points FROM users WHERE ";

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file, Logger& log) {
    if (file != ":memory:") keepPrivate(file, log);
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open database " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
        exec("PRAGMA foreign_keys=ON");
        migrate();
        exec(kForgetWrittenGames);
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

SqliteStore::~SqliteStore() {
    sqlite3_close(db_);
}

void SqliteStore::exec(const char* sql) {
    if (int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) fail(db_, rc);
}

int SqliteStore::schemaVersion() const {
    Statement st(db_, "PRAGMA user_version");
    st.step();
    return static_cast<int>(st.integer(0));
}

void SqliteStore::migrate() {
    int current = schemaVersion();
    int target = static_cast<int>(std::size(kMigrations));
    if (current > target)
        throw std::runtime_error("database schema " + std::to_string(current) +
                                 " is newer than this program knows");
    for (int version = current; version < target; ++version) {
        exec("BEGIN IMMEDIATE");
        try {
            exec(kMigrations[version]);
            exec(("PRAGMA user_version=" + std::to_string(version + 1)).c_str());
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

std::optional<Account> SqliteStore::findByLogin(const std::string& loginId) const {
    Statement st(db_, (std::string(kAccountSelect) + "login_id = ?1").c_str());
    st.bind(1, loginId);
    return readAccount(st);
}

std::optional<Account> SqliteStore::findById(int32_t userId) const {
    Statement st(db_, (std::string(kAccountSelect) + "id = ?1").c_str());
    st.bind(1, int64_t{userId});
    return readAccount(st);
}

std::optional<Account> SqliteStore::findByNickname(const std::string& nickname) const {
    Statement st(db_, (std::string(kAccountSelect) + "nickname = ?1").c_str());
    st.bind(1, nickname);
    return readAccount(st);
}

CreateResult SqliteStore::createAccount(Account& account) {
    if (findByLogin(account.loginId)) return CreateResult::loginTaken;
    if (findByNickname(account.nickname)) return CreateResult::nicknameTaken;
    Statement st(db_,
                 "INSERT INTO users (login_id, password_hash, nickname, email, points) "
                 "VALUES (?1, ?2, ?3, ?4, ?5)");
    st.bind(1, account.loginId)
        .bind(2, account.passwordHash)
        .bind(3, account.nickname)
        .bind(4, account.email)
        .bind(5, int64_t{account.points});
    st.step();
    if (st.lastError() == SQLITE_CONSTRAINT) return CreateResult::loginTaken;
    account.userId = static_cast<int32_t>(sqlite3_last_insert_rowid(db_));
    return CreateResult::created;
}

bool SqliteStore::updateProfile(int32_t userId, const std::string& nickname,
                                const std::string& email) {
    Statement st(db_, "UPDATE users SET nickname = ?2, email = ?3 WHERE id = ?1");
    st.bind(1, int64_t{userId}).bind(2, nickname).bind(3, email);
    st.step();
    return st.lastError() == 0 && sqlite3_changes(db_) == 1;
}

bool SqliteStore::updatePasswordHash(int32_t userId, const std::string& passwordHash) {
    Statement st(db_, "UPDATE users SET password_hash = ?2 WHERE id = ?1");
    st.bind(1, int64_t{userId}).bind(2, passwordHash);
    st.step();
    return sqlite3_changes(db_) == 1;
}

void SqliteStore::addGame(const GameResult& result) {
    exec("BEGIN IMMEDIATE");
    try {
        if (!result.writeKey.empty()) {
            Statement st(db_, "INSERT OR IGNORE INTO written_games (write_key) VALUES (?1)");
            st.bind(1, result.writeKey).step();
            if (sqlite3_changes(db_) == 0) {  // written before
                exec("COMMIT");
                return;
            }
        }
        PlayRecord record = loadRecord(result.userId);
        result.addGame(record);
        saveRecord(result.userId, record);
        addPoints(result.userId, result.pointsChange);
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool SqliteStore::addPoints(int32_t userId, int16_t change) {
    Statement st(db_, "UPDATE users SET points = MAX(0, MIN(32767, points + ?2)) WHERE id = ?1");
    st.bind(1, int64_t{userId}).bind(2, int64_t{change});
    st.step();
    return sqlite3_changes(db_) == 1;
}

PlayRecord SqliteStore::loadRecord(int32_t userId) const {
    Statement st(db_,
                 (std::string("SELECT ") + kRecordColumns + " FROM play_records WHERE user_id = ?1")
                     .c_str());
    st.bind(1, int64_t{userId});
    if (!st.step()) return PlayRecord{};
    std::vector<std::string> values;
    for (int i = 0; i < kRecordColumnCount; ++i)
        values.push_back(st.text(i));
    return recordFromValues(values);
}

// Counters go in as text; the columns' integer affinity stores them as numbers.
void SqliteStore::saveRecord(int32_t userId, const PlayRecord& record) {
    std::string sql = std::string("INSERT OR REPLACE INTO play_records (user_id, ") +
                      kRecordColumns + ") VALUES (?1";
    for (int i = 0; i < kRecordColumnCount; ++i)
        sql += ", ?" + std::to_string(i + 2);
    sql += ")";
    Statement st(db_, sql.c_str());
    st.bind(1, int64_t{userId});
    auto values = recordValues(record);
    for (std::size_t i = 0; i < values.size(); ++i)
        st.bind(static_cast<int>(i) + 2, values[i]);
    st.step();
}

}  // namespace quillor::server
