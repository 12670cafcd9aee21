/*
 * Checks the login window of a started TestClient against a program directory built by TestHome.
 * Each test writes a server list and user settings through setData and setUser, then starts the
 * client. It then reads back the widgets, the message boxes and end count recorded on c.platform,
 * and the user settings the window wrote. The first three tests run with nothing listening, so
 * start-up must still end at the login window. The last test starts a real server, registers a
 * user through a first client, then tries a wrong and a right password on a second client.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "ui/image_button.h"
#include "ui_fixture.h"

namespace quillor::testing {
namespace {

constexpr const char* kBusyText =
    "サーバが混雑しています。\r\nしばらく経ってから再度アクセスしてください。";

// Three servers in the data list, none of them (nor the account server) listening.
void addThreeServers(TestHome& home, uint16_t port) {
    home.setData("IPLIST", "ListVersion", "3");
    for (int n : {1, 2, 3}) {
        // Each key for server n carries n as its prefix: for n = 2 the loop writes 2NAME = "server
        // 2", 2IP, 2PORT and 2LevelSum = "0". The c_str() pointer comes from a temporary string
        // that lives until the end of the full expression, so it stays valid for the whole setData
        // call.
        std::string prefix = std::to_string(n);
        home.setData("IPLIST", (prefix + "NAME").c_str(), "server " + prefix);
        home.setData("IPLIST", (prefix + "IP").c_str(), "127.0.0.1");
        home.setData("IPLIST", (prefix + "PORT").c_str(), std::to_string(port));
        home.setData("IPLIST", (prefix + "LevelSum").c_str(), "0");
    }
}

TEST(LoginWindow, LoadWithoutSavedLoginClearsTheStoredUser) {
    uint16_t nothing = closedPort();
    TestHome home(nothing, nothing);
    addThreeServers(home, nothing);
    // With LogSave "0", the stored id, password and userRealNumber must be neither shown nor kept.
    home.setUser("User", "LogSave", "0");
    // The id and password are stored in the form reverseText gives; the next test shows the window
    // turning them back into plain text.
    home.setUser("User", "UserNumber", reverseText("alice"));
    home.setUser("User", "Password", reverseText("secret"));
    home.setUser("User", "userRealNumber", "12");

    TestClient c(home.path());
    c.start();  // the account server is not there: start-up still ends at the login window
    ASSERT_TRUE(c.login().isVisible());
    EXPECT_TRUE(c.platform.boxes.empty());
    EXPECT_FALSE(c.login().chkSave->isChecked());
    EXPECT_TRUE(c.login().txtUserID->text().isEmpty());
    EXPECT_TRUE(c.login().txtPassword->text().isEmpty());
    // These are the three entries from addThreeServers, and the first is chosen when no default
    // server is stored.
    EXPECT_EQ(c.login().cmbHosts->count(), 3);
    EXPECT_EQ(c.login().cmbHosts->currentIndex(), 0);
    EXPECT_EQ(c.login().windowTitle(), "サーバに接続");
    EXPECT_EQ(c.login().focusWidget(), c.login().txtUserID) << "the person types the id at once";
    EXPECT_EQ(home.user("User", "LogSave"), "0");
    // value_or("") lets both a removed key and an empty value pass.
    EXPECT_EQ(home.user("User", "userRealNumber").value_or(""), "");
}

TEST(LoginWindow, LoadWithSavedLoginSelectsTheDefaultServer) {
    uint16_t nothing = closedPort();
    TestHome home(nothing, nothing);
    addThreeServers(home, nothing);
    home.setUser("User", "LogSave", "1");
    home.setUser("User", "UserNumber", reverseText("alice"));
    home.setUser("User", "Password", reverseText("secret"));
    home.setUser("User", "defaultserver", "2");

    TestClient c(home.path());
    c.start();
    EXPECT_TRUE(c.login().chkSave->isChecked());
    EXPECT_EQ(c.login().txtUserID->text(), "alice");
    EXPECT_EQ(c.login().txtPassword->text(), "secret");
    // defaultserver "2" picks combo index 2, the third entry. The session counts servers from 1,
    // so serverIndex is 3 and selectedServer is written as "3".
    EXPECT_EQ(c.login().cmbHosts->currentIndex(), 2);
    EXPECT_EQ(c.session().currentUser.serverIndex, 3);
    EXPECT_EQ(home.user("User", "selectedServer"), "3");
    EXPECT_EQ(c.login().focusWidget(), c.login().txtUserID);

    // Closing the window with the box ticked keeps what was typed, then ends the program.
    c.login().txtUserID->setText("alice2");
    c.login().close();
    // The stored id is the edited one, reversed, so the close wrote the current field and not the
    // value loaded at start.
    EXPECT_EQ(home.user("User", "UserNumber"), reverseText("alice2"));
    EXPECT_EQ(c.platform.endCount, 1);
}

TEST(LoginWindow, ServerNotRunningShowsBusyBoxAndStartStaysUsable) {
    uint16_t nothing = closedPort();
    TestHome home(nothing, nothing);
    TestClient c(home.path());
    c.start();
    c.login().chkSave->setChecked(true);
    c.pressStart("bobby", "pw-bob-1");
    // The box may come after pressStart returns, so the test waits for it before checking that
    // exactly one was raised.
    EXPECT_TRUE(waitFor([&] { return !c.platform.boxes.empty(); }));
    ASSERT_EQ(c.platform.boxes.size(), 1u);
    EXPECT_EQ(c.platform.boxes[0].title, "接続エラー");
    EXPECT_EQ(c.platform.boxes[0].text, kBusyText);
    EXPECT_EQ(c.platform.boxes[0].icon, MsgIcon::Error);
    // A failed connection re-enables Start and leaves the program running, so the person can try
    // again.
    EXPECT_TRUE(c.login().imgStart->isEnabled());
    EXPECT_EQ(c.platform.endCount, 0);
    // Start with the box ticked has written the typed login at once.
    EXPECT_EQ(home.user("User", "UserNumber"), reverseText("bobby"));

    // A second try fails the same way: the first attempt left nothing behind.
    c.pressStart("bobby", "pw-bob-1");
    EXPECT_TRUE(waitFor([&] { return c.platform.boxes.size() == 2; }));
    EXPECT_TRUE(c.login().imgStart->isEnabled());
}

TEST(LoginWindow, WrongPasswordIsRefusedAndRightOneOpensTheLobby) {
    ensureApplication();
    ServerProcess server;
    // The test stops here if the server reports no game port.
    ASSERT_NE(server.gamePort, 0);
    TestHome home(server.gamePort, server.httpPort);

    {
        // The first client lives only in this block, so it is destroyed before the second client
        // starts on the same program directory.
        TestClient first(home.path());
        first.start();
        ASSERT_TRUE(first.reachLobby("carol", "right-password"));  // open registration
        EXPECT_FALSE(first.login().isVisible());
        // The lobby's name label has been filled in.
        EXPECT_EQ(first.home()->lblName->text().isEmpty(), false);
    }

    TestClient c(home.path());
    c.start();
    EXPECT_TRUE(c.session().blnStartupDone);
    c.pressStart("carol", "wrong-password");
    // No second press while the server has not answered.
    EXPECT_FALSE(c.login().imgStart->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !c.platform.boxes.empty(); }));
    EXPECT_EQ(c.platform.boxes[0].title, "ログインエラー");
    EXPECT_EQ(c.platform.boxes[0].text, "ログイン失敗しました。");
    EXPECT_TRUE(c.login().imgStart->isEnabled());
    // No lobby window was created for the refused login.
    EXPECT_EQ(c.home(), nullptr);

    // After a refusal, the same client still gets in with the right password.
    ASSERT_TRUE(c.reachLobby("carol", "right-password"));
    EXPECT_EQ(c.platform.endCount, 0);
}

}  // namespace
}  // namespace quillor::testing
