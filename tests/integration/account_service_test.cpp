// The account service of a real server process: the version query in both request forms, the
// image data files and the account pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "integration/raw_client.h"
#include "integration/shared_server.h"
#include "protocol/build.h"

namespace quillor::testing {
namespace {

// Percent-encodes every byte except ASCII letters, digits, '-', '_' and '.', in uppercase hex, so
// フランク becomes twelve %XX triplets; hex holds '%', two digits and the terminator.
std::string urlEncode(const std::string& text) {
    std::string out;
    char hex[4];
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Accounts come only from the pages here.
class AccountService : public SharedServerTest {
  protected:
    AccountService() : SharedServerTest({"--no-open-registration"}) {}
    // Sends one raw HTTP/1.1 request with only a Host header and returns the whole answer: status
    // line, headers and body.
    static std::string get(const std::string& target) {
        return httpExchange(server_->httpPort,
                            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    // Content-Length counts the body's bytes, which urlEncode keeps ASCII.
    static std::string post(const std::string& target, const std::string& body) {
        return httpExchange(server_->httpPort,
                            "POST " + target +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                "application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    // Status line only; tests search it for " 404" and the like, so the reason text does not
    // matter; an answer without CR LF comes back whole.
    static std::string status(const std::string& answer) {
        return answer.substr(0, answer.find("\r\n"));
    }
};

// The answer body of the version query goes through the client's own dispatcher and decoder.
void expectWelcome(const std::string& answer, uint16_t gamePort) {
    // serverList and levels are read from index 1, so serverCount 1 fills serverList[1] and
    // levelCount 4 fills levels[1] to levels[4].
    ASSERT_NE(answer.find(" 200 OK"), std::string::npos) << answer;
    std::string body = httpBody(answer);
    const WelcomeRead read = readWelcome(body);
    ASSERT_EQ(read.calls, std::vector<std::string>{"onWelcome"});
    EXPECT_EQ(read.programVersion, 1);
    EXPECT_EQ(read.imageVersion, 2);  // the generated image data, newer than the shipped 1
    const Session& s = read.session;
    ASSERT_EQ(s.serverCount, 1);
    EXPECT_EQ(s.serverList[1].host, "127.0.0.1");
    EXPECT_EQ(s.serverList[1].port, std::to_string(gamePort));
    ASSERT_EQ(s.serverList[1].levelCount, 4);
    EXPECT_EQ(s.serverList[1].levels[3].rate, 1600);
    EXPECT_EQ(s.serverList[1].levels[3].start, 101);
    EXPECT_EQ(s.serverList[1].levels[4].end, 200);
    // substr counts bytes: 9 is three 3-byte UTF-8 characters; 20 is the 8 ASCII bytes of "Quillor
    // " plus four 3-byte characters.
    EXPECT_EQ(s.serverList[1].levels[1].name.substr(0, 9), "初級卓");
    EXPECT_EQ(s.serverList[1].name.substr(0, 20), "Quillor ローカル");
    // The client reads only the first 1024 bytes of this answer.
    EXPECT_LE(body.size(), 1024u);
}

TEST_P(AccountService, VersionQueryAnswersWelcomeInBothRequestForms) {
    Session session;
    session.mainVersion = "1";
    session.subVersion = "1";
    GameRecords game;
    auto bodyBytes = buildMessage(kVersionQuery, session, game);
    std::string body(bodyBytes.begin(), bodyBytes.end());
    // buildMessage yields the 7-byte ASCII body, which is why the first request states
    // Content-Length 7.
    ASSERT_EQ(body, "0000011");

    expectWelcome(httpExchange(server_->httpPort,
                               "POST /mjservlet/mjsrv HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                               "Content-Length: 7\r\n\r\n" +
                                   body),
                  server_->gamePort);
    // The form written on the SOCKS path: a stray space before the version, the length
    // counting a trailing CR LF.
    expectWelcome(httpExchange(server_->httpPort,
                               "POST /mjservlet/mjsrv /HTTP/1.1\r\nContent-type: text/html\r\n"
                               "Content-Length: " +
                                   std::to_string(session.accountBodyLength + 2) + "\r\n\r\n" +
                                   body + "\r\n"),
                  server_->gamePort);
}

TEST_P(AccountService, ServesImageDataFromTheDataFolderOnly) {
    // The test writes its own files under the data folder; link.gif is a symlink to server.json
    // outside imagedata and must be refused below.
    auto images = server_->data.path() / "imagedata";
    std::ofstream(images / "bg.conf") << "green.gif\n";
    std::ofstream(images / "bg" / "green.gif") << "GIF89a-green";
    std::filesystem::create_symlink(server_->data.path() / "server.json",
                                    images / "bg" / "link.gif");

    EXPECT_EQ(httpBody(get("/data/bg.conf")), "green.gif\n");
    EXPECT_EQ(httpBody(get("/data/bg/green.gif")), "GIF89a-green");
    EXPECT_EQ(httpBody(get("/data//bg/green.gif")), "GIF89a-green");  // base address + "/" + name
    // head.csv is not written by this test; only its "file," header is checked.
    EXPECT_NE(httpBody(get("/data/head.csv")).find("file,"), std::string::npos);
    // The banners the shipped settings name.
    for (const char* banner : {"/data/banner.gif", "/data/banner_s.gif"}) {
        const std::string answer = get(banner);
        EXPECT_NE(status(answer).find(" 200"), std::string::npos) << banner;
        EXPECT_EQ(httpBody(answer).substr(0, 4), "GIF8") << banner;
    }

    // Each target tries to leave imagedata or reach something other than a plain file: dot
    // segments plain or percent-encoded, encoded slashes, a symlink, a directory, a NUL byte,
    // backslashes. Either 404 or 400 passes, and no answer may carry "mainVersion".
    for (const char* target :
         {"/data/../server.json", "/data/bg/../../server.json", "/data/bg/..%2F..%2Fserver.json",
          "/data/%2e%2e/quillor.db", "/data//etc/passwd", "/data/bg/%2Fetc%2Fpasswd",
          "/data/bg/link.gif", "/data/bg/", "/data/server.json", "/data/head/..",
          "/data/bg/green.gif%00.txt", "/data/bg\\..\\..\\server.json"}) {
        std::string answer = get(target);
        EXPECT_TRUE(status(answer).find(" 404") != std::string::npos ||
                    status(answer).find(" 400") != std::string::npos)
            << target << ": " << status(answer);
        EXPECT_EQ(answer.find("mainVersion"), std::string::npos) << target;
    }
}

TEST_P(AccountService, GarbageRequestsAreRefused) {
    // A line that is not HTTP gets 400, a 10000-byte header 431, a claimed 999999-byte body 413
    // though only one byte follows, and an unknown path 404.
    EXPECT_NE(status(httpExchange(server_->httpPort, "HELLO THERE\r\n\r\n")).find(" 400"),
              std::string::npos);
    EXPECT_NE(status(httpExchange(server_->httpPort,
                                  "GET / HTTP/1.1\r\nX: " + std::string(10000, 'a') + "\r\n\r\n"))
                  .find(" 431"),
              std::string::npos);
    EXPECT_NE(status(httpExchange(server_->httpPort,
                                  "POST /register HTTP/1.1\r\nContent-Length: 999999\r\n\r\nx"))
                  .find(" 413"),
              std::string::npos);
    EXPECT_NE(status(get("/nothing-here")).find(" 404"), std::string::npos);
    // The service still answers afterwards.
    EXPECT_NE(status(get("/rules")).find(" 200"), std::string::npos);
}

TEST_P(AccountService, RegistrationCreatesAnAccountTheGameServerAccepts) {
    // The nickname goes URL-encoded as UTF-8 and the e-mail's @ as %40; the game server then shows
    // both decoded.
    std::string answer =
        post("/register", "login_id=frank&password=secret9&password2=secret9&nickname=" +
                              urlEncode("フランク") + "&email=f%40example.org");
    ASSERT_NE(status(answer).find(" 200"), std::string::npos) << answer;
    RawClient c(server_->gamePort);
    ASSERT_TRUE(c.login("frank", "secret9"));
    // Only the first 12 bytes, the four 3-byte characters, are compared.
    EXPECT_EQ(c.session().currentUser.nickname.substr(0, 12), "フランク");
    EXPECT_EQ(c.session().currentUser.email, "f@example.org");

    // Taken login ids are refused.
    answer = post("/register",
                  "login_id=frank&password=other99&password2=other99&nickname=frank2&email=");
    // frank exists already, so the second registration is refused with 400 whatever its other
    // fields.
    EXPECT_NE(status(answer).find(" 400"), std::string::npos);
}

TEST_P(AccountService, RegistrationChecksWidthsAndEscapesWhatItShows) {
    struct Case {
        const char* name;
        std::string body;
    };
    // Each body breaks one rule and must get 400: the e-mail is 55 + 1 + 9 = 65 bytes once %40
    // decodes to @; the nickname is 9 characters of two bytes each in code page 932.
    std::vector<Case> cases = {
        {"login id of 17 bytes",
         "login_id=" + std::string(17, 'a') + "&password=secret9&password2=secret9&nickname=n1"},
        {"nickname of 9 double-byte characters",
         "login_id=g1&password=secret9&password2=secret9&nickname=" +
             urlEncode("あいうえおかきくけ")},
        {"password of 17 bytes", "login_id=g2&password=" + std::string(17, 'p') +
                                     "&password2=" + std::string(17, 'p') + "&nickname=n2"},
        {"e-mail of 65 bytes", "login_id=g3&password=secret9&password2=secret9&nickname=n3&email=" +
                                   std::string(55, 'm') + "%40example.o"},
        {"text outside code page 932",
         "login_id=g4&password=secret9&password2=secret9&nickname=" + urlEncode("😀")},
        {"passwords that differ", "login_id=g5&password=secret9&password2=secret8&nickname=n5"},
        {"a line break in the nickname",
         "login_id=g6&password=secret9&password2=secret9&nickname=a%0Db"},
    };
    for (const auto& k : cases) {
        std::string answer = post("/register", k.body);
        EXPECT_NE(status(answer).find(" 400"), std::string::npos) << k.name;
    }
    RawClient c(server_->gamePort);
    // g1 was the nickname case; logging in with it checks that a refused registration left no
    // account behind.
    EXPECT_FALSE(c.login("g1", "secret9")) << "no account may have been made";

    // The passwords differ, so this is refused too, but the page echoes login id and nickname
    // HTML-escaped: %3C, %3E and %22 decode to <, > and ".
    std::string answer =
        post("/register", "login_id=%3Cscript%3E&password=x&password2=y&nickname=%3Cb%3Ehi%22");
    EXPECT_NE(answer.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(answer.find("&lt;b&gt;hi&quot;"), std::string::npos);
    EXPECT_EQ(answer.find("<script>"), std::string::npos);
    EXPECT_EQ(answer.find("<b>hi"), std::string::npos);
}

TEST_P(AccountService, ChangeAndReissueUpdateTheAccount) {
    ASSERT_NE(
        status(
            post("/register",
                 "login_id=gina&password=first99&password2=first99&nickname=gina&email=g%40x.org"))
            .find(" 200"),
        std::string::npos);
    // A wrong current password changes nothing.
    EXPECT_NE(status(post("/modify", "login_id=gina&password=wrong99&nickname=ginny")).find(" 403"),
              std::string::npos);
    // The correct current password with a matching new pair changes nickname and password
    // together.
    ASSERT_NE(status(post("/modify",
                          "login_id=gina&password=first99&nickname=ginny&new_password=second9&new_"
                          "password2=second9"))
                  .find(" 200"),
              std::string::npos);
    {
        RawClient c(server_->gamePort);
        ASSERT_TRUE(c.login("gina", "second9"));
        // "ginny" is 5 bytes, so substr(0, 5) compares just the new nickname.
        EXPECT_EQ(c.session().currentUser.nickname.substr(0, 5), "ginny");
    }
    // Reissue requires the stored e-mail; a different address gets 400.
    EXPECT_NE(status(post("/password", "login_id=gina&email=other%40x.org")).find(" 400"),
              std::string::npos);
    std::string answer = post("/password", "login_id=gina&email=G%40X.org");
    ASSERT_NE(status(answer).find(" 200"), std::string::npos);
    auto at = answer.find("<code>");
    ASSERT_NE(at, std::string::npos);
    // at + 6 skips the 6 characters of "<code>"; the length runs up to "</code>".
    std::string fresh = answer.substr(at + 6, answer.find("</code>") - at - 6);
    EXPECT_EQ(fresh.size(), 10u);
    // After reissue the previous password is refused and the 10-character one shown works.
    RawClient old(server_->gamePort);
    EXPECT_FALSE(old.login("gina", "second9"));
    RawClient renewed(server_->gamePort);
    EXPECT_TRUE(renewed.login("gina", fresh));
}

QUILLOR_ON_BOTH_ENGINES(AccountService);

}  // namespace
}  // namespace quillor::testing
