// Two people at one table and a third in the lobby, each a whole client with its own windows, on
// the offscreen platform against the real server (bots fill the other two seats).
#include <gtest/gtest.h>

#include <QGraphicsSimpleTextItem>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "game/table.h"
#include "ui/image_button.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"
#include "ui/table/table_window.h"
#include "ui/ui_fixture.h"

namespace quillor::testing {
namespace {

// Watchers may not chat; chat lines are not throttled by the server.
constexpr const char* kConfig = R"({"chatIntervalMs": 0, "watchersMayChat": false,
    "servers": [{"name": "Test room", "levels": [
    {"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})";

const char* const kWatchersMayNotChat = "このテーブルでは他人との話しが禁止されています。";

// One person: the client with its lobby and its table window.
struct Person {
    std::unique_ptr<TestClient> client;
    std::unique_ptr<TableWindow> window;

    FrmHome& lobby() { return *client->home(); }
    FrmPlaying& table() { return window->frmPlaying(); }
    QString tableChat() { return table().findChild<QTextEdit*>("txtContext")->toPlainText(); }
    QString lobbyChat() { return lobby().txtRInput->toPlainText(); }
    // A line typed at the table and sent with Enter; each a minute after the last, so the
    // client's repeat limit never bites.
    void sayAtTable(const QString& text) {
        client->platform.clock += 60;
        QLineEdit* input = table().txtInput();
        input->setText(text);
        QTest::keyClick(input, Qt::Key_Return);
    }
    void sayInLobby(const QString& text) {
        client->platform.clock += 60;
        lobby().txtInput->setText(text);
        QTest::mouseClick(lobby().cmdSend, Qt::LeftButton);
    }
    void pressLobbyButton(int index) {
        ImageButton* button = lobby().imgAction[index];
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void selectFirstTable() {
        QListWidget* list = lobby().lvwTables;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
    }
};

class TableCompany : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApplication();
        // Bots take the two free seats two seconds after the first reservation, and act at once.
        server_ = std::make_unique<ServerProcess>(
            kConfig, QStringList{"--bots-after", "2", "--bot-delay", "0-0"});
        ASSERT_NE(server_->gamePort, 0);
        home_ = std::make_unique<TestHome>(server_->gamePort, server_->httpPort);
    }

    Person enter(const std::string& id) {
        Person p;
        p.client = std::make_unique<TestClient>(home_->path());
        p.window = std::make_unique<TableWindow>(*p.client->use);
        p.client->start();
        EXPECT_TRUE(p.client->reachLobby(id, "pw-" + id)) << id;
        return p;
    }
    // Both reserve table 1; the bots complete it and the game window opens for both.
    bool seatTogether(Person& a, Person& b) {
        for (Person* p : {&a, &b}) {
            p->selectFirstTable();
            p->pressLobbyButton(0);
            if (!waitFor([&] { return p->client->session().blnBooked; })) return false;
        }
        return waitFor([&] { return a.table().isVisible() && b.table().isVisible(); }, 20000);
    }

    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<TestHome> home_;
};

TEST_F(TableCompany, TableChatStaysAtTheTableAndLobbyChatInTheLobby) {
    Person anna = enter("anna"), bert = enter("bert"), carl = enter("carl");
    ASSERT_TRUE(seatTogether(anna, bert));
    EXPECT_FALSE(anna.lobby().isVisible());

    // The table's input line holds 50 characters.
    QTest::keyClicks(anna.table().txtInput(), QString(60, 'x'));
    EXPECT_EQ(anna.table().txtInput()->text().size(), 50);

    anna.sayAtTable("hello table");
    ASSERT_TRUE(waitFor([&] { return bert.tableChat().contains("anna: hello table"); }))
        << bert.tableChat().toStdString();
    EXPECT_TRUE(anna.tableChat().contains("anna: hello table"));
    EXPECT_TRUE(anna.table().txtInput()->text().isEmpty());

    // Once carl's own lobby line is back, anna's table line would have reached him too.
    carl.sayInLobby("hello lobby");
    ASSERT_TRUE(waitFor([&] { return carl.lobbyChat().contains("carl: hello lobby"); }));
    EXPECT_FALSE(carl.lobbyChat().contains("hello table"));
    for (Person* p : {&anna, &bert}) {
        EXPECT_FALSE(p->lobbyChat().contains("hello table"));
        EXPECT_FALSE(p->tableChat().contains("hello lobby"));
    }

    // The answer to "where" comes back to the table.
    bert.sayAtTable("/w carl");
    ASSERT_TRUE(waitFor([&] { return bert.tableChat().contains("待合室にいます。"); }))
        << bert.tableChat().toStdString();
    EXPECT_FALSE(bert.lobbyChat().contains("待合室にいます。"));

    // Carl watches: the table forbids watchers to chat, so his line stays with him as a notice.
    ASSERT_TRUE(waitFor([&] { return carl.client->session().tableStatus[1] == 4; }));
    carl.selectFirstTable();
    carl.pressLobbyButton(3);
    ASSERT_TRUE(waitFor([&] { return carl.table().isVisible(); }, 10000));
    EXPECT_EQ(carl.client->client.game.watcherChatBanned, 1);
    carl.sayAtTable("may I?");
    EXPECT_TRUE(carl.tableChat().contains(kWatchersMayNotChat)) << carl.tableChat().toStdString();
    EXPECT_FALSE(carl.lobbyChat().contains(kWatchersMayNotChat));
    // Anna's next line reaches the watcher, after any line of his would have.
    anna.sayAtTable("still here");
    ASSERT_TRUE(waitFor([&] { return carl.tableChat().contains("anna: still here"); }));
    EXPECT_FALSE(bert.tableChat().contains("may I?"));
    EXPECT_FALSE(anna.tableChat().contains("may I?"));
}

TEST_F(TableCompany, ClosingTheGameWindowEndsTheGameForTheOthers) {
    // The longest name a login may carry: its line still fits the small window.
    Person dora = enter("doradoradoradora"), emil = enter("emil");
    ASSERT_TRUE(seatTogether(dora, emil));
    dora.client->connectionEndsWithTheProgram();
    ASSERT_TRUE(dora.table().close()) << "the close box, answered with OK";
    EXPECT_EQ(dora.client->platform.endCount, 1);

    // Emil sees who left, in the small result window, with the OK button.
    FrmPlaying& table = emil.table();
    ASSERT_TRUE(waitFor(
        [&] {
            TableItem* ok = table.item("imgAction", 0);
            return emil.client->client.game.resultKind == 11 && ok && ok->isVisible();
        },
        20000));
    QGraphicsSimpleTextItem* line = table.label("lblLiuHu");
    EXPECT_EQ(line->text().remove('\n'), "doradoradoradoraさんが退出したためゲームを終了します。");
    QGraphicsItem* window = table.frame("frmHuInfo2");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->sceneBoundingRect().contains(line->sceneBoundingRect()))
        << "the line fits the window";
}

}  // namespace
}  // namespace quillor::testing
