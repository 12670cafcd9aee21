// The login window's and the lobby's entries for kept games.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>

#include "ui_fixture.h"

namespace quillor::testing {
namespace {

// Searches each menu on the window's menu bar for an entry with the given UTF-8 text. Top-level
// actions without a menu are skipped, and nullptr means nothing matched.
QAction* entry(QMainWindow& window, const char* text) {
    for (QAction* menu : window.menuBar()->actions())
        if (menu->menu())
            for (QAction* a : menu->menu()->actions())
                if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
}

TEST(ReplayMenu, TheLoginWindowOpensTheLogFolderAndALogChosenInIt) {
    const uint16_t nothing = closedPort();
    TestHome home(nothing, nothing);
    TestClient c(home.path());
    c.start();
    const std::filesystem::path logs = home.path() / "logs";

    QAction* folder = entry(c.login(), "牌譜フォルダを開く");
    ASSERT_NE(folder, nullptr);
    // Opening the folder creates it and passes its file URL to the platform, which records it in
    // openedPages.
    folder->trigger();
    EXPECT_TRUE(std::filesystem::is_directory(logs));
    EXPECT_EQ(
        c.platform.openedPages,
        std::vector<std::string>{
            QUrl::fromLocalFile(QString::fromStdString(logs.string())).toString().toStdString()});

    // Gives the file dialog a log file to choose.
    writeBytes(logs / "20250102-0304-t001.json", "{}");
    std::filesystem::path opened;
    // Replaces the replay opener, so the test records the chosen file and checks the owner window
    // instead of opening a replay.
    c.use->openReplay = [&](const std::filesystem::path& file, QWidget* owner) {
        opened = file;
        EXPECT_EQ(owner, &c.login());
    };
    QString startedIn;
    // trigger runs the file dialog modally and returns only after it closes, so a 20 ms timer
    // drives the dialog from inside its event loop.
    QTimer chooser;
    int ticks = 0;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // 250 ticks of 20 ms give the dialog about five seconds.
        if (++ticks > 250) {
            dialog->reject();  // the test fails rather than waits for ever
            return;
        }
        // The name typed into the dialog's file name box, as a person does (selectFile leaves
        // the box alone while it has the keyboard).
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        // This is the directory the dialog opened in; it must be the logs folder.
        startedIn = dialog->directory().absolutePath();
        name->setText("20250102-0304-t001.json");
        static_cast<QDialog*>(dialog)->accept();  // the dialog's own check of the name runs
    });
    chooser.start(20);
    QAction* open = entry(c.login(), "牌譜を開く...");
    ASSERT_NE(open, nullptr);
    open->trigger();
    chooser.stop();
    EXPECT_EQ(std::filesystem::path(startedIn.toStdString()), logs);
    EXPECT_EQ(opened, logs / "20250102-0304-t001.json");
}

TEST(ReplayMenu, TheLobbyHasTheSameEntries) {
    ServerProcess server;
    TestHome home(server.gamePort, server.httpPort);
    TestClient c(home.path());
    c.start();
    ASSERT_TRUE(c.reachLobby("reader", "pw-reader"));
    EXPECT_NE(entry(*c.home(), "牌譜を開く..."), nullptr);
    ASSERT_NE(entry(*c.home(), "牌譜フォルダを開く"), nullptr);
    // From the lobby, the folder entry also hands exactly one page to the platform.
    entry(*c.home(), "牌譜フォルダを開く")->trigger();
    EXPECT_EQ(c.platform.openedPages.size(), 1u);
}

}  // namespace
}  // namespace quillor::testing
