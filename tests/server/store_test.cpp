/*
 * Tests the SQLite-backed account store, the runner that retries its calls on an asio executor,
 * and password hashing. Each fixture test gets its own database file in the temp directory and
 * removes it at teardown. Some tests also open that file through a raw sqlite3 handle. They use it
 * to read the journal mode, to set a newer user_version, or to hold the write lock with BEGIN
 * IMMEDIATE. This shows how the store and the runner behave when another process shares the file.
 * The runner test uses io_context timers to show that waiting for a busy database leaves the
 * thread free to run other handlers.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <sstream>

#include "server/delay.h"
#include "server/password.h"
#include "server/sqlite_store.h"
#include "server/store_runner.h"

namespace quillor::server {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
  protected:
    // The process id and the test name together keep the file apart from other test processes and
    // from other tests in the same run. current_test_info is valid here because members are
    // initialised while the test is being set up.
    fs::path file = fs::temp_directory_path() /
                    ("quillor-store-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    // In WAL mode SQLite keeps -wal and -shm files beside the database, so all three names are
    // removed and nothing is left behind.
    void TearDown() override {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file.string() + suffix);
    }
    std::ostringstream logText;
    // Log output goes into logText so the runner test can search it for the message written when a
    // call gives up.
    Logger log{logText, LogLevel::debug};
};

TEST_F(StoreTest, NewDatabaseIsMigratedAndInWalMode) {
    {
        // The inner scope closes the store before a raw connection inspects the file.
        SqliteStore store(file, log);
        EXPECT_EQ(store.schemaVersion(), 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // WAL mode is kept in the file itself, so a fresh plain connection still reports "wal".
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    // A schema from a newer program is not touched.
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // A user_version above the one the store migrates to makes the constructor throw instead of
    // opening the file.
    EXPECT_THROW(SqliteStore(file, log), std::runtime_error);
}

TEST_F(StoreTest, AccountsAreUniqueByLoginAndNicknameAndSurviveReopening) {
    int32_t id = 0;
    {
        SqliteStore store(file, log);
        Account a{0, "alice", "$hash", "アリス", "a@x.org", 1500};
        ASSERT_EQ(store.createAccount(a), CreateResult::created);
        id = a.userId;
        EXPECT_GT(id, 0);
        Account sameLogin{0, "alice", "$h", "other", "", 1500};
        EXPECT_EQ(store.createAccount(sameLogin), CreateResult::loginTaken);
        Account sameNick{0, "alice2", "$h", "アリス", "", 1500};
        EXPECT_EQ(store.createAccount(sameNick), CreateResult::nicknameTaken);
        // Text that would change a query stays a value.
        EXPECT_FALSE(store.findByLogin("alice' OR '1'='1"));
        EXPECT_TRUE(store.updateProfile(id, "ありす", "b@x.org"));
        store.addGame({id, 1612, [](PlayRecord&) {}});
    }
    SqliteStore store(file, log);
    auto found = store.findByLogin("alice");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->userId, id);
    EXPECT_EQ(found->nickname, "ありす");
    EXPECT_EQ(found->email, "b@x.org");
    EXPECT_EQ(found->points, 1612);
    EXPECT_EQ(store.findByNickname("ありす")->userId, id);
    EXPECT_FALSE(store.findById(id + 1));
}

TEST_F(StoreTest, PlayRecordRoundTrips) {
    SqliteStore store(file, log);
    Account a{0, "rec", "$h", "rec", "", 1500};
    store.createAccount(a);
    // A user with no games loads a default-constructed PlayRecord.
    EXPECT_EQ(store.loadRecord(a.userId), PlayRecord{});
    PlayRecord r;
    r.played = 12;
    r.places = {4, 3, 3, 2};
    r.totalScore = 312000;
    r.currentStreak = 1;
    r.yakumanByNumber = {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 9};
    r.ronAfterRiichi = 3;
    store.addGame({a.userId, 1500, [r](PlayRecord& stored) { stored = r; }});
    EXPECT_EQ(store.loadRecord(a.userId), r);
    // A game is added to what is stored.
    store.addGame({a.userId, 1490, [](PlayRecord& stored) { ++stored.played; }});
    EXPECT_EQ(store.loadRecord(a.userId).played, 13);
}

// Another process holding the write lock: writes fail as busy, with nothing half-written, and
// succeed once the lock is gone; a game that fails while it is added leaves record and points.
TEST_F(StoreTest, FailedWritesChangeNothingAndTheStoreGoesOn) {
    SqliteStore store(file, log);
    Account a{0, "held", "$h", "held", "", 1500};
    ASSERT_EQ(store.createAccount(a), CreateResult::created);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock in the second connection, so every write through the
    // store meets a locked database.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Returns true only when the write throws a StoreError marked busy. A write that returns
    // normally counts as false.
    auto busy = [](auto write) {
        try {
            write();
        } catch (const StoreError& e) {
            return e.busy();
        }
        return false;
    };
    Account b{0, "later", "$h", "later", "", 1500};
    EXPECT_TRUE(busy([&] { store.createAccount(b); }));
    EXPECT_TRUE(busy([&] { store.addGame({a.userId, 1600, [](PlayRecord& r) { ++r.played; }}); }));
    // In WAL mode a reader is not blocked by another connection's write lock.
    EXPECT_TRUE(store.findByLogin("held"));  // reading goes on
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The edit throws after changing the record. Afterwards the record still shows 0 games and the
    // points are still 1500. This shows the points and the record are committed together or not at
    // all.
    EXPECT_THROW(store.addGame({a.userId, 1600,
                                [](PlayRecord& r) {
                                    ++r.played;
                                    throw StoreError("failed halfway", false);
                                }}),
                 StoreError);
    EXPECT_EQ(store.loadRecord(a.userId).played, 0);
    EXPECT_EQ(store.findByLogin("held")->points, 1500);
    // The earlier attempt for "later" failed as busy and stored nothing, so the same login can now
    // be created.
    EXPECT_EQ(store.createAccount(b), CreateResult::created);
    store.addGame({a.userId, 1600, [](PlayRecord& r) { ++r.played; }});
    EXPECT_EQ(store.loadRecord(a.userId).played, 1);
    EXPECT_EQ(store.findByLogin("held")->points, 1600);
}

// While another process holds the write lock, the runner tries again without holding up the
// thread, for as long as the call's patience allows.
TEST_F(StoreTest, TheRunnerWaitsForABusyDatabaseWhileTheThreadServesOn) {
    boost::asio::io_context io;
    SqliteStore store(file, log);
    StoreRunner runner(io.get_executor(), store, log);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto create = [](const std::string& name) {
        return [name](Store& s) {
            Account a{0, name, "$h", name, "", 1500};
            return s.createAccount(a);
        };
    };
    // The outer optional records whether the callback ran at all. The inner one holds the result,
    // or is empty when the runner gave up.
    std::optional<std::optional<CreateResult>> patient, impatient;
    runner.run<CreateResult>({"create an account", std::chrono::seconds(5)}, create("patient"),
                             [&](std::optional<CreateResult> r) { patient = r; });
    // With zero patience a busy call completes before run returns. impatient is already set before
    // io.run() is called, with an empty result and a log line built from the call's description.
    runner.run<CreateResult>({"create an account", std::chrono::seconds(0)}, create("impatient"),
                             [&](std::optional<CreateResult> r) { impatient = r; });
    ASSERT_TRUE(impatient);
    EXPECT_FALSE(*impatient);
    EXPECT_NE(logText.str().find("could not create an account: database: database is locked"),
              std::string::npos)
        << logText.str();
    // The lock is released after 600 ms. Until then the patient call keeps meeting a busy
    // database.
    runAfter(io.get_executor(), std::chrono::milliseconds(600), [&] {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    int ticks = 0;
    // tick re-arms itself every 50 ms until the patient result arrives. About 12 ticks fit into
    // the 600 ms wait, so at least 10 shows the thread kept serving while the call waited. Once
    // tick stops and the runner finishes, io.run() returns.
    std::function<void()> tick = [&] {
        ++ticks;
        if (!patient) runAfter(io.get_executor(), std::chrono::milliseconds(50), tick);
    };
    tick();
    io.run();
    ASSERT_TRUE(patient);
    EXPECT_EQ(*patient, CreateResult::created);
    EXPECT_GE(ticks, 10);
    EXPECT_TRUE(store.findByLogin("patient"));
    EXPECT_FALSE(store.findByLogin("impatient"));
}

TEST(PasswordHash, Argon2idStringsVerifyOnlyTheirPassword) {
    auto hash = hashPassword("secret");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    // Two hashes of the same password differ, so each hash carries its own salt.
    EXPECT_NE(*hash, *hashPassword("secret"));  // salted
    EXPECT_TRUE(verifyPassword(*hash, "secret"));
    EXPECT_FALSE(verifyPassword(*hash, "secreT"));
    // An empty or malformed stored hash fails verification rather than throwing.
    EXPECT_FALSE(verifyPassword("", "secret"));
    EXPECT_FALSE(verifyPassword("garbage", "secret"));
}

}  // namespace
}  // namespace quillor::server
