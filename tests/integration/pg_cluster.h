#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct pg_conn;

namespace quillor::testing {

// A connection of the test's own to a database of the cluster, as another program would hold one.
class PgSession {
  public:
    explicit PgSession(const std::string& uri);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // The rows of the answer, each a list of texts (NULL as ""); throws std::runtime_error.
    std::vector<std::vector<std::string>> query(const std::string& sql);

  private:
    pg_conn* conn_;
};

// A PostgreSQL 15 cluster of the test process's own: made by initdb and run by pg_ctl (from
// /usr/lib/postgresql/15/bin; as `nobody` when the test runs as root) in a folder under /tmp,
// listening on a free loopback port and on a socket in that folder, with password logins. The
// password is put into this process's PGPASSWORD, so the servers it starts find it there.
// Stopped and removed when the process ends; a watchdog does it when the process dies early.
class PgCluster {
  public:
    static constexpr const char* kUser = "quillor";
    static constexpr const char* kPassword = "quillor-test-password";

    // The cluster of this process, started by the first caller; throws std::runtime_error (with
    // the reason and the server's log) when it cannot be started.
    static PgCluster& shared();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    uint16_t port() const { return port_; }
    // postgresql://quillor@127.0.0.1:PORT/NAME
    std::string uri(const std::string& database) const;
    // A new empty database; its URI.
    std::string createDatabase();

    // A fast shutdown (sessions are ended, nothing is lost) and a start on the same port.
    void stop();
    void start();

  private:
    PgCluster();
    void makeData();
    int pgCtl(const std::vector<std::string>& args);
    std::string serverLog() const;

    std::filesystem::path folder_;
    uint16_t port_ = 0;
    int watchdog_ = -1;  // the write end of the watchdog's pipe
    int databases_ = 0;
    bool running_ = false;
};

}  // namespace quillor::testing
