// The client through real proxies (danted, microsocks, tinyproxy) to the real server: the
// start-up account query, the login, the lobby, a chat line and a reservation, and every way the
// proxy can fail.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "net/socks.h"
#include "proxy_home.h"
#include "ui/image_button.h"

namespace quillor::testing {
namespace {

// This server configuration holds a single server. Its name is what the start-up check expects at
// the head of the session's server list, which shows that the list came from the account server.
constexpr const char* kConfig = R"({"chatIntervalMs": 0, "servers": [{"name": "Proxy room",
    "levels": [{"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})";

// Microsocks demands these credentials. throughProxy writes them into the user settings only for
// the password route, and the failure test writes another password so that it is refused.
constexpr const char* kUser = "pxuser";
constexpr const char* kPassword = "px-secret";

// Each instantiation gets one proxy route. name becomes the test name suffix, and proxyType is the
// value written to ServerSet/proxyType ("1" Socks4, "2" Socks5, "0" HttpTunnel, as the
// instantiation names them).
struct Route {
    const char* name;
    const char* proxyType;
    bool password;  // SOCKS5 with user name and password (microsocks), else danted or tinyproxy
};

// Picks the proxy program for a route. Route{"Socks4", "1", false} has no password and is not type
// "0", so it gets danted; only type "0" gets tinyproxy.
std::unique_ptr<ProxyProcess> startProxy(const Route& route) {
    if (route.password) return std::make_unique<Microsocks>(kUser, kPassword);
    if (std::string(route.proxyType) == "0") return std::make_unique<Tinyproxy>();
    return std::make_unique<Danted>();
}

// Left click at the middle of the widget, as a person would make it.
void press(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

class ThroughProxy : public ::testing::TestWithParam<Route> {};

TEST_P(ThroughProxy, AccountQueryLoginLobbyChatLineAndReservation) {
    ensureApplication();
    const Route& route = GetParam();
    ServerProcess server(kConfig);
    ASSERT_NE(server.gamePort, 0);
    std::unique_ptr<ProxyProcess> proxy = startProxy(route);
    TestHome home(server.gamePort, server.httpPort);
    // For routes without a password both strings are empty, so throughProxy writes authentication
    // "0".
    throughProxy(home, server.httpPort, route.proxyType, proxy->port, route.password ? kUser : "",
                 route.password ? kPassword : "");

    TestClient c(home.path());
    c.start();
    // The server list comes from the account server's answer, not from the settings file.
    ASSERT_EQ(c.session().serverList.size(), 1u);
    EXPECT_EQ(c.session().serverList[1].name.substr(0, 10), "Proxy room");
    // With tinyproxy, its log must show the servlet path. throughProxy points the direct HttpPath
    // at a closed port, so this proves the start-up query went through the proxy.
    if (auto* http = dynamic_cast<Tinyproxy*>(proxy.get())) {
        EXPECT_NE(http->log().find("/mjservlet/mjsrv"), std::string::npos) << http->log();
    }

    ASSERT_TRUE(c.reachLobby("via-proxy", "pw-via-proxy"));
    FrmHome& lobby = *c.home();
    lobby.txtInput->setText("hello through the proxy");
    press(lobby.cmdSend);
    EXPECT_TRUE(waitFor([&] {
        return lobby.txtRInput->toPlainText().contains("hello through the proxy");
    })) << "the room's chat comes back to the sender";

    QListWidget* list = lobby.lvwTables;
    // Items are drawn in the list's viewport, so the click that selects the first table goes to
    // the viewport, at that item's rectangle.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    // With a table selected, the first action image is pressed; the booking flag and table number
    // 1 show that the reservation went through the proxy.
    press(lobby.imgAction[0]);
    EXPECT_TRUE(waitFor([&] { return c.session().blnBooked; }));
    EXPECT_EQ(c.client.game.tableNo, 1);

    EXPECT_TRUE(c.platform.boxes.empty());
    EXPECT_EQ(c.platform.endCount, 0);
    // Only in the HTTP tunnel mode is tunnel polling expected to be on.
    if (connectionMode(c.session().proxySettings) == ConnectionMode::HttpTunnel) {
        EXPECT_TRUE(c.session().blnTunnelPoll);
    }
}

// Four routes are instantiated, two of them SOCKS5. The lambda names each instance after
// Route::name, for example Kinds/ThroughProxy.AccountQueryLoginLobbyChatLineAndReservation/Socks4.
INSTANTIATE_TEST_SUITE_P(Kinds, ThroughProxy,
                         ::testing::Values(Route{"Socks4", "1", false}, Route{"Socks5", "2", false},
                                           Route{"Socks5WithPassword", "2", true},
                                           Route{"HttpTunnel", "0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The message of a failed Start, and the login window ready for the next try.
void expectStartFailsWith(TestClient& c, const std::string& title, const std::string& text) {
    // Counting the boxes first allows for boxes left by start-up; only the box this press adds,
    // which is the last one, is checked.
    const std::size_t before = c.platform.boxes.size();
    c.pressStart("via-proxy", "pw-via-proxy");
    ASSERT_TRUE(waitFor([&] { return c.platform.boxes.size() > before; }, 20000));
    EXPECT_EQ(c.platform.boxes.back().title, title);
    EXPECT_EQ(c.platform.boxes.back().text, text);
    EXPECT_EQ(c.platform.boxes.back().icon, MsgIcon::Error);
    EXPECT_TRUE(c.login().imgStart->isEnabled());
    EXPECT_EQ(c.platform.endCount, 0);
    EXPECT_EQ(c.home(), nullptr);
}

TEST(ProxyFailure, WrongSocks5PasswordIsToldAtStartUpAndAtStartAndARightOneGetsIn) {
    ensureApplication();
    ServerProcess server(kConfig);
    Microsocks proxy(kUser, kPassword);
    TestHome home(server.gamePort, server.httpPort);
    throughProxy(home, server.httpPort, "2", proxy.port, kUser, "wrong-secret");
    TestClient c(home.path());
    c.start();
    const std::string failed = "SOCKS authentication failed, check username and password";
    ASSERT_EQ(c.platform.boxes.size(), 1u) << "the start-up query was refused";
    EXPECT_EQ(c.platform.boxes[0].text, failed);
    EXPECT_EQ(c.platform.boxes[0].title, "Error");
    // Start fails with the same text as the start-up query, and the window is ready for another
    // try.
    expectStartFailsWith(c, "Error", failed);
    // The password is never shown in a message.
    for (const auto& box : c.platform.boxes)
        EXPECT_EQ(box.text.find("wrong-secret"), std::string::npos);

    // The password is changed in the session's settings, not in the file, and without a restart:
    // the next Start is expected to use it.
    c.session().proxySettings.authPassword = kPassword;
    ASSERT_TRUE(c.reachLobby("via-proxy", "pw-via-proxy"));
}

TEST(ProxyFailure, RefusedByRuleDownOrSilentProxyEndsTheWaitAndStartWorksAgain) {
    ensureApplication();
    ServerProcess server(kConfig);
    {
        // danted lets the account query through but refuses the game server.
        Danted refusing(server.gamePort);
        TestHome home(server.gamePort, server.httpPort);
        throughProxy(home, server.httpPort, "1", refusing.port);
        TestClient c(home.path());
        c.start();
        // The account query passes, so start-up raises no box; only the connection to the game
        // server is refused.
        EXPECT_TRUE(c.platform.boxes.empty());
        expectStartFailsWith(c, "Error", "SOCKS server refused connection");
    }
    for (const char* proxyType : {"1", "2", "0"}) {
        SCOPED_TRACE(proxyType);
        TestHome home(server.gamePort, server.httpPort);
        // The proxy address is a closed port, so no proxy answers at all.
        throughProxy(home, server.httpPort, proxyType, closedPort());
        TestClient c(home.path());
        c.start();
        EXPECT_TRUE(c.platform.boxes.empty()) << "start-up goes on with the stored server list";
        // Through a dead HTTP proxy, Start shows the same text as with no server; the SOCKS kinds
        // report the proxy connection error instead.
        if (std::string(proxyType) == "0")
            expectStartFailsWith(
                c, "接続エラー",
                "サーバが混雑しています。\r\nしばらく経ってから再度アクセスしてください。");
        else
            expectStartFailsWith(c, "接続エラー", "Error attempting to connect to SOCKS");
    }
    {
        // A proxy that takes the connection and never answers.
        Microsocks silent(kUser, kPassword);
        TestHome home(server.gamePort, server.httpPort);
        throughProxy(home, server.httpPort, "2", silent.port, kUser, kPassword);
        TestClient c(home.path());
        c.start();
        // The proxy is paused after start-up, so the start-up query succeeds and only Start's
        // connection meets the silent proxy.
        silent.pause();
        c.pressStart("via-proxy", "pw-via-proxy");
        EXPECT_FALSE(c.login().imgStart->isEnabled());
        // The SOCKS wait is driven by calling socks5Tick kSocksWaitTicks times directly, so the
        // timeout is reached without waiting in real time.
        for (int tick = 0; tick < kSocksWaitTicks; ++tick)
            c.use->winSocket().socks5Tick();
        ASSERT_EQ(c.platform.boxes.size(), 1u);
        EXPECT_EQ(c.platform.boxes[0].text, kSocksTimeoutText);
        EXPECT_TRUE(c.login().imgStart->isEnabled());
        EXPECT_EQ(c.platform.endCount, 0);
        // Once resumed, the same proxy lets the next Start reach the lobby, so the timeout left
        // nothing blocking.
        silent.resume();
        ASSERT_TRUE(c.reachLobby("via-proxy", "pw-via-proxy"));
    }
}

}  // namespace
}  // namespace quillor::testing
