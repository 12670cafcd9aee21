// The server against a database it cannot write: held by another process's write lock, or on a
// full disk. Only the operations that write fail or wait; everything else serves on, and a
// finished game's record arrives once the database takes writes again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <thread>

#include "integration/players.h"
#include "integration/process.h"
#include "integration/raw_client.h"
#include "protocol/build.h"

namespace quillor::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// This process holding the database's write lock, as a backup or an operator's shell would.
class WriteLock {
  public:
    explicit WriteLock(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open");
        sqlite3_busy_timeout(db_, 5000);
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~WriteLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

  private:
    sqlite3* db_ = nullptr;
};

TEST(DatabaseTrouble, AWriteLockHeldEightSecondsOnlyDelaysTheWrites) {
    TempDir logs;
    const fs::path log = logs / "server.log";
    ServerProcess server(kQuickBots, {}, log);
    auto player = loggedIn(server.gamePort, "player");
    ASSERT_NO_FATAL_FAILURE(startGame(*player));

    std::unique_ptr<RawClient> newcomer;
    Clock::time_point released;
    {
        WriteLock lock(server.dataDir / "quillor.db");
        const auto locked = Clock::now();
        // A new account and the end of a game, both to be written while the lock is held.
        newcomer = loginSent(server.gamePort, "newcomer");
        player->send(kLeaveGameRequest);
        ASSERT_TRUE(player->waitFor("onPointsNotice"));
        // Meanwhile the server answers at once, and an existing account logs in.
        player->send(kRoomStateRequest);
        EXPECT_TRUE(player->waitFor("onRoomStateReply", 1s));
        auto returning = std::make_unique<RawClient>(server.gamePort);
        EXPECT_TRUE(returning->login("player", "pass1"));
        player = std::move(returning);
        std::this_thread::sleep_for(8s - (Clock::now() - locked));
        released = Clock::now();
    }
    // The new account was created once the lock had gone.
    ASSERT_TRUE(newcomer->waitFor("onLoginReply", 5s));
    EXPECT_EQ(newcomer->handlers.result, 1);
    EXPECT_TRUE(newcomer->waitFor("onRoomStateReply"));
    EXPECT_TRUE(playedWithin(*player, 1, 10s)) << "the game's record did not arrive";
    std::cout << "new account answered " << (Clock::now() - released) / 1ms
              << " ms after the lock was released\n";
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(linesWith(log, " warn "), 1) << readBytes(log);
}

// Where the test may mount, the data folder is on a small tmpfs (room for the generated image set
// and the database) that gets filled; otherwise the server is held to a file size limit that its
// database has already reached.
enum class Filling { tmpfs, fileSizeLimit };

void PrintTo(Filling filling, std::ostream* out) {
    *out << (filling == Filling::tmpfs ? "a full tmpfs" : "a file size limit");
}

class FullDisk : public ::testing::TestWithParam<Filling> {
  protected:
    void SetUp() override {
        disk_ = dir_ / "disk";
        fs::create_directories(disk_);
        if (GetParam() == Filling::tmpfs) {
            if (::mount("quillor-test", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=16m,mode=0700") != 0)
                GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
            mounted_ = true;
        }
    }
    void TearDown() override {
        server_.reset();
        if (mounted_ && ::umount(disk_.c_str()) != 0) ::umount2(disk_.c_str(), MNT_DETACH);
    }

    void fill() {
        if (GetParam() == Filling::tmpfs) {
            int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
            std::vector<char> block(4096, 'x');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            ::close(fd);
        } else {
            // The log of the database only grows until its first checkpoint, so every write
            // from now on would take the file past the limit.
            rlimit limit{};
            ::prlimit(server_->process().pid(), RLIMIT_FSIZE, nullptr, &limit);
            limit.rlim_cur = fs::file_size(server_->dataDir / "quillor.db-wal");
            ASSERT_EQ(::prlimit(server_->process().pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
        }
    }
    void makeRoom() {
        if (GetParam() == Filling::tmpfs) {
            fs::remove(disk_ / "filler");
        } else {
            rlimit limit{};
            ::prlimit(server_->process().pid(), RLIMIT_FSIZE, nullptr, &limit);
            limit.rlim_cur = limit.rlim_max;
            ASSERT_EQ(::prlimit(server_->process().pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
        }
    }

    TempDir dir_;
    fs::path disk_;
    bool mounted_ = false;
    std::unique_ptr<ServerProcess> server_;
};

TEST_P(FullDisk, RefusesNewAccountsServesOnAndWritesTheRecordLater) {
    server_ = std::make_unique<ServerProcess>(kQuickBots, disk_ / "data");
    auto player = loggedIn(server_->gamePort, "player");
    loggedIn(server_->gamePort, "regular");
    ASSERT_NO_FATAL_FAILURE(startGame(*player));
    ASSERT_NO_FATAL_FAILURE(fill());

    RawClient newcomer(server_->gamePort);
    EXPECT_FALSE(newcomer.login("newcomer", "pass1"));
    EXPECT_EQ(newcomer.handlers.result, 0) << "no answer";
    player->send(kLeaveGameRequest);
    ASSERT_TRUE(player->waitFor("onPointsNotice"));
    // Logins of existing accounts and the pages that only read go on.
    loggedIn(server_->gamePort, "regular");
    const std::string registration =
        "login_id=writer&password=pass1&password2=pass1&nickname=writer&email=";
    const std::string answer =
        httpExchange(server_->httpPort,
                     "POST /register HTTP/1.1\r\nHost: x\r\nContent-Type: "
                     "application/x-www-form-urlencoded\r\nContent-Length: " +
                         std::to_string(registration.size()) + "\r\n\r\n" + registration);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 500") << answer;
    EXPECT_NE(httpBody(answer).find("<html"), std::string::npos);
    EXPECT_EQ(gamesPlayed(*player), 0);

    ASSERT_NO_FATAL_FAILURE(makeRoom());
    EXPECT_TRUE(playedWithin(*player, 1, 10s)) << "the game's record did not arrive";
    RawClient later(server_->gamePort);
    EXPECT_TRUE(later.login("newcomer", "pass1"));
    EXPECT_EQ(server_->stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Data, FullDisk, ::testing::Values(Filling::tmpfs, Filling::fileSizeLimit),
                         [](const auto& info) {
                             return info.param == Filling::tmpfs ? "Tmpfs" : "FileSizeLimit";
                         });

TEST(DatabaseFiles, AreTheOwnersOnlyAndAreTightenedWhenFoundOpen) {
    TempDir dir, logs;
    const fs::path data = dir / "made" / "here";
    const fs::path log = logs / "server.log";
    const std::vector<std::string> files = {"quillor.db", "quillor.db-wal", "quillor.db-shm"};
    {
        ServerProcess server({}, data);
        loggedIn(server.gamePort, "someone");
        EXPECT_EQ(modeOf(data), 0700u);
        for (const auto& name : files)
            EXPECT_EQ(modeOf(data / name), 0600u) << name;
        server.process().stop(SIGKILL);  // leaves the log files behind
    }
    for (const auto& name : files)
        fs::permissions(data / name, fs::perms(0644));
    ServerProcess server({}, data, log);
    for (const auto& name : files)
        EXPECT_EQ(modeOf(data / name), 0600u) << name;
    EXPECT_EQ(linesWith(log, "tightened"), 3) << readBytes(log);
    EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace quillor::testing
