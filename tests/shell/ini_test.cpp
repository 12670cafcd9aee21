/*
 * Tests the INI reader and writer on files written byte for byte in a temporary directory. Reading
 * matches section and key names ignoring case and uses only the first section of a name. It trims
 * blanks, strips surrounding quotes, decodes the code page, stops at a NUL and cuts values at 127
 * characters. Writing replaces only the target line, adds a missing key at the end of its section
 * and a missing section at the end of the file, and creates new files in the code page with CR LF.
 * It turns line breaks in values into blanks and finds existing files and folders whatever their
 * case. It keeps or tightens permissions, writes through symbolic links and reports failures with
 * the system's error text in IoResult.
 */
#include "shell/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <system_error>

#include "shell/codepage.h"
#include "shell/temp_dir.h"

namespace quillor {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// Builds the message text that a failing write puts into IoResult.errorText for an errno value.
std::string systemText(int error) {
    return std::system_category().message(error);
}

TEST(Ini, ReadsFirstMatchIgnoringCaseBlanksAndQuotes) {
    TempDir dir;
    fs::path file = dir / "conf.ini";
    writeBytes(file,
               "; comment\r\n"
               "[User]\r\n"
               "  LogSave = 1  \r\n"
               "keyonly\r\n"
               "Padded=\"  two blanks  \"\r\n"
               "Name=" +
                   toCodePage("初級卓") +
                   "\r\n"
                   "Cut=ab" +
                   std::string(1, '\0') +
                   "cd\r\n"
                   "Empty=\r\n"
                   "[USER]\r\n"
                   "LogSave=2\r\n"
                   "Other=only in the second section\r\n");

    // "user" and "LOGSAVE" match "[User]" and "LogSave". The blanks around 1 are trimmed, and the
    // first match wins over the LogSave=2 in "[USER]".
    EXPECT_EQ(readIniValue(file, "user", "LOGSAVE"), "1");
    // The surrounding quotes are removed and the blanks inside them are kept.
    EXPECT_EQ(readIniValue(file, "User", "Padded"), "  two blanks  ");
    EXPECT_EQ(readIniValue(file, "User", "Name"), "初級卓");
    // The value ends at the embedded NUL, so "cd" is dropped.
    EXPECT_EQ(readIniValue(file, "User", "Cut"), "ab");
    EXPECT_EQ(readIniValue(file, "User", "Empty"), "");
    // Only the first section of a name is searched.
    EXPECT_EQ(readIniValue(file, "User", "Other"), std::nullopt);
    // A line without "=" does not count as a key.
    EXPECT_EQ(readIniValue(file, "User", "keyonly"), std::nullopt);
    EXPECT_EQ(readIniValue(file, "Reg", "LogSave"), std::nullopt);
    EXPECT_EQ(readIniValue(dir / "missing.ini", "User", "LogSave"), std::nullopt);

    // readIniInto returns false and leaves the target untouched when the file or key is missing or
    // the value is empty. It writes the target only when it finds a non-empty value.
    std::string value = "kept";
    EXPECT_FALSE(readIniInto(file, "User", "Missing", value));
    EXPECT_FALSE(readIniInto(file, "User", "Empty", value));
    EXPECT_FALSE(readIniInto(dir / "missing.ini", "User", "LogSave", value));
    EXPECT_EQ(value, "kept");
    EXPECT_TRUE(readIniInto(file, "User", "LogSave", value));
    EXPECT_EQ(value, "1");
}

TEST(Ini, ValuesAreCutAfter127Characters) {
    struct Case {
        std::string character;
        int length;
        int seen;
    };
    // Values of 128 and 400 characters both come back as 127. The limit counts characters, not
    // bytes, because 127 double-byte 卓 characters come back whole.
    for (const Case& c : {Case{"a", 127, 127}, Case{"a", 128, 127}, Case{"a", 400, 127},
                          Case{"卓", 127, 127}, Case{"卓", 128, 127}}) {
        TempDir dir;
        std::string value;
        for (int i = 0; i < c.length; ++i)
            value += c.character;
        ASSERT_TRUE(writeIniValue(dir / "x.ini", "S", "K", value));
        std::string expected;
        for (int i = 0; i < c.seen; ++i)
            expected += c.character;
        EXPECT_EQ(readIniValue(dir / "x.ini", "S", "K"), expected)
            << c.character << " x " << c.length;
    }
}

TEST(Ini, WriteChangesOnlyItsOwnLine) {
    TempDir dir;
    fs::path file = dir / "conf.ini";
    // LF line ends, bytes that are no valid code-page text, a comment, a blank line between
    // sections and a last line without its line end must all survive.
    const std::string before =
        "[User]\n"
        "LogSave=0\n"
        "bad=\x82\x20\xff\n"
        "; note\n"
        "\n"
        "[Reg]\n"
        "selectColor=jan_taku.gif";
    writeBytes(file, before);

    // Names match ignoring case. The rewritten line takes the key name as passed, which gives
    // "logsave=1" in the expected text.
    ASSERT_TRUE(writeIniValue(file, "USER", "logsave", "1"));
    // A new key goes after the section's last non-blank line, here the comment. That puts it ahead
    // of the blank line and the next section.
    ASSERT_TRUE(writeIniValue(file, "User", "head", "3"));
    // The last line had no line end, so one is added before the new key. New lines follow the
    // file's LF line ends rather than CR LF.
    ASSERT_TRUE(writeIniValue(file, "reg", "allColor", "jan_taku.gif;"));
    ASSERT_TRUE(writeIniValue(file, "ServerSet", "serverType", "0"));

    EXPECT_EQ(readBytes(file),
              "[User]\n"
              "logsave=1\n"
              "bad=\x82\x20\xff\n"
              "; note\n"
              "head=3\n"
              "\n"
              "[Reg]\n"
              "selectColor=jan_taku.gif\n"
              "allColor=jan_taku.gif;\n"
              "[ServerSet]\n"
              "serverType=0\n");
}

TEST(Ini, WriteCreatesFileInCodePage) {
    TempDir dir;
    fs::path file = dir / "new.ini";
    ASSERT_TRUE(writeIniValue(file, "LEVELLIST", "1Name", "一般卓"));
    // A file that does not yet exist is created with CR LF line ends and code-page text.
    EXPECT_EQ(readBytes(file), "[LEVELLIST]\r\n1Name=" + toCodePage("一般卓") + "\r\n");
    EXPECT_EQ(readIniValue(file, "levellist", "1name"), "一般卓");
}

TEST(Ini, WrittenValuesReadBackAndCannotAddLines) {
    TempDir dir;
    fs::path file = dir / "x.ini";
    struct Case {
        std::string written;
        std::string read;
    };
    // Each CR and LF becomes one blank, so "\r\n" gives two blanks and the text stays on one line.
    // A NUL ends the value. In no case does a Password key appear.
    for (const Case& c : {Case{"  leading", "  leading"}, Case{"trailing ", "trailing "},
                          Case{"\"quoted\"", "\"quoted\""}, Case{"a=b;c", "a=b;c"},
                          Case{"x\r\n[User]\nPassword=evil", "x  [User] Password=evil"},
                          Case{std::string("ab\0cd", 5), "ab"}}) {
        ASSERT_TRUE(writeIniValue(file, "User", "Name", c.written));
        EXPECT_EQ(readIniValue(file, "User", "Name"), c.read);
        EXPECT_EQ(readIniValue(file, "User", "Password"), std::nullopt);
    }
}

TEST(Ini, FileNamesMatchIgnoringCase) {
    TempDir dir;
    fs::create_directory(dir / "conf");
    ASSERT_TRUE(writeIniValue(dir / "conf" / "server1Level.ini", "LEVELLIST", "1Rate", "0"));
    EXPECT_EQ(readIniValue(dir / "conf" / "server1level.ini", "LEVELLIST", "1Rate"), "0");
    // A path differing in case in both folder and file name still reaches the existing file. The
    // counts below find one folder and one file, so nothing new was created.
    ASSERT_TRUE(writeIniValue(dir / "CONF" / "SERVER1LEVEL.INI", "LEVELLIST", "1Rate", "1600"));
    EXPECT_EQ(readIniValue(dir / "Conf" / "server1level.ini", "LEVELLIST", "1Rate"), "1600");

    int files = 0;
    // Only folders are counted at the top level, where conf should be the single one.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        files += entry.is_directory();
    for (const auto& entry : fs::directory_iterator(dir / "conf")) {
        EXPECT_EQ(entry.path().filename(), "server1Level.ini");
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(Ini, WriteKeepsPermissionsOrMakesOwnerOnly) {
    TempDir dir;
    fs::path shared = dir / "shared.ini";
    writeBytes(shared, "[a]\r\nk=1\r\n");
    ::chmod(shared.c_str(), 0640);
    ASSERT_TRUE(writeIniValue(shared, "a", "k", "2"));
    EXPECT_EQ(modeOf(shared), 0640u);

    fs::path secret = dir / "secret.ini";
    // With ownerOnly a new file is created as 0600. A file later widened to 0644 is set back to
    // 0600 when it is rewritten.
    ASSERT_TRUE(writeIniValue(secret, "User", "Password", "ssap", {.ownerOnly = true}));
    EXPECT_EQ(modeOf(secret), 0600u);
    ::chmod(secret.c_str(), 0644);
    ASSERT_TRUE(writeIniValue(secret, "User", "Password", "wen", {.ownerOnly = true}));
    EXPECT_EQ(modeOf(secret), 0600u);

    // No temporary file is left beside them.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 2);
}

TEST(Ini, WriteThroughLinkKeepsTheLink) {
    TempDir dir;
    writeBytes(dir / "real.ini", "[a]\r\nk=1\r\n");
    // The link target is relative, so it resolves inside the same temporary folder.
    fs::create_symlink("real.ini", dir / "link.ini");
    ASSERT_TRUE(writeIniValue(dir / "link.ini", "a", "k", "2"));
    // The value lands in the target file, and the link itself remains a link rather than being
    // replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readIniValue(dir / "real.ini", "a", "k"), "2");
}

TEST(Ini, FailedWriteReturnsSystemErrorText) {
    TempDir dir;
    writeBytes(dir / "plain", "not a folder");
    fs::create_directory(dir / "folder.ini");

    // A path component that is a regular file fails with ENOTDIR, and a missing folder fails with
    // ENOENT.
    IoResult notAFolder = writeIniValue(dir / "plain" / "x.ini", "a", "k", "1");
    EXPECT_FALSE(notAFolder);
    EXPECT_EQ(notAFolder.errorText, systemText(ENOTDIR));

    IoResult missingFolder = writeIniValue(dir / "missing" / "x.ini", "a", "k", "1");
    EXPECT_FALSE(missingFolder);
    EXPECT_EQ(missingFolder.errorText, systemText(ENOENT));

    // A directory at the file's path fails with EISDIR, and the directory is left in place.
    IoResult isFolder = writeIniValue(dir / "folder.ini", "a", "k", "1");
    EXPECT_FALSE(isFolder);
    EXPECT_EQ(isFolder.errorText, systemText(EISDIR));
    EXPECT_TRUE(fs::is_directory(dir / "folder.ini"));
}

}  // namespace
}  // namespace quillor
