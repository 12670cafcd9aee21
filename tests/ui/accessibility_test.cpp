// The login window, the lobby and every dialog as a screen reader meets them: each control and
// picture shown has a name, and Tab reaches each control a person acts on.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "ui/accessibility_audit.h"
#include "ui/dialogs.h"
#include "ui/frm_sel_head.h"
#include "ui/frm_select_color.h"
#include "ui/frm_set_server.h"
#include "ui/frm_splash.h"
#include "ui/image_button.h"
#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// One room with one level covering tables 1 to 10, so row 2 of the lobby's table list is table 3,
// as the lobby test expects.
constexpr const char* kConfig = R"({"servers": [{"name": "Test room", "levels": [
    {"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})";

// Every shown control named and reached by Tab.
void expectReadable(QWidget* window, const char* what) {
    // Both checks compare with an empty vector, so a failure prints every offending description,
    // tagged with what.
    EXPECT_EQ(unnamedControls(window), std::vector<std::string>())
        << what << ": shown without a name";
    EXPECT_EQ(untabbableControls(window), std::vector<std::string>())
        << what << ": Tab never reaches";
}

class Accessibility : public ::testing::Test {
  protected:
    // Runs once for the suite, so all tests share one server process and one home folder. Teardown
    // deletes them in reverse order.
    static void SetUpTestSuite() {
        ensureApplication();
        server_ = new ServerProcess(kConfig);
        home_ = new TestHome(server_->gamePort, server_->httpPort);
    }
    static void TearDownTestSuite() {
        delete home_;
        delete server_;
    }
    static ServerProcess* server_;
    static TestHome* home_;
};
ServerProcess* Accessibility::server_ = nullptr;
TestHome* Accessibility::home_ = nullptr;

TEST_F(Accessibility, TheLoginWindowAndItsDialogs) {
    TestClient c(home_->path());
    c.start();
    ASSERT_TRUE(c.login().isVisible());
    expectReadable(&c.login(), "login window");

    FrmKeySet keys;
    expectReadable(&keys, "key help");
    FrmAbout about;
    expectReadable(&about, "about box");
    FrmExp record(home_->path());
    expectReadable(&record, "play record");
    FrmSetServer proxy(c.session(), c.platform, home_->path());
    expectReadable(&proxy, "proxy settings");
    // Checking the box brings the proxy controls into play, so the window is audited a second time
    // with them.
    proxy.chkUseNat->click();  // the proxy's own controls come on
    expectReadable(&proxy, "proxy settings in use");
    FrmSplash progress([] { return false; });
    progress.showCentred();
    // Only names are checked here, because the progress bar is meant never to take the keyboard,
    // as the next expectation asserts.
    EXPECT_EQ(unnamedControls(&progress), std::vector<std::string>()) << "image update progress";
    EXPECT_EQ(progress.findChild<QProgressBar*>()->focusPolicy(), Qt::NoFocus)
        << "the progress window never takes the keyboard";

    // These are set before the chooser is constructed, so it is built with them.
    c.session().characterCount = 3;
    c.session().soundPerson = "010";
    FrmSelHead characters(c.session(), c.use->imageUpdate(), c.platform, home_->path(),
                          c.use->imgHeads());
    expectReadable(&characters, "character chooser");
    FrmSelectColor background(c.session(), home_->path());
    expectReadable(&background, "background chooser");
}

TEST_F(Accessibility, TheLobbyItsTablesAndItsMemberPanel) {
    TestClient c(home_->path());
    c.start();
    ASSERT_TRUE(c.reachLobby("reader", "pw-reader"));
    FrmHome& lobby = *c.home();
    expectReadable(&lobby, "lobby");

    // The own reservation shows the table's members: seats, characters, names and points.
    lobby.lvwTables->setCurrentRow(2);
    lobby.imgAction[0]->click();
    // The member panel appears only after the reservation reply arrives, so waitFor polls for it
    // before the audit.
    ASSERT_TRUE(waitFor([&] { return lobby.tableInfoShown; }));
    expectReadable(&lobby, "lobby's member panel");
    EXPECT_EQ(lobby.lblNo->accessibleName(), "卓 003");
    // A seat's name is its number followed by the player's name, or by a fixed word when the seat
    // is empty.
    EXPECT_EQ(lobby.imgHead[0]->accessibleName(), "席 1 reader");
    EXPECT_EQ(lobby.imgHead[1]->accessibleName(), "席 2 空き");
    EXPECT_EQ(lobby.lblUPint[0]->accessibleName(), "ポイント " + lobby.lblUPint[0]->text());
}

}  // namespace
}  // namespace quillor::testing
