#include "pg_cluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "integration/process.h"

namespace quillor::testing {

namespace {

namespace fs = std::filesystem;

const fs::path kBin = "/usr/lib/postgresql/15/bin";

// Only descriptors 0-2 go on to a program started here.
void closeOthers() {
    for (int fd = 3; fd < 1024; ++fd)
        close(fd);
}

// The user the cluster runs as: PostgreSQL refuses to run as root.
struct RunAs {
    uid_t uid = getuid();
    gid_t gid = getgid();
    bool change = geteuid() == 0;
    RunAs() {
        if (!change) return;
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) throw std::runtime_error("PostgreSQL: there is no user nobody to run it as");
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
};

// Runs `argv` (as the cluster's user unless `ownUser`) with its output appended to `log`; its
// exit status.
int run(const std::vector<std::string>& argv, const fs::path& log, bool ownUser = false) {
    RunAs as;
    as.change = as.change && !ownUser;
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        closeOthers();
        if (as.change && (setgroups(0, nullptr) != 0 || setgid(as.gid) != 0 || setuid(as.uid) != 0))
            _exit(126);
        execProgram(argv);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A process that waits for this one to end, however it ends, and then stops the cluster at once
// and removes its folder. Returns the write end of its pipe, kept open while this process lives.
int startWatchdog(const fs::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(fds[0], 0);
        dup2(null, 1);
        dup2(null, 2);
        closeOthers();
        setsid();  // a signal for the test's process group leaves the watchdog to do its work
        const char* script =
            "cat >/dev/null; pid=$(head -n1 \"$0/data/postmaster.pid\" 2>/dev/null);"
            "if [ -n \"$pid\" ]; then kill -QUIT \"$pid\" 2>/dev/null; i=0;"
            " while kill -0 \"$pid\" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1));"
            " done; fi; rm -rf \"$0\"";
        execl("/bin/sh", "sh", "-c", script, folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);  // the servers the tests start do not hold it
    return fds[1];
}

}  // namespace

PgCluster& PgCluster::shared() {
    static PgCluster cluster;
    return cluster;
}

PgCluster::PgCluster() {
    // Only what this cluster says counts, not the caller's environment.
    for (const char* name : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGUSER", "PGDATABASE", "PGSERVICE",
                             "PGSERVICEFILE", "PGPASSFILE", "PGOPTIONS", "PGSSLMODE",
                             "PGCONNECT_TIMEOUT", "PGAPPNAME", "PGTARGETSESSIONATTRS"})
        unsetenv(name);
    setenv("PGPASSWORD", kPassword, 1);

    std::string pattern = "/tmp/quillor-pg-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("PostgreSQL: cannot make a folder");
    folder_ = pattern;
    watchdog_ = startWatchdog(folder_);
    RunAs as;
    fs::create_directories(folder_ / "socket");
    std::ofstream(folder_ / "password") << kPassword << "\n";
    for (const char* name : {"", "socket", "password"})
        if (chown((folder_ / name).c_str(), as.uid, as.gid) != 0)
            throw std::runtime_error("PostgreSQL: cannot hand the folder to its user");
    makeData();
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = freePort();
        try {
            start();
        } catch (const std::runtime_error&) {
            if (attempt == 4) throw;  // otherwise the port was taken meanwhile; another one
        }
    }
}

// initdb takes more than a second, and every test runs in a process of its own: the first
// process's fresh cluster is kept in the build folder (QUILLOR_PG_TEMPLATE) and later ones copy
// it, ownership and modes included.
void PgCluster::makeData() {
    const fs::path data = folder_ / "data", kept = QUILLOR_PG_TEMPLATE;
    if (fs::exists(kept / "PG_VERSION") &&
        run({"/bin/cp", "-a", kept.string(), data.string()}, folder_ / "copy.log", true) == 0)
        return;
    fs::remove_all(data);
    if (!fs::exists(kBin / "initdb"))
        throw std::runtime_error("PostgreSQL: " + (kBin / "initdb").string() +
                                 " is missing (install postgresql-15)");
    int status = run({(kBin / "initdb").string(), "-D", data.string(), "-U", kUser, "--pwfile",
                      (folder_ / "password").string(), "--auth=scram-sha-256", "-E", "UTF8",
                      "--locale=C", "--no-sync"},
                     folder_ / "initdb.log");
    if (status != 0)
        throw std::runtime_error("PostgreSQL: initdb exited with " + std::to_string(status) +
                                 ":\n" + readBytes(folder_ / "initdb.log"));
    // Copied beside the kept one and renamed into place, so no process sees half a copy; when
    // another process got there first, its copy stays.
    const fs::path copy = kept.string() + ".new-" + std::to_string(getpid());
    std::error_code ignored;
    fs::create_directories(kept.parent_path(), ignored);
    if (run({"/bin/cp", "-a", data.string(), copy.string()}, folder_ / "copy.log", true) != 0 ||
        ::rename(copy.c_str(), kept.c_str()) != 0)
        fs::remove_all(copy, ignored);
}

PgCluster::~PgCluster() {
    if (running_) pgCtl({"stop", "-m", "fast"});
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    close(watchdog_);
}

int PgCluster::pgCtl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {
        (kBin / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-w", "-t", "60"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, folder_ / "pg_ctl.log");
}

std::string PgCluster::serverLog() const {
    return readBytes(folder_ / "pg_ctl.log") + readBytes(folder_ / "server.log");
}

void PgCluster::start() {
    // Durability is not what the tests look at: no waiting for the disk.
    std::string settings = "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port_) +
                           " -c unix_socket_directories=" + (folder_ / "socket").string() +
                           " -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
                           " -c shared_buffers=32MB";
    int status = pgCtl({"start", "-l", (folder_ / "server.log").string(), "-o", settings});
    if (status != 0)
        throw std::runtime_error("PostgreSQL: pg_ctl start exited with " + std::to_string(status) +
                                 ":\n" + serverLog());
    running_ = true;
}

void PgCluster::stop() {
    int status = pgCtl({"stop", "-m", "fast"});
    if (status != 0)
        throw std::runtime_error("PostgreSQL: pg_ctl stop exited with " + std::to_string(status) +
                                 ":\n" + serverLog());
    running_ = false;
}

std::string PgCluster::uri(const std::string& database) const {
    return std::string("postgresql://") + kUser + "@127.0.0.1:" + std::to_string(port_) + "/" +
           database;
}

std::string PgCluster::createDatabase() {
    std::string name = "test" + std::to_string(++databases_);
    PgSession(uri("postgres")).query("CREATE DATABASE " + name);
    return uri(name);
}

PgSession::PgSession(const std::string& uri) : conn_(PQconnectdb(uri.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string why = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw std::runtime_error("PostgreSQL: " + why);
    }
}

PgSession::~PgSession() {
    PQfinish(conn_);
}

std::vector<std::vector<std::string>> PgSession::query(const std::string& sql) {
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(conn_, sql.c_str()), PQclear);
    auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("PostgreSQL: " + sql + ": " + PQerrorMessage(conn_));
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        rows.emplace_back();
        for (int column = 0; column < PQnfields(result.get()); ++column)
            rows.back().push_back(PQgetvalue(result.get(), row, column));
    }
    return rows;
}

}  // namespace quillor::testing
