/*
 * Tests how a Session is filled from the conf folder's files and how it is written back. That
 * covers the data list with versions, backgrounds, characters and servers, the user file with
 * login details and proxy settings, and one level file per server. The fixture creates conf inside
 * a TempDir and writes files as the program finds them. readSettingsFiles then loads them into a
 * Session, and RecordingPlatform records any message boxes instead of showing them. Login fields
 * are kept in the files with their characters reversed. Server, level and background lists are
 * indexed from 1, and the user file is kept owner-only after each write.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>

#include "shell/codepage.h"
#include "shell/temp_dir.h"
#include "support/recording_platform.h"

namespace quillor {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::readBytes;
using testing::RecordingPlatform;
using testing::TempDir;
using testing::writeBytes;

class Settings : public ::testing::Test {
  protected:
    // conf must exist before writeConf or any save can put files into it.
    Settings() { fs::create_directory(conf()); }

    fs::path conf() const { return dir.path() / "conf"; }

    // Writes a settings file as the program finds it: code page 932, CR LF.
    void writeConf(const std::string& name, std::string utf8) {
        std::string text;
        for (char c : utf8)
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        writeBytes(conf() / name, toCodePage(text));
    }

    // readSettingsFiles is given the parent of conf, as every save function is.
    void read() { readSettingsFiles(session, dir.path()); }

    TempDir dir;
    Session session;
    RecordingPlatform platform;
};

TEST_F(Settings, ShippedDefaultsPointAtTheLocalServer) {
    // QUILLOR_SOURCE_DIR points at the source tree whose conf folder holds the shipped files.
    const char* sourceDir = std::getenv("QUILLOR_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    for (const char* name : {"mjlist.ini", "zorvat.ini", "server1level.ini"}) {
        fs::copy_file(fs::path(sourceDir) / "conf" / name, conf() / name);
    }
    read();
    loadProxySettings(session, dir.path());

    EXPECT_EQ(session.mainVersion, "1");
    EXPECT_EQ(session.subVersion, "1");
    EXPECT_EQ(session.accountUrl, "http://127.0.0.1:7611/mjservlet/mjsrv");
    EXPECT_EQ(session.accountSocksHost, "127.0.0.1");
    EXPECT_EQ(session.accountSocksPort, "7611");
    EXPECT_EQ(session.regPath, "http://127.0.0.1:7611/register");
    EXPECT_EQ(session.storePath, "http://127.0.0.1:7611/data/");
    EXPECT_EQ(session.selectedBackground, "jan_taku.gif");
    EXPECT_TRUE(session.backgroundList.empty());
    EXPECT_EQ(session.characterCount, 3);
    EXPECT_EQ(session.ownHead, "0");
    EXPECT_FALSE(session.logSave);
    EXPECT_EQ(session.proxySettings.serverType, "0");

    ASSERT_EQ(session.serverCount, 1);
    // serverList is indexed from 1, so entry 1 is the only server. The levels are indexed from 1
    // as well.
    const ServerEntry& server = session.serverList[1];
    EXPECT_EQ(server.host, "127.0.0.1");
    EXPECT_EQ(server.port, "7610");
    EXPECT_FALSE(server.name.empty());
    ASSERT_EQ(server.levelCount, 4);
    ASSERT_EQ(server.levels.size(), 4u);
    // Each row holds start, end and rate for levels 1 to 4.
    const int16_t expected[4][3] = {{1, 50, 0}, {51, 100, 0}, {101, 150, 1600}, {151, 200, 1800}};
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(server.levels[i].start, expected[i - 1][0]) << i;
        EXPECT_EQ(server.levels[i].end, expected[i - 1][1]) << i;
        EXPECT_EQ(server.levels[i].rate, expected[i - 1][2]) << i;
        EXPECT_FALSE(server.levels[i].name.empty()) << i;
    }
}

TEST(ShippedSettings, BuildCopiesThemWithThePasswordFileOwnerOnly) {
    const char* sourceDir = std::getenv("QUILLOR_SOURCE_DIR");
    const char* programDir = std::getenv("QUILLOR_PROGRAM_DIR");
    ASSERT_NE(sourceDir, nullptr);
    ASSERT_NE(programDir, nullptr);
    fs::path copy = fs::path(programDir) / "conf" / "mjlist.ini";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(readBytes(copy), readBytes(fs::path(sourceDir) / "conf" / "mjlist.ini"));
    // The shipped user file is copied into the program folder with mode 0600.
    EXPECT_EQ(modeOf(fs::path(programDir) / "conf" / "zorvat.ini"), 0600u);
}

TEST_F(Settings, StoredUserIsReadReversedAndUserNumberWins) {
    // The stored values are reversed: "zyx" reads as xyz and "ssap" as pass. UserNumber wins over
    // userRealNumber. userEMailx is ignored because key names must match whole.
    writeConf("zorvat.ini",
              "[User]\n"
              "userRealNumber=cba\n"
              "UserNumber=zyx\n"
              "Password=ssap\n"
              "UserName=" +
                  reverseText("山田太郎") +
                  "\n"
                  "UserEMail=moc.elpmaxe@a\n"
                  "VIP=2\n"
                  "LogSave=1\n"
                  "defaultserver=2\n"
                  "userEMailx=ignored\n"
                  "[Empty]\n");
    read();
    const UserInfo& me = session.currentUser;
    EXPECT_EQ(me.loginId, "xyz");
    EXPECT_EQ(me.password, "pass");
    EXPECT_EQ(me.nickname, "山田太郎");
    EXPECT_EQ(me.email, "a@example.com");
    EXPECT_EQ(me.vip, 2);
    EXPECT_TRUE(session.logSave);
    EXPECT_EQ(me.defaultServer, 2);

    // Without UserNumber the real number is used; empty keys leave what memory holds.
    writeConf("zorvat.ini", "[User]\nuserRealNumber=cba\nPassword=\nLogSave=\n");
    Session fresh;
    fresh.currentUser.password = "kept";
    fresh.logSave = true;
    readSettingsFiles(fresh, dir.path());
    EXPECT_EQ(fresh.currentUser.loginId, "abc");
    EXPECT_EQ(fresh.currentUser.password, "kept");
    EXPECT_TRUE(fresh.logSave);
}

TEST_F(Settings, ReversedValuesRoundTrip) {
    writeConf("zorvat.ini",
              "[User]\n"
              "userRealNumber=cba\n"
              "UserNumber=cba\n"
              "Password=ssap\n"
              "UserName=" +
                  reverseText("麻雀") +
                  "\n"
                  "UserEMail=moc.x@a\n");
    read();
    EXPECT_EQ(session.currentUser.nickname, "麻雀");
    saveLoginSettings(session, platform, dir.path(), true);

    fs::path user = userSettingsPath(dir.path());
    EXPECT_EQ(readIniValue(user, "User", "userRealNumber"), "cba");
    EXPECT_EQ(readIniValue(user, "User", "UserNumber"), "cba");
    EXPECT_EQ(readIniValue(user, "User", "Password"), "ssap");
    EXPECT_EQ(readIniValue(user, "User", "UserName"), reverseText("麻雀"));
    EXPECT_EQ(readIniValue(user, "User", "UserEMail"), "moc.x@a");
    EXPECT_EQ(readIniValue(user, "User", "LogSave"), "1");
    EXPECT_NE(readBytes(user).find(toCodePage("UserName=雀麻\r\n")), std::string::npos);
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(Settings, UntickedSaveBoxWritesOnlyTheRealNumber) {
    writeConf("zorvat.ini", "[User]\nUserNumber=dlo\nPassword=dlo\nUserName=dlo\nLogSave=1\n");
    session.currentUser.loginId = "new";
    session.currentUser.password = "secret";
    session.currentUser.nickname = "nick";
    // Unticked, only userRealNumber (new reversed to "wen") and LogSave=0 are written. The other
    // keys keep their old values, and defaultServer is not added.
    saveLoginSettings(session, platform, dir.path(), false);

    fs::path user = userSettingsPath(dir.path());
    EXPECT_EQ(readIniValue(user, "User", "userRealNumber"), "wen");
    EXPECT_EQ(readIniValue(user, "User", "LogSave"), "0");
    for (const char* key : {"UserNumber", "Password", "UserName"}) {
        EXPECT_EQ(readIniValue(user, "User", key), "dlo") << key;
    }
    EXPECT_EQ(readIniValue(user, "User", "defaultServer"), std::nullopt);
}

TEST_F(Settings, BackgroundListComesFromAllColor) {
    struct Case {
        std::string allColor;
        std::vector<std::string> backgrounds;
    };
    // The first entry of allColor is the built-in background and is skipped. A last entry without
    // a closing ";" is dropped, so "jan_taku.gif;a.gif" gives no backgrounds.
    for (const Case& c :
         {Case{"jan_taku.gif;a.gif;b.gif;", {"a.gif", "b.gif"}}, Case{"jan_taku.gif;a.gif", {}},
          Case{"jan_taku.gif;", {}}, Case{"jan_taku.gif", {}}}) {
        writeConf("mjlist.ini", "[Reg]\nallColor=" + c.allColor + "\n");
        Session fresh;
        readSettingsFiles(fresh, dir.path());
        std::vector<std::string> got(fresh.backgroundList.begin(), fresh.backgroundList.end());
        EXPECT_EQ(got, c.backgrounds) << c.allColor;
    }

    // Written back with the built-in one first and every name closed by ";".
    writeConf("mjlist.ini", "[Reg]\nallColor=jan_taku.gif;a.gif;b.gif\n");
    // backgroundList is indexed from 1, so resize(2) makes room for entries 1 and 2.
    session.backgroundList.resize(2);
    session.backgroundList[1] = "a.gif";
    session.backgroundList[2] = "b.gif";
    session.selectedBackground = "b.gif";
    session.soundPerson = "0102";
    saveLoginSettings(session, platform, dir.path(), false);
    fs::path list = dataListPath(dir.path());
    EXPECT_EQ(readIniValue(list, "Reg", "allColor"), "jan_taku.gif;a.gif;b.gif;");
    EXPECT_EQ(readIniValue(list, "Reg", "selectColor"), "b.gif");
    EXPECT_EQ(readIniValue(list, "Reg", "soundPerson"), "0102");
}

TEST(SplitList, DropsAnUnclosedLastEntry) {
    struct Case {
        std::string text;
        std::vector<std::string> entries;
    };
    // Only entries closed by ";" are kept, empty ones included. So ";30;31" gives "" and "30", and
    // the unclosed "31" is dropped.
    for (const Case& c : {Case{"", {}}, Case{";", {}}, Case{"a;", {"a"}}, Case{"a;b", {"a"}},
                          Case{"x;y;z;", {"x", "y", "z"}}, Case{";30;31", {"", "30"}}}) {
        EXPECT_EQ(splitList(c.text), c.entries) << c.text;
    }
}

TEST(ReverseText, TurnsWholeCharactersAround) {
    EXPECT_EQ(reverseText("abc"), "cba");
    EXPECT_EQ(reverseText(""), "");
    // Whole multi-byte characters are reversed, not bytes, so reversing twice gives back the
    // original text.
    EXPECT_EQ(reverseText("東南a"), "a南東");
    EXPECT_EQ(reverseText(reverseText("ログイン失敗")), "ログイン失敗");
}

TEST_F(Settings, HeadMustNameAKnownCharacter) {
    struct Case {
        std::string soundPerson;
        std::string head;
        std::string ownHead;
    };
    // characterCount is the length of soundPerson. head is kept only when it is a number from 0 to
    // count minus 1. With 5 characters, 4 is kept while 5, 7, -1 and x become "0". With no
    // characters even 0 stays "0".
    for (const Case& c : {Case{"01010", "7", "0"}, Case{"01010", "5", "0"}, Case{"01010", "4", "4"},
                          Case{"01010", "-1", "0"}, Case{"01010", "x", "0"}, Case{"", "0", "0"}}) {
        writeConf("mjlist.ini", "[Reg]\nsoundPerson=" + c.soundPerson + "\n");
        writeConf("zorvat.ini", "[User]\nhead=" + c.head + "\n");
        Session fresh;
        readSettingsFiles(fresh, dir.path());
        EXPECT_EQ(fresh.characterCount, static_cast<int16_t>(c.soundPerson.size()));
        EXPECT_EQ(fresh.ownHead, c.ownHead) << c.soundPerson << " head " << c.head;
    }
}

TEST_F(Settings, ListWithoutUsableCountIsEmpty) {
    // A missing, non-numeric or negative ListVersion gives an empty server list, even though
    // server entries follow.
    for (const char* listVersion : {"", "ListVersion=abc\n", "ListVersion=-1\n"}) {
        writeConf("mjlist.ini", std::string("[IPLIST]\n") + listVersion + "1NAME=a\n1IP=h\n");
        Session fresh;
        readSettingsFiles(fresh, dir.path());
        EXPECT_EQ(fresh.serverCount, 0) << listVersion;
        EXPECT_TRUE(fresh.serverList.empty()) << listVersion;
    }
}

TEST_F(Settings, ServerListRoundTripsThroughLevelFiles) {
    writeConf("mjlist.ini", "[Version]\nmainVersion=1\nsubVersion=1\n[Reg]\nsoundPerson=010\n");
    // A stale level file under the name the reader uses is rewritten, not duplicated.
    writeConf("server1level.ini", "[LEVELLIST]\n1Name=old\n9Name=stale\n");

    session.mainVersion = "2";
    session.subVersion = "3";
    session.currentUser.loginId = "me";
    session.serverCount = 2;
    session.serverCountText = "2";
    session.serverList.resize(2);
    const char* names[] = {"", "東京", "大阪"};
    for (std::size_t n = 1; n <= 2; ++n) {
        ServerEntry& server = session.serverList[n];
        server.name = names[n];
        server.host = "10.0.0." + std::to_string(n);
        server.port = "761" + std::to_string(n);
        server.levelCount = static_cast<int16_t>(n);
        server.levels.resize(n);
        for (std::size_t i = 1; i <= n; ++i) {
            // Level i gets name 卓i, rate 1600 × (i − 1), start 50i − 49 and end 50i. For server 2
            // that gives level 1 at 0, 1, 50 and level 2 at 1600, 51, 100.
            server.levels[i] = {"卓" + std::to_string(i), static_cast<int16_t>(1600 * (i - 1)),
                                static_cast<int16_t>(50 * i - 49), static_cast<int16_t>(50 * i)};
        }
    }
    ASSERT_TRUE(saveServerList(session, dir.path()));

    // Each level is written as Name, Rate, Start, End in that order, as code-page text with CR LF.
    EXPECT_EQ(readBytes(conf() / "server2Level.ini"),
              toCodePage("[LEVELLIST]\r\n1Name=卓1\r\n1Rate=0\r\n1Start=1\r\n1End=50\r\n"
                         "2Name=卓2\r\n2Rate=1600\r\n2Start=51\r\n2End=100\r\n"));
    EXPECT_EQ(readBytes(conf() / "server1level.ini"),
              toCodePage("[LEVELLIST]\r\n1Name=卓1\r\n1Rate=0\r\n1Start=1\r\n1End=50\r\n"));
    EXPECT_FALSE(fs::exists(conf() / "server1Level.ini"));

    Session back;
    readSettingsFiles(back, dir.path());
    EXPECT_EQ(back.mainVersion, "2");
    EXPECT_EQ(back.subVersion, "3");
    // soundPerson=010 survives in the data list, so saving the server list leaves that file's
    // other keys alone.
    EXPECT_EQ(back.characterCount, 3);
    ASSERT_EQ(back.serverCount, 2);
    EXPECT_EQ(back.serverCountText, "2");
    for (std::size_t n = 1; n <= 2; ++n) {
        const ServerEntry& want = session.serverList[n];
        const ServerEntry& got = back.serverList[n];
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.host, want.host);
        EXPECT_EQ(got.port, want.port);
        ASSERT_EQ(got.levelCount, want.levelCount);
        for (std::size_t i = 1; i <= n; ++i) {
            EXPECT_EQ(got.levels[i].name, want.levels[i].name);
            EXPECT_EQ(got.levels[i].rate, want.levels[i].rate);
            EXPECT_EQ(got.levels[i].start, want.levels[i].start);
            EXPECT_EQ(got.levels[i].end, want.levels[i].end);
        }
    }
}

// mainVersion is always written. subVersion keeps its old value while loginId is empty and is
// written only after it is set.
TEST_F(Settings, SubVersionIsSavedOnlyForAKnownUser) {
    writeConf("mjlist.ini", "[Version]\nmainVersion=1\nsubVersion=1\n");
    session.mainVersion = "2";
    session.subVersion = "5";
    ASSERT_TRUE(saveServerList(session, dir.path()));
    EXPECT_EQ(readIniValue(dataListPath(dir.path()), "Version", "mainVersion"), "2");
    EXPECT_EQ(readIniValue(dataListPath(dir.path()), "Version", "subVersion"), "1");

    session.currentUser.loginId = "me";
    ASSERT_TRUE(saveServerList(session, dir.path()));
    EXPECT_EQ(readIniValue(dataListPath(dir.path()), "Version", "subVersion"), "5");
}

TEST_F(Settings, LevelFileThatCannotBeWrittenStopsTheSave) {
    // A directory at the first level file's path makes that write fail with EISDIR. Because
    // server2Level.ini is never created, the save stops at the first failure.
    fs::create_directories(conf() / "server1Level.ini");
    session.serverCount = 2;
    session.serverList.resize(2);
    IoResult result = saveServerList(session, dir.path());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.errorText, std::system_category().message(EISDIR));
    EXPECT_FALSE(fs::exists(conf() / "server2Level.ini"));
}

TEST_F(Settings, PasswordFileIsOwnerOnlyAfterEveryWrite) {
    // Each of these writes the user file, which must end up 0600 whether it was just created or
    // was widened before.
    const std::vector<std::pair<const char*, std::function<void()>>> writers = {
        {"login", [&] { saveLoginSettings(session, platform, dir.path(), true); }},
        {"proxy", [&] { saveProxySettings(session, dir.path()); }},
        {"head", [&] { saveHead(session, dir.path()); }},
        {"user setting", [&] { writeUserSetting(dir.path(), "User", "selectedServer", "1"); }},
    };
    fs::path user = userSettingsPath(dir.path());
    for (const auto& [name, write] : writers) {
        // The file is removed so that the first write creates it. The chmod to 0644 then checks
        // that rewriting tightens the mode again.
        fs::remove(user);
        fs::create_directories(conf());
        write();
        EXPECT_EQ(modeOf(user), 0600u) << name << " creating";
        ::chmod(user.c_str(), 0644);
        write();
        EXPECT_EQ(modeOf(user), 0600u) << name << " rewriting";
    }
    EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(Settings, FailedLoginSettingsWriteShowsOneErrorBox) {
    // A directory in place of mjlist.ini makes the data-list write fail. That gives one Ok box
    // with an empty title and the text "Error" followed by the system message.
    fs::create_directories(conf() / "mjlist.ini");
    session.currentUser.loginId = "abc";
    saveLoginSettings(session, platform, dir.path(), false);

    ASSERT_EQ(platform.boxes.size(), 1u);
    const RecordingPlatform::Box& box = platform.boxes[0];
    EXPECT_EQ(box.text, "Error" + std::system_category().message(EISDIR));
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    // The other file is still written.
    EXPECT_EQ(readIniValue(userSettingsPath(dir.path()), "User", "userRealNumber"), "cba");
}

TEST_F(Settings, ProxySettingsRoundTripAndCancelRestoresOnlyStoredKeys) {
    ProxySettings& proxy = session.proxySettings;
    proxy = {"1", "2", "proxy.local", "1080", "1", "alice", "s3cret"};
    ASSERT_TRUE(saveProxySettings(session, dir.path()));
    EXPECT_NE(readBytes(userSettingsPath(dir.path())).find("authPassword=s3cret\r\n"),
              std::string::npos);

    Session back;
    loadProxySettings(back, dir.path());
    EXPECT_EQ(back.proxySettings.serverType, "1");
    EXPECT_EQ(back.proxySettings.proxyType, "2");
    EXPECT_EQ(back.proxySettings.pServerName, "proxy.local");
    EXPECT_EQ(back.proxySettings.pServerPort, "1080");
    EXPECT_EQ(back.proxySettings.authentication, "1");
    EXPECT_EQ(back.proxySettings.authName, "alice");
    EXPECT_EQ(back.proxySettings.authPassword, "s3cret");

    // A dialog's edits survive where the file has no key; no serverType means direct.
    writeConf("zorvat.ini", "[ServerSet]\npServerName=file.host\n");
    Session edited;
    edited.proxySettings.pServerName = "typed.host";
    edited.proxySettings.authName = "typed";
    // Only keys present in the file overwrite the session, so the typed authName stays. A missing
    // serverType becomes "0".
    loadProxySettings(edited, dir.path());
    EXPECT_EQ(edited.proxySettings.pServerName, "file.host");
    EXPECT_EQ(edited.proxySettings.authName, "typed");
    EXPECT_EQ(edited.proxySettings.serverType, "0");
}

}  // namespace
}  // namespace quillor
