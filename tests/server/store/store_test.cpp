#include <gtest/gtest.h>
#include <sqlite3.h>

#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <sstream>
#include <thread>

#include "integration/engines.h"
#include "integration/pg_cluster.h"
#include "server/accounts/password.h"
#include "server/base/delay.h"
#include "server/store/pg_session_listener.h"
#include "server/store/pg_store.h"
#include "server/store/sqlite_store.h"
#include "server/store/store_runner.h"

namespace quillor::server {
namespace {

namespace fs = std::filesystem;
using quillor::testing::Engine;
using quillor::testing::PgCluster;
using quillor::testing::PgSession;

// Another program's open SQLite transaction holding the write lock.
class SqliteWriteLock {
  public:
    explicit SqliteWriteLock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~SqliteWriteLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

// The same store operations on both engines: a SQLite file, and a fresh PostgreSQL database
// of the test process's cluster.
class StoreTest : public ::testing::TestWithParam<Engine> {
  protected:
    void SetUp() override {
        if (GetParam() == Engine::postgresql)
            target_ = std::make_unique<PgTarget>(PgCluster::shared().createDatabase());
    }
    void TearDown() override {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file.string() + suffix);
    }

    // The store as a process opens it, its schema brought up to date.
    std::unique_ptr<Store> open() {
        if (!target_) return std::make_unique<SqliteStore>(file, log);
        auto store = std::make_unique<PgStore>(*target_, log);
        store->migrate();
        return store;
    }
    // Another program holding the write lock of accounts and records until the result goes.
    std::shared_ptr<void> holdWriteLock() {
        if (!target_) return std::make_shared<SqliteWriteLock>(file);
        auto other = std::make_shared<PgSession>(target_->conninfo());
        other->query("BEGIN; LOCK TABLE users, play_records IN EXCLUSIVE MODE");
        return other;
    }
    // Runs the store calls of `io`'s thread as the server does: at once for SQLite, on two
    // connections' threads for PostgreSQL.
    StoreRunner& runner(boost::asio::io_context& io) {
        if (!target_) {
            stores_.push_back(open());
            runner_ = std::make_unique<StoreRunner>(io.get_executor(), *stores_.back(), log);
        } else {
            std::vector<std::unique_ptr<Store>> stores;
            stores.push_back(open());
            stores.push_back(open());
            workers_ = std::make_unique<StoreWorkers>(std::move(stores));
            runner_ = std::make_unique<StoreRunner>(io.get_executor(), *workers_, log);
        }
        return *runner_;
    }

    fs::path file = fs::temp_directory_path() /
                    ("quillor-store-" + std::to_string(getpid()) + "-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     std::to_string(std::hash<std::string>()(
                         ::testing::UnitTest::GetInstance()->current_test_info()->name())) +
                     ".db");
    std::ostringstream logText;
    Logger log{logText, LogLevel::debug};

  private:
    std::unique_ptr<PgTarget> target_;
    std::vector<std::unique_ptr<Store>> stores_;
    std::unique_ptr<StoreWorkers> workers_;
    std::unique_ptr<StoreRunner> runner_;
};

bool failsAsBusy(const std::function<void()>& write) {
    try {
        write();
    } catch (const StoreError& e) {
        return e.busy();
    }
    return false;
}

TEST_P(StoreTest, AccountsAreUniqueByLoginAndNicknameAndSurviveReopening) {
    int32_t id = 0;
    {
        auto store = open();
        Account a{0, "alice", "$hash", "アリス", "a@x.org", 1500};
        ASSERT_EQ(store->createAccount(a), CreateResult::created);
        id = a.userId;
        EXPECT_GT(id, 0);
        Account sameLogin{0, "alice", "$h", "other", "", 1500};
        EXPECT_EQ(store->createAccount(sameLogin), CreateResult::loginTaken);
        Account sameNick{0, "alice2", "$h", "アリス", "", 1500};
        EXPECT_EQ(store->createAccount(sameNick), CreateResult::nicknameTaken);
        // Text that would change a query stays a value.
        EXPECT_FALSE(store->findByLogin("alice' OR '1'='1"));
        EXPECT_TRUE(store->updateProfile(id, "ありす", "b@x.org"));
        Account bob{0, "bob", "$h", "bob", "", 1500};
        ASSERT_EQ(store->createAccount(bob), CreateResult::created);
        EXPECT_FALSE(store->updateProfile(bob.userId, "ありす", ""));  // taken
        EXPECT_TRUE(store->updatePasswordHash(id, "$new"));
        store->addGame({id, 112, [](PlayRecord&) {}, ""});
    }
    auto store = open();
    auto found = store->findByLogin("alice");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->userId, id);
    EXPECT_EQ(found->nickname, "ありす");
    EXPECT_EQ(found->email, "b@x.org");
    EXPECT_EQ(found->passwordHash, "$new");
    EXPECT_EQ(found->points, 1612);
    EXPECT_EQ(store->findByNickname("ありす")->userId, id);
    EXPECT_EQ(store->findById(id)->loginId, "alice");
    EXPECT_EQ(store->findByNickname("bob")->loginId, "bob");
    EXPECT_FALSE(store->findById(id + 100));
}

TEST_P(StoreTest, PlayRecordRoundTripsAndGamesAddToIt) {
    auto store = open();
    Account a{0, "rec", "$h", "rec", "", 30000};
    store->createAccount(a);
    EXPECT_EQ(store->loadRecord(a.userId), PlayRecord{});
    PlayRecord r;
    r.played = 12;
    r.places = {4, 3, 3, 2};
    r.totalScore = 312000;
    r.currentStreak = 1;
    r.yakumanByNumber = {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 9};
    r.ronAfterRiichi = 3;
    store->addGame({a.userId, 0, [r](PlayRecord& stored) { stored = r; }, ""});
    EXPECT_EQ(store->loadRecord(a.userId), r);
    store->addGame({a.userId, -10, [](PlayRecord& stored) { ++stored.played; }, ""});
    EXPECT_EQ(store->loadRecord(a.userId).played, 13);
    EXPECT_EQ(store->findById(a.userId)->points, 29990);
    // The rating stays within what the wire's 16-bit field holds.
    store->addGame({a.userId, 5000, [](PlayRecord&) {}, ""});
    EXPECT_EQ(store->findById(a.userId)->points, 32767);
    // A write tried again under the same key is counted once.
    for (int i = 0; i < 2; ++i)
        store->addGame({a.userId, -7, [](PlayRecord& stored) { ++stored.played; }, "game-1"});
    EXPECT_EQ(store->loadRecord(a.userId).played, 14);
    EXPECT_EQ(store->findById(a.userId)->points, 32760);
}

// Another process holding the write lock: writes fail as busy, with nothing half-written, and
// succeed once the lock is gone; a game that fails while it is added leaves record and points.
TEST_P(StoreTest, FailedWritesChangeNothingAndTheStoreGoesOn) {
    auto store = open();
    Account a{0, "held", "$h", "held", "", 1500};
    ASSERT_EQ(store->createAccount(a), CreateResult::created);
    Account b{0, "later", "$h", "later", "", 1500};
    {
        auto lock = holdWriteLock();
        EXPECT_TRUE(failsAsBusy([&] { store->createAccount(b); }));
        EXPECT_TRUE(failsAsBusy([&] {
            store->addGame({a.userId, 100, [](PlayRecord& r) { ++r.played; }, "k1"});
        }));
        EXPECT_TRUE(store->findByLogin("held"));  // reading goes on
    }
    EXPECT_THROW(store->addGame({a.userId, 100,
                                 [](PlayRecord& r) {
                                     ++r.played;
                                     throw StoreError("failed halfway", false);
                                 },
                                 "k2"}),
                 StoreError);
    EXPECT_EQ(store->loadRecord(a.userId).played, 0);
    EXPECT_EQ(store->findByLogin("held")->points, 1500);
    EXPECT_EQ(store->createAccount(b), CreateResult::created);
    // The keys of failed writes were not kept: the same write goes through now.
    store->addGame({a.userId, 100, [](PlayRecord& r) { ++r.played; }, "k1"});
    EXPECT_EQ(store->loadRecord(a.userId).played, 1);
    EXPECT_EQ(store->findByLogin("held")->points, 1600);
}

// While another process holds the write lock, the runner tries again without holding up the
// thread, for as long as the call's patience allows.
TEST_P(StoreTest, TheRunnerWaitsForABusyDatabaseWhileTheThreadServesOn) {
    boost::asio::io_context io;
    StoreRunner& store = runner(io);
    auto lock = holdWriteLock();
    auto create = [](const std::string& name) {
        return [name](Store& s) {
            Account a{0, name, "$h", name, "", 1500};
            return s.createAccount(a);
        };
    };
    std::optional<std::optional<CreateResult>> patient, impatient;
    store.run<CreateResult>({"create an account", std::chrono::seconds(5)}, create("patient"),
                            [&](std::optional<CreateResult> r) { patient = r; });
    store.run<CreateResult>({"create an account", std::chrono::seconds(0)}, create("impatient"),
                            [&](std::optional<CreateResult> r) { impatient = r; });
    runAfter(io.get_executor(), std::chrono::milliseconds(1500), [&] { lock.reset(); });
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        if (!patient || !impatient)
            runAfter(io.get_executor(), std::chrono::milliseconds(50), tick);
    };
    tick();
    io.run();
    ASSERT_TRUE(impatient && patient);
    EXPECT_FALSE(*impatient);
    EXPECT_NE(logText.str().find("could not create an account: database"), std::string::npos)
        << logText.str();
    EXPECT_EQ(*patient, CreateResult::created);
    EXPECT_GE(ticks, 25);
    store.finish();
    store.runHere([](Store& s) {
        EXPECT_TRUE(s.findByLogin("patient"));
        EXPECT_FALSE(s.findByLogin("impatient"));
    });
}

// Two processes ending games of the same player at once: every game is counted, and the rating
// changes of all of them add up.
TEST_P(StoreTest, GamesEndingAtOnceInTwoProcessesAreAllCounted) {
    int32_t id = 0;
    {
        auto store = open();
        Account a{0, "busy", "$h", "busy", "", 1500};
        store->createAccount(a);
        id = a.userId;
    }
    constexpr int kGames = 40;
    auto process = [&](std::string name, int16_t change) {
        auto store = open();
        for (int game = 0; game < kGames; ++game) {
            GameResult result{id, change, [](PlayRecord& r) { ++r.played; },
                              name + std::to_string(game)};
            while (failsAsBusy([&] { store->addGame(result); }))
                std::this_thread::yield();
        }
    };
    std::thread one(process, "one-", 3), two(process, "two-", -1);
    one.join();
    two.join();
    auto store = open();
    EXPECT_EQ(store->loadRecord(id).played, 2 * kGames);
    EXPECT_EQ(store->findById(id)->points, 1500 + kGames * 2);
}

QUILLOR_ON_BOTH_ENGINES(StoreTest);

TEST(SqliteStoreTest, NewDatabaseIsMigratedAndInWalMode) {
    std::ostringstream logText;
    Logger log(logText, LogLevel::debug);
    quillor::testing::TempDir dir;
    const fs::path file = dir / "quillor.db";
    {
        SqliteStore store(file, log);
        EXPECT_EQ(store.schemaVersion(), 2);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    // A schema from a newer program is not touched.
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(SqliteStore(file, log), std::runtime_error);
}

class PgStoreTest : public ::testing::Test {
  protected:
    PgTarget target{PgCluster::shared().createDatabase()};
    std::ostringstream logText;
    Logger log{logText, LogLevel::debug};
};

// Processes starting together take turns; a schema from a newer program is not touched.
TEST_F(PgStoreTest, TheSchemaIsMigratedOnceAndANewerOneIsRefused) {
    std::vector<std::thread> starting;
    for (int i = 0; i < 3; ++i)
        starting.emplace_back([this] { EXPECT_NO_THROW(PgStore(target, log).migrate()); });
    for (auto& thread : starting)
        thread.join();
    PgStore store(target, log);
    EXPECT_EQ(store.schemaVersion(), 1);
    PgSession(target.conninfo()).query("INSERT INTO schema_version VALUES (99)");
    EXPECT_THROW(store.migrate(), std::runtime_error);
}

TEST_F(PgStoreTest, GameServersAnnouncedLatelyAreListedInTheOrderTheyCame) {
    PgStore store(target, log);
    store.migrate();
    ServerListEntry east{"東", "127.0.0.1", 7610, {{"初級卓", 0, 1, 50}}};
    ServerListEntry west{
        "西", "127.0.0.2", 7610, {{"一般卓", 0, 1, 100}, {"上級卓", 1600, 101, 200}}};
    store.announceGameServer(east);
    store.announceGameServer(west);
    store.announceGameServer(east);  // alive again: keeps its place
    auto live = store.liveGameServers(std::chrono::seconds(15));
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].name, "東");
    EXPECT_EQ(live[1].name, "西");
    EXPECT_EQ(live[1].host, "127.0.0.2");
    ASSERT_EQ(live[1].levels.size(), 2u);
    EXPECT_EQ(live[1].levels[1].rate, 1600);
    // Not heard from within the age: not listed.
    EXPECT_TRUE(store.liveGameServers(std::chrono::seconds(0)).empty());
    store.withdrawGameServer("127.0.0.1", 7610);
    live = store.liveGameServers(std::chrono::seconds(15));
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].name, "西");
}

TEST_F(PgStoreTest, EverySessionClaimIsHigherAndIsHeardByTheListeners) {
    PgStore store(target, log);
    store.migrate();
    Account a{0, "claimed", "$h", "claimed", "", 1500}, b{0, "other", "$h", "other", "", 1500};
    store.createAccount(a);
    store.createAccount(b);
    std::mutex mutex;
    std::vector<std::pair<int32_t, int64_t>> heard;
    {
        PgSessionListener listener(target, log, [&](int32_t user, int64_t claim) {
            std::lock_guard lock(mutex);
            heard.emplace_back(user, claim);
        });
        // The listener's LISTEN is in place once a first claim is heard.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int64_t first = 0;
        while (std::chrono::steady_clock::now() < until) {
            first = store.claimSession(b.userId);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard lock(mutex);
            if (!heard.empty()) break;
        }
        int64_t second = store.claimSession(a.userId), third = store.claimSession(a.userId);
        EXPECT_LT(first, second);
        EXPECT_LT(second, third);
        auto claims = store.sessionClaims({a.userId, b.userId, 9999});
        std::sort(claims.begin(), claims.end());
        EXPECT_EQ(claims,
                  (std::vector<std::pair<int32_t, int64_t>>{{a.userId, third}, {b.userId, first}}));
        until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            std::lock_guard lock(mutex);
            if (!heard.empty() && heard.back() == std::make_pair(a.userId, third)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::lock_guard lock(mutex);
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(heard[heard.size() - 2], std::make_pair(a.userId, second));
        EXPECT_EQ(heard.back(), std::make_pair(a.userId, third));
    }
}

TEST(PgTargetTest, APasswordInTheStringIsRefusedWithoutRepeatingIt) {
    for (const char* conninfo :
         {"postgresql://u:hunter2@127.0.0.1/db", "host=127.0.0.1 password=hunter2 dbname=db"}) {
        try {
            PgTarget target(conninfo);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("PGPASSWORD"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(PgTarget("postgresql://u:hunter2@[broken"), std::runtime_error);
    EXPECT_EQ(PgTarget("postgresql://quillor@db.example:5433/games").describe(),
              "quillor@db.example:5433/games");
}

TEST(PasswordHash, Argon2idStringsVerifyOnlyTheirPassword) {
    auto hash = hashPassword("secret");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    EXPECT_NE(*hash, *hashPassword("secret"));  // salted
    EXPECT_TRUE(verifyPassword(*hash, "secret"));
    EXPECT_FALSE(verifyPassword(*hash, "secreT"));
    EXPECT_FALSE(verifyPassword("", "secret"));
    EXPECT_FALSE(verifyPassword("garbage", "secret"));
}

}  // namespace
}  // namespace quillor::server
