/*
 * Tests how a session ends, the record dialog, the help and about dialogs, captions and the
 * start-up helpers. In the session tests a real server is started: one client logs out and must
 * end without a message, and another loses its server and must report it and end. The record
 * dialog is opened from the login window's menu and from the lobby's, and its label is read
 * through textOfModal. The start-up test checks plain helpers on argument lists and a lock in a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLockFile>
#include <QMenuBar>
#include <QTimer>

#include "ui/captions.h"
#include "ui/dialogs.h"
#include "ui/startup.h"
#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// Runs `action`, which opens a modal dialog, and closes that dialog once it shows; returns the
// text of its label `labelName`.
QString textOfModal(const std::function<void()>& action, const char* labelName) {
    QString text;
    bool seen = false;
    // The action blocks while its modal dialog runs, so a 20 ms timer reads the label and closes
    // the dialog from inside that loop. The text stays empty if no label of that name is found.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* label = modal->findChild<QLabel*>(labelName)) text = label->text();
            seen = true;
            modal->close();
        }
    });
    poll.start(20);
    action();
    // This wait covers an action that returns before the timer saw a dialog. After 3000 ms, the
    // text read so far, possibly empty, is returned.
    waitFor([&] { return seen; }, 3000);
    return text;
}

// Entry texts are matched exactly, so the "&" mnemonic must be part of the text passed in.
QAction* menuEntry(QMainWindow& window, const QString& text) {
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* entry : menu->menu()->actions())
            if (entry->text() == text) return entry;
    return nullptr;
}

TEST(Session, LogoutEndsQuietlyAndALostConnectionIsReported) {
    ensureApplication();
    // The server is held through a pointer so the test can stop it partway through with reset.
    auto server = std::make_unique<ServerProcess>();
    TestHome home(server->gamePort, server->httpPort);

    TestClient leaving(home.path());
    leaving.start();
    ASSERT_TRUE(leaving.reachLobby("leaver", "pw-leaver"));
    // Closing the lobby is the logout, and it ends the program.
    leaving.home()->close();
    EXPECT_GE(leaving.platform.endCount, 1);
    EXPECT_EQ(leaving.session().lastMode, 5);
    waitFor([] { return false; }, 300);  // the server's close must raise no box
    EXPECT_TRUE(leaving.platform.boxes.empty());

    TestClient staying(home.path());
    staying.start();
    ASSERT_TRUE(staying.reachLobby("stayer", "pw-stayer"));
    // Stopping the server drops the staying client's connection, which must show the loss and end.
    server.reset();
    ASSERT_TRUE(waitFor([&] { return !staying.platform.boxes.empty(); }));
    EXPECT_EQ(staying.platform.boxes[0].title, "接続エラー");
    EXPECT_EQ(staying.platform.boxes[0].text, "タイムアウトによりサーバとの接続が切断されました。");
    EXPECT_GE(staying.platform.endCount, 1);
}

TEST(Session, RecordDialogFromTheLobbyAndFromTheLoginWindow) {
    ensureApplication();
    ServerProcess server;
    TestHome home(server.gamePort, server.httpPort);
    TestClient c(home.path());
    c.start();

    // Before any record was stored: empty counts and 0% rates.
    QString before = textOfModal([&] { menuEntry(c.login(), "戦歴(&T)")->trigger(); }, "lblExp");
    EXPECT_TRUE(before.contains("  東風戦数:   \n")) << before.toStdString();
    EXPECT_TRUE(before.contains("  上がり率:   0%")) << before.toStdString();

    ASSERT_TRUE(c.reachLobby("recorder", "pw-recorder"));
    QString after = textOfModal([&] { menuEntry(*c.home(), "戦歴(&T)")->trigger(); }, "lblExp");
    // After a login, the count shows 0 instead of a blank.
    EXPECT_TRUE(after.contains("  東風戦数:   0\n")) << after.toStdString();
    EXPECT_FALSE(c.home()->clickedFight);
    // The login stored a rate in the game section of the user file.
    EXPECT_TRUE(home.user("game", "rate").has_value());
}

TEST(Session, HelpDialogsAndCaptions) {
    ensureApplication();
    FrmKeySet keys;
    auto* label = keys.findChild<QLabel*>("lblKey");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8(kKeyHelpText));
    EXPECT_TRUE(label->text().startsWith("ゲーム中、[←][→]で牌を選択して"));
    EXPECT_TRUE(label->text().endsWith("       BGM 　on/off 　: F12"));
    EXPECT_EQ(keys.windowTitle(), "キー操作");
    EXPECT_EQ(label->font().pointSize(), 9);
    EXPECT_TRUE(label->font().fixedPitch());
    // The table's reading keys stand in a section of their own below.
    auto* reading = keys.findChild<QLabel*>("lblReadingKeys");
    ASSERT_NE(reading, nullptr);
    for (const char* line : {"H      : 手牌とツモ牌", "1 2 3 4: 自分・下家・対面・上家", "Shift+V"})
        EXPECT_TRUE(reading->text().contains(QString::fromUtf8(line))) << line;

    FrmAbout about;
    EXPECT_EQ(about.windowTitle(), "Quillor について");

    // A window applyCaptions does not know keeps its texts.
    QWidget lobby;
    lobby.setObjectName("frmHome");
    lobby.setWindowTitle("Test room");
    applyCaptions(&lobby);
    EXPECT_EQ(lobby.windowTitle(), "Test room");
}

TEST(StartUp, FontCheckProgramDirectoryAndSingleInstance) {
    // 18 and 19 lie on either side of the cutoff: 18 gives "VGA" and 19 gives "8514".
    EXPECT_EQ(isLargeFontDisplay(18), "VGA");
    EXPECT_EQ(isLargeFontDisplay(19), "8514");
    ensureApplication();
    // The desktop's font height falls on the "VGA" side.
    EXPECT_EQ(isLargeFontDisplay(desktopFontHeight()), "VGA");

    // The --home argument wins, in both the spaced and the = form. After it comes the environment
    // value, and an empty environment value falls back to the executable's directory.
    EXPECT_EQ(programDirectory({"quillor", "--home", "/a"}, "/env", "/exe"), "/a");
    EXPECT_EQ(programDirectory({"quillor", "--home=/b"}, "/env", "/exe"), "/b");
    EXPECT_EQ(programDirectory({"quillor"}, "/env", "/exe"), "/env");
    EXPECT_EQ(programDirectory({"quillor"}, "", "/exe"), "/exe");
    // --replay takes the next argument or the text after =; with no value, or with no --replay at
    // all, the result is nullopt.
    EXPECT_EQ(replayFile({"quillor", "--home", "/a", "--replay", "/l/g.json"}), "/l/g.json");
    EXPECT_EQ(replayFile({"quillor", "--replay=g.json"}), "g.json");
    EXPECT_EQ(replayFile({"quillor", "--replay"}), std::nullopt);
    EXPECT_EQ(replayFile({"quillor", "--home", "/a"}), std::nullopt);

    TempDir runtime;
    QString dir = QString::fromStdString(runtime.path().string());
    // A second lock in the same directory fails while the first is held, and releasing the first
    // lets a new one succeed.
    auto first = lockSingleInstance(dir);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(lockSingleInstance(dir), nullptr);
    first.reset();
    EXPECT_NE(lockSingleInstance(dir), nullptr);
}

}  // namespace
}  // namespace quillor::testing
