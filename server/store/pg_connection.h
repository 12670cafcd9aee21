#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/base/log.h"

struct pg_conn;
struct pg_result;

namespace quillor::server {

// The database the operator named with --database: a libpq connection string or URI. Its
// password comes from PGPASSWORD or ~/.pgpass, never from the string itself.
class PgTarget {
  public:
    // Throws std::runtime_error when the string does not parse or holds a password; the message
    // never repeats the string.
    explicit PgTarget(std::string conninfo);

    const std::string& conninfo() const { return conninfo_; }
    // "user@host:port/dbname", for the log.
    const std::string& describe() const { return describe_; }

    // Whether the last connection made or used failed; every connection to the database tells,
    // so that an outage and its end are logged once.
    void reached(bool ok, Logger& log, const std::string& why = {}) const;

  private:
    std::string conninfo_;
    std::string describe_;
    mutable std::atomic<bool> down_{false};
};

// One answer of the database, freed with it.
class PgResult {
  public:
    explicit PgResult(pg_result* result) : result_(result) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    pg_result* raw() const { return result_; }
    int rows() const;
    // Rows an INSERT, UPDATE or DELETE changed.
    int affected() const;
    std::string text(int row, int column) const;
    int64_t integer(int row, int column) const;

  private:
    pg_result* result_;
};

// One connection, used by one thread at a time. Connects when first used and again after the
// connection broke; every failure is a StoreError (busy for serialization failures, deadlocks
// and lock timeouts, which succeed when tried again).
class PgConnection {
  public:
    PgConnection(const PgTarget& target, Logger& log) : target_(target), log_(log) {}
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // A statement with its parameters sent apart from it (as text; nullopt is NULL).
    PgResult exec(const std::string& sql,
                  const std::vector<std::optional<std::string>>& params = {});
    // The SQLSTATE of the last failed statement ("23505": a unique value taken).
    const std::string& lastState() const { return lastState_; }

    // The open connection (reconnecting when it broke); for waiting on its socket.
    pg_conn* handle();
    // Drops the connection; the next use opens a new one.
    void reset();

  private:
    const PgTarget& target_;
    Logger& log_;
    pg_conn* conn_ = nullptr;
    std::string lastState_;
};

// Runs `work` in one transaction: committed when it returns, rolled back when it throws.
template <typename Work>
auto inTransaction(PgConnection& db, Work work) {
    db.exec("BEGIN");
    try {
        auto result = work();
        db.exec("COMMIT");
        return result;
    } catch (...) {
        try {
            db.exec("ROLLBACK");
        } catch (...) {
            db.reset();  // the connection is unusable; a new one starts clean
        }
        throw;
    }
}

}  // namespace quillor::server
