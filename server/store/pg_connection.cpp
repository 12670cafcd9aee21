#include "server/store/pg_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <stdexcept>

#include "server/store/store.h"

namespace quillor::server {

namespace {

// A lock held elsewhere for longer than this fails the statement as busy; the caller tries again
// later instead of holding a worker.
constexpr const char* kLockTimeout = "SET lock_timeout = '1s'";

// libpq's messages on one line.
std::string oneLine(const char* text) {
    std::string line;
    for (const char* c = text ? text : ""; *c; ++c) {
        bool space = *c == '\n' || *c == '\t' || *c == ' ';
        if (!space)
            line += *c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

bool busyState(const std::string& state) {
    return state == "40001" || state == "40P01" || state == "55P03";
}

}  // namespace

PgTarget::PgTarget(std::string conninfo) : conninfo_(std::move(conninfo)) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo_.c_str(), &error);
    // libpq's reason may quote a part of the string, so it is not repeated.
    PQfreemem(error);
    if (!options) throw std::runtime_error("--database: not a valid libpq connection string");
    std::string user, host, port, dbname;
    bool password = false;
    for (auto* o = options; o->keyword; ++o) {
        std::string key = o->keyword, value = o->val ? o->val : "";
        if (key == "password" && !value.empty()) password = true;
        if (key == "user") user = value;
        if (key == "host" || (key == "hostaddr" && host.empty())) host = value;
        if (key == "port") port = value;
        if (key == "dbname") dbname = value;
    }
    PQconninfoFree(options);
    if (password)
        throw std::runtime_error(
            "--database must not hold a password; set PGPASSWORD or use ~/.pgpass");
    describe_ = (user.empty() ? "" : user + "@") + (host.empty() ? "(local socket)" : host) +
                (port.empty() ? "" : ":" + port) + "/" + dbname;
}

void PgTarget::reached(bool ok, Logger& log, const std::string& why) const {
    if (ok && down_.exchange(false)) log.info("the database can be reached again");
    if (!ok && !down_.exchange(true)) log.warn("the database cannot be reached: ", why);
}

PgResult::~PgResult() {
    PQclear(result_);
}

int PgResult::rows() const {
    return PQntuples(result_);
}

int PgResult::affected() const {
    const char* count = PQcmdTuples(result_);
    int n = 0;
    std::from_chars(count, count + std::char_traits<char>::length(count), n);
    return n;
}

std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

int64_t PgResult::integer(int row, int column) const {
    const char* value = PQgetvalue(result_, row, column);
    int64_t number = 0;
    std::from_chars(value, value + PQgetlength(result_, row, column), number);
    return number;
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

void PgConnection::reset() {
    PQfinish(conn_);
    conn_ = nullptr;
}

pg_conn* PgConnection::handle() {
    // A connection the server ended while it was idle (a restart) is replaced before it is used;
    // whether the new one can be made is what counts.
    if (conn_ && (PQstatus(conn_) != CONNECTION_OK || PQconsumeInput(conn_) == 0)) reset();
    if (conn_) return conn_;
    // Settings before the operator's string may be changed by it; those after it may not.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", "client_encoding",
                              nullptr};
    const char* values[] = {"5", "quillor-server", target_.conninfo().c_str(), "UTF8", nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string why = conn_ ? oneLine(PQerrorMessage(conn_)) : "out of memory";
        reset();
        target_.reached(false, log_, why);
        throw StoreError("database " + target_.describe() + ": " + why, false);
    }
    // The server's notices ("... already exists, skipping") are for debugging only.
    PQsetNoticeProcessor(
        conn_,
        [](void* log, const char* message) {
            static_cast<Logger*>(log)->debug("database: ", oneLine(message));
        },
        &log_);
    PQclear(PQexec(conn_, kLockTimeout));
    target_.reached(true, log_);
    return conn_;
}

PgResult PgConnection::exec(const std::string& sql,
                            const std::vector<std::optional<std::string>>& params) {
    pg_conn* conn = handle();
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    // Without parameters the text may hold several statements (a schema migration).
    PgResult result(values.empty()
                        ? PQexec(conn, sql.c_str())
                        : PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0));
    const PGresult* raw = result.raw();
    ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        lastState_.clear();
        return result;
    }
    lastState_ = raw ? oneLine(PQresultErrorField(raw, PG_DIAG_SQLSTATE)) : "";
    std::string why = oneLine(raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn));
    if (PQstatus(conn) != CONNECTION_OK) {
        target_.reached(false, log_, why);
        reset();
    }
    throw StoreError("database: " + why, busyState(lastState_));
}

}  // namespace quillor::server
