#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "server/password.h"
#include "server/store.h"

namespace quillor::server {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
  protected:
    fs::path file = fs::temp_directory_path() /
                    ("quillor-store-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    void TearDown() override {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file.string() + suffix);
    }
};

TEST_F(StoreTest, NewDatabaseIsMigratedAndInWalMode) {
    {
        Store store(file);
        EXPECT_EQ(store.schemaVersion(), 1);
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
    EXPECT_THROW(Store{file}, std::runtime_error);
}

TEST_F(StoreTest, AccountsAreUniqueByLoginAndNicknameAndSurviveReopening) {
    int32_t id = 0;
    {
        Store store(file);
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
        EXPECT_TRUE(store.setPoints(id, 1612));
    }
    Store store(file);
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
    Store store(file);
    Account a{0, "rec", "$h", "rec", "", 1500};
    store.createAccount(a);
    EXPECT_EQ(store.loadRecord(a.userId), PlayRecord{});
    PlayRecord r;
    r.played = 12;
    r.places = {4, 3, 3, 2};
    r.totalScore = 312000;
    r.currentStreak = 1;
    r.yakumanByNumber = {1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 9};
    r.ronAfterRiichi = 3;
    store.saveRecord(a.userId, r);
    EXPECT_EQ(store.loadRecord(a.userId), r);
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
