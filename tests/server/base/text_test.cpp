#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/accounts/account_site.h"
#include "server/app/options.h"
#include "server/base/text.h"
#include "server/net/http_service.h"

namespace quillor::server {
namespace {

TEST(ServerText, CodePageWidthCountsBytesAndRefusesWhatHasNoForm) {
    EXPECT_TRUE(fitsCodePageWidth("abcdefghijklmnop", 16));
    EXPECT_FALSE(fitsCodePageWidth("abcdefghijklmnopq", 16));
    EXPECT_TRUE(fitsCodePageWidth("あいうえおかきく", 16));     // 8 characters, 16 bytes
    EXPECT_FALSE(fitsCodePageWidth("あいうえおかきくけ", 16));  // 18 bytes
    EXPECT_FALSE(fitsCodePageWidth("😀", 16));
    EXPECT_TRUE(fitsCodePageWidth("", 16));
}

TEST(ServerText, PlainLineAndEscaping) {
    EXPECT_EQ(plainLine("  a\r\nb\tc\x1b[0m  "), "a  b c [0m");
    EXPECT_EQ(trimField(std::string("abc  \0\0", 7)), "abc");
    EXPECT_EQ(htmlEscape("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST(ServerText, FormDecoding) {
    auto form = parseForm("a=1+2&b=%E3%81%82&c=&d=%zz&a=again&e");
    EXPECT_EQ(form["a"], "1 2");  // the first value counts
    EXPECT_EQ(form["b"], "あ");
    EXPECT_EQ(form["c"], "");
    EXPECT_EQ(form.count("d"), 0u);  // malformed escape
    EXPECT_EQ(form["e"], "");
    EXPECT_EQ(urlDecode("%4", false), std::nullopt);
    EXPECT_EQ(urlDecode("a+b", false), "a+b");
}

TEST(ServerText, SocksRequestLineIsMended) {
    std::string head = "POST /mjservlet/mjsrv /HTTP/1.1\r\nContent-Length: 9\r\n\r\n";
    mendRequestLine(head);
    EXPECT_EQ(head, "POST /mjservlet/mjsrv HTTP/1.1\r\nContent-Length: 9\r\n\r\n");
    std::string other = "GET /x /HTTP/1.1\r\n\r\n";
    mendRequestLine(other);
    EXPECT_EQ(other, "GET /x /HTTP/1.1\r\n\r\n");
}

TEST(ImageDataPath, OnlyTheListsAndSingleNamesInsideTheFolder) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("quillor-images-" + std::to_string(getpid()));
    fs::create_directories(root / "bg");
    fs::create_directories(root / "head");
    std::ofstream(root / "bg.conf") << "x\n";
    std::ofstream(root / "bg" / "a.gif") << "a";
    std::ofstream(root / "secret.txt") << "s";
    fs::create_symlink(root / "secret.txt", root / "head" / "01.gif");

    EXPECT_EQ(imageDataPath(root, "bg.conf"), fs::canonical(root / "bg.conf"));
    EXPECT_EQ(imageDataPath(root, "bg/a.gif"), fs::canonical(root / "bg" / "a.gif"));
    for (const char* refused : {"secret.txt", "bg/../secret.txt", "../secret.txt", "/etc/passwd",
                                "bg//a.gif", "bg/", "bg/.a.gif", "bg/sub/a.gif", "head/01.gif",
                                "head.csv" /* missing */, "bg/a.gif\\", "other/a.gif"})
        EXPECT_EQ(imageDataPath(root, refused), std::nullopt) << refused;
    fs::remove_all(root);
}

TEST(ServerOptions, ParsesAndRefuses) {
    auto ok = parseOptions({"--data", "/d", "--host", "0.0.0.0", "--game-port", "0",
                            "--no-open-registration", "--seed", "42", "--log-level", "debug",
                            "--bot-delay", "0-250", "--log-dir", "/logs"});
    ASSERT_TRUE(ok.options);
    EXPECT_EQ(ok.options->dataDir, "/d");
    EXPECT_EQ(ok.options->gamePort, 0);
    EXPECT_EQ(ok.options->httpPort, 7611);
    EXPECT_FALSE(ok.options->openRegistration);
    EXPECT_EQ(ok.options->seed, 42u);
    EXPECT_EQ(ok.options->logLevel, LogLevel::debug);
    EXPECT_EQ(ok.options->botDelayMinMs, 0);
    EXPECT_EQ(ok.options->botDelayMaxMs, 250);
    EXPECT_EQ(ok.options->logDir, "/logs");

    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{},
                                               {"--data"},
                                               {"--data", "/d", "--game-port", "65536"},
                                               {"--data", "/d", "--game-port", "12x"},
                                               {"--data", "/d", "--log-level", "loud"},
                                               {"--data", "/d", "--game-log", ""},
                                               {"--data", "/d", "--log-dir", ""},
                                               {"--data", "/d", "--bot-delay", "500"},
                                               {"--data", "/d", "--bot-delay", "900-100"},
                                               {"--data", "/d", "--frobnicate", "1"}}) {
        auto result = parseOptions(bad);
        EXPECT_FALSE(result.options);
        EXPECT_TRUE(result.error);
    }
    auto help = parseOptions({"--help"});
    EXPECT_FALSE(help.error);
    EXPECT_NE(help.message.find("--game-port"), std::string::npos);
}

}  // namespace
}  // namespace quillor::server
