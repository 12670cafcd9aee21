// The proxy settings dialog on the offscreen platform, driven by mouse and key events.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "ui/frm_set_server.h"
#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// Shown for a missing host, or for a port that is empty, 0 or too large such as 70000.
constexpr const char* kHostPortText =
    "プロキシサーバー名とプロキシポート番号を全部正しく入力してください。";
// Shown when authentication is ticked and the password is left empty, as the second test shows.
constexpr const char* kUserPasswordText = "ユーザー名とパスワードを正しく入力してください。";

// Each test gets its own program directory whose ports nothing listens on, plus the Session and
// RecordingPlatform the dialog is built on. The dialog's changes land in session.proxySettings and
// its messages in platform.boxes, where the tests read them.
class SetServerDialog : public ::testing::Test {
  protected:
    void SetUp() override { ensureApplication(); }

    // Opens the dialog on the stored settings, as the menu would.
    std::unique_ptr<FrmSetServer> open(const ProxySettings& stored) {
        // The dialog works on the session's record, so the stored values are put there before it
        // is built.
        session.proxySettings = stored;
        auto dialog =
            std::make_unique<FrmSetServer>(session, platform, std::filesystem::path(home.path()));
        // The dialog is shown, so isVisible can later tell whether OK or Cancel closed it.
        dialog->show();
        return dialog;
    }
    // Check boxes and option buttons take clicks on their box and text, at the left.
    static void click(QWidget* control) {
        // On a 20-pixel-high check box, for example, the click lands at (8, 10); other controls
        // are clicked at their middle.
        const bool box = qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
        QTest::mouseClick(control, Qt::LeftButton, {},
                          box ? QPoint(8, control->height() / 2) : control->rect().center());
    }
    // Text is typed key by key after the field is cleared, so the field's own input handling runs
    // as it would for a person; setText would skip it.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    TestHome home{closedPort(), closedPort()};
    Session session;
    RecordingPlatform platform;
};

TEST_F(SetServerDialog, LoadingNormalisesTheRecordAndTheEnableRulesFollowIt) {
    // stored lists serverType, proxyType, pServerName, pServerPort, authentication, authName and
    // authPassword, in that order.
    struct Case {
        ProxySettings stored;
        std::string serverType, proxyType;  // the record after loading
        bool kinds, auth, login;            // enabled: option buttons and host/port, chkAuth,
                                            // user name and password
    } cases[] = {
        {{"0", "2", "h", "1", "1", "u", "p"}, "0", "2", false, false, false},
        {{"1", "0", "h", "1", "0", "", ""}, "1", "0", true, false, false},
        {{"1", "1", "h", "1", "1", "u", "p"}, "1", "1", true, false, false},
        {{"1", "2", "h", "1", "0", "u", "p"}, "1", "2", true, true, false},
        {{"1", "2", "h", "1", "1", "u", "p"}, "1", "2", true, true, true},
        // Any proxy value counts as a proxy; an unknown kind is shown as the HTTP proxy.
        {{"7", "", "h", "1", "0", "", ""}, "1", "0", true, false, false},
    };
    // Reading the rows: with serverType "0", none of the listed controls is enabled. SOCKS4 ("1")
    // keeps chkAuth off even when authentication is "1". SOCKS5 ("2") enables chkAuth, and it
    // enables the name and password fields only when authentication is also "1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.serverType + "/" + c.stored.proxyType + "/" +
                     c.stored.authentication);
        auto dialog = open(c.stored);
        EXPECT_EQ(dialog->windowTitle(), "環境設定");
        EXPECT_EQ(dialog->chkUseNat->text(), "プロキシサーバを使用する。");
        EXPECT_EQ(dialog->lblServerPort->text(), "プロキシポート番号：");
        EXPECT_EQ(session.proxySettings.serverType, c.serverType);
        EXPECT_EQ(session.proxySettings.proxyType, c.proxyType);
        EXPECT_EQ(dialog->chkUseNat->isChecked(), c.serverType != "0");
        // The option button index is the proxy type number, so proxy type "2" checks optProxy[2].
        EXPECT_TRUE(dialog->optProxy[std::stoi(c.proxyType)]->isChecked());
        EXPECT_EQ(dialog->chkAuth->isChecked(), c.stored.authentication == "1");
        for (QWidget* w : {static_cast<QWidget*>(dialog->optProxy[0]),
                           static_cast<QWidget*>(dialog->optProxy[2]),
                           static_cast<QWidget*>(dialog->txtServerName),
                           static_cast<QWidget*>(dialog->txtServerPort)})
            EXPECT_EQ(w->isEnabled(), c.kinds) << w->objectName().toStdString();
        EXPECT_EQ(dialog->chkAuth->isEnabled(), c.auth);
        EXPECT_EQ(dialog->txtUserName->isEnabled(), c.login);
        EXPECT_EQ(dialog->txtPassword->isEnabled(), c.login);
        EXPECT_EQ(dialog->txtServerName->text(), "h") << "stored values show, even unused";
    }
}

TEST_F(SetServerDialog, Socks5WithAuthenticationNeedsNameAndPasswordBeforeOkCloses) {
    auto dialog = open({"0", "0", "", "", "0", "", ""});
    // Each click writes to the session's record at once, before OK is pressed.
    click(dialog->chkUseNat);
    EXPECT_EQ(session.proxySettings.serverType, "1");
    EXPECT_FALSE(dialog->chkAuth->isEnabled());
    click(dialog->optProxy[2]);
    EXPECT_EQ(session.proxySettings.proxyType, "2");
    ASSERT_TRUE(dialog->chkAuth->isEnabled());
    EXPECT_FALSE(dialog->txtUserName->isEnabled());
    click(dialog->chkAuth);
    EXPECT_EQ(session.proxySettings.authentication, "1");
    ASSERT_TRUE(dialog->txtPassword->isEnabled());
    EXPECT_EQ(dialog->txtPassword->echoMode(), QLineEdit::Password);

    // The spaces around the host are trimmed when it is stored, as the check below shows; the
    // password's trailing space is trimmed too.
    type(dialog->txtServerName, " proxy.example ");
    type(dialog->txtServerPort, "1080");
    type(dialog->txtUserName, "alice");
    // A name without a password: OK raises the error and keeps the dialog open.
    click(dialog->cmdOK);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, kUserPasswordText);
    EXPECT_EQ(platform.boxes[0].title, "入力エラー");
    EXPECT_EQ(platform.boxes[0].icon, MsgIcon::Error);
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
    EXPECT_EQ(session.proxySettings.pServerName, "proxy.example") << "typed values are kept";

    type(dialog->txtPassword, "s3cret ");
    click(dialog->cmdOK);
    // There is still one box, so this OK raised nothing.
    EXPECT_EQ(platform.boxes.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const ProxySettings& p = session.proxySettings;
    EXPECT_EQ(
        std::vector<std::string>({p.serverType, p.proxyType, p.pServerName, p.pServerPort,
                                  p.authentication, p.authName, p.authPassword}),
        std::vector<std::string>({"1", "2", "proxy.example", "1080", "1", "alice", "s3cret"}));
}

TEST_F(SetServerDialog, HostAndPortAreCheckedAndThePortTakesOnlyDigits) {
    auto dialog = open({"1", "0", "proxy", "", "0", "", ""});
    // Letters and the minus sign are dropped as they are typed, so "8a0-8x" becomes "808".
    QTest::keyClicks(dialog->txtServerPort, "8a0-8x");
    EXPECT_EQ(dialog->txtServerPort->text(), "808");
    QTest::keyClick(dialog->txtServerPort, Qt::Key_Backspace);
    EXPECT_EQ(dialog->txtServerPort->text(), "80");

    // Empty, zero and too large ports are each refused. The boxes are cleared first, so the one
    // box counted comes from this click.
    for (const char* port : {"", "0", "70000"}) {
        SCOPED_TRACE(port);
        type(dialog->txtServerPort, port);
        platform.boxes.clear();
        click(dialog->cmdOK);
        ASSERT_EQ(platform.boxes.size(), 1u);
        EXPECT_EQ(platform.boxes[0].text, kHostPortText);
        EXPECT_TRUE(dialog->isVisible());
    }
    type(dialog->txtServerPort, "3128");
    // A valid port with an empty host is refused as well.
    type(dialog->txtServerName, "");
    platform.boxes.clear();
    click(dialog->cmdOK);
    EXPECT_EQ(platform.boxes.size(), 1u);
    type(dialog->txtServerName, "proxy");
    click(dialog->cmdOK);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SetServerDialog, UntickingDisablesEverythingAndOkThenTakesEmptyFields) {
    auto dialog = open({"1", "2", "", "", "1", "", ""});
    click(dialog->chkUseNat);
    // With the proxy unticked, every line edit and button except the check box, OK and Cancel is
    // disabled.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w == dialog->chkUseNat || w == dialog->cmdOK || w == dialog->cmdCancel) continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        }
    }
    // OK then accepts empty host and port fields and raises no box.
    click(dialog->cmdOK);
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(session.proxySettings.serverType, "0");
}

TEST_F(SetServerDialog, CancelEnterAndEscapeReadTheSettingsFileBack) {
    // The settings file holds SOCKS4 at file-proxy:1080, and the dialog record is opened to match
    // it.
    home.setUser("ServerSet", "serverType", "1");
    home.setUser("ServerSet", "proxyType", "1");
    home.setUser("ServerSet", "pServerName", "file-proxy");
    home.setUser("ServerSet", "pServerPort", "1080");
    auto cancelWith = [&](const std::function<void(FrmSetServer&)>& how) {
        auto dialog = open({"1", "1", "file-proxy", "1080", "0", "", ""});
        click(dialog->optProxy[2]);
        type(dialog->txtServerName, "typed");
        click(dialog->cmdOK);  // accepted into the record ...
        // The dialog is reopened on the accepted record. The file still holds file-proxy, which
        // closing through Cancel reads back.
        dialog = open(session.proxySettings);
        ASSERT_EQ(session.proxySettings.pServerName, "typed");
        click(dialog->optProxy[0]);
        how(*dialog);  // ... and undone by Cancel
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(session.proxySettings.proxyType, "1");
        EXPECT_EQ(session.proxySettings.pServerName, "file-proxy");
    };
    cancelWith([](FrmSetServer& d) { click(d.cmdCancel); });
    // Cancel is the default button: Enter presses it.
    cancelWith([](FrmSetServer& d) { QTest::keyClick(&d, Qt::Key_Return); });
    // Escape cancels the same way.
    cancelWith([](FrmSetServer& d) { QTest::keyClick(&d, Qt::Key_Escape); });
}

TEST(LoginWindowMenu, ProxySettingsEntryOpensTheDialogModally) {
    uint16_t nothing = closedPort();
    TestHome home(nothing, nothing);
    TestClient c(home.path());
    c.start();
    QAction* entry = c.login().mnuSetServer;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "環境設定(&P)");
    EXPECT_EQ(entry->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_TRUE(entry->isVisible());
    QString seen;
    // trigger blocks while the dialog runs modally, so a timer fills it in 100 ms later and
    // presses OK from inside its loop.
    QTimer::singleShot(100, [&] {
        if (auto* dialog = qobject_cast<FrmSetServer*>(QApplication::activeModalWidget())) {
            seen = dialog->windowTitle();
            dialog->chkUseNat->click();
            dialog->optProxy[1]->click();
            dialog->txtServerName->setText("127.0.0.1");
            dialog->txtServerPort->setText("1080");
            dialog->cmdOK->click();
        }
    });
    entry->trigger();
    EXPECT_EQ(seen, "環境設定");
    // Ticking the box and choosing optProxy[1] gives proxy type "1", which is read as SOCKS4.
    EXPECT_EQ(connectionMode(c.session().proxySettings), ConnectionMode::Socks4);
    // Only a login that works stores the proxy settings.
    EXPECT_EQ(home.user("ServerSet", "proxyType"), "0");
}

}  // namespace
}  // namespace quillor::testing
