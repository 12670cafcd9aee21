// A whole game against the server's bots, played through mouse events on the real windows.
#include <gtest/gtest.h>

#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/result_text.h"
#include "game/table.h"
#include "replay/replay_player.h"
#include "ui/image_button.h"
#include "ui/table/frm_playing.h"
#include "ui/table/replay_window.h"
#include "ui/table/table_item.h"
#include "ui/table/table_window.h"
#include "ui/ui_fixture.h"

namespace quillor::testing {
namespace {

constexpr const char* kConfig = R"({"servers": [{"name": "Test room", "levels": [
    {"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})";

// quillor-server with bots that fill a waiting table after a second and act at once, on a fixed
// wall order; it keeps its games as log files in `logDir`.
class BotServer : public ServerProcess {
  public:
    explicit BotServer(const std::filesystem::path& logDir)
        : ServerProcess(kConfig, {"--bots-after", "1", "--bot-delay", "0-0", "--seed", "11",
                                  "--log-dir", QString::fromStdString(logDir.string())}) {}
};

// The one game log in a folder, parsed.
nlohmann::json onlyLog(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u) << dir;
    if (files.size() != 1) return {};
    std::ifstream in(files[0]);
    return nlohmann::json::parse(in, nullptr, false);
}

bool samePicture(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && a.toImage() == b.toImage();
}

class WholeGame : public ::testing::Test {
  protected:
    void click(TableItem* item) {
        QGraphicsView* view = frm().picture1();
        const QPoint at = view->mapFromScene(item->sceneBoundingRect().center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    bool shown(const std::string& name, int index = 0) {
        TableItem* item = frm().item(name, index);
        return item && item->isVisible();
    }
    // Screenshots for the documentation, when a folder is named.
    void shoot(const char* name) { shoot(frm(), name); }
    void shoot(QWidget& window, const char* name) {
        const QByteArray dir = qgetenv("QUILLOR_SCREENSHOT_DIR");
        if (!dir.isEmpty()) window.grab().save(QString(dir) + "/" + name);
    }
    FrmPlaying& frm() { return window->frmPlaying(); }

    std::unique_ptr<TestClient> client;
    std::unique_ptr<TableWindow> window;
};

TEST_F(WholeGame, ReserveDiscardPassAndWinUntilTheStandingsAndBackToTheLobby) {
    ensureApplication();
    TempDir serverLogs;
    BotServer server(serverLogs.path());
    ASSERT_NE(server.gamePort, 0);
    TestHome home(server.gamePort, server.httpPort);
    client = std::make_unique<TestClient>(home.path());
    window = std::make_unique<TableWindow>(*client->use);
    client->start();
    ASSERT_TRUE(client->reachLobby("player", "pw-player"));

    FrmHome& lobby = *client->home();
    QListWidget* list = lobby.lvwTables;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(lobby.imgAction[0], Qt::LeftButton, {}, lobby.imgAction[0]->rect().center());
    ASSERT_TRUE(waitFor([&] { return frm().isVisible(); }, 20000)) << "bots fill the table";
    EXPECT_FALSE(lobby.isVisible());

    GameRecords& g = client->client.game;
    const PaiImages& img = frm().images();
    const int own = g.mySeatNo - 1;
    bool handChecked = false, playShot = false, resultShot = false, standingsShot = false;
    int ownDiscards = 0, wins = 0, hands = 0, expectRiver = -1;
    int16_t lastResultHand = -1;
    QElapsedTimer clock;
    clock.start();
    bool backInLobby = false;
    while (clock.elapsed() < 900000 && !backInLobby) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
        if (!frm().isVisible()) {
            backInLobby = lobby.isVisible();
            continue;
        }
        // The river after each own discard: the tile at its end, face up.
        if (expectRiver >= 0 && g.riverCount[own] >= expectRiver) {
            const int i = expectRiver - 1;
            const int16_t tile = g.river[own][i] % 100;
            EXPECT_TRUE(shown("imgDownThrow", i)) << i;
            EXPECT_TRUE(samePicture(
                frm().item("imgDownThrow", i)->pixmap(),
                i == g.reachPos[own] - 1 ? img.imgLeftPais[tile] : img.imgTopPais[tile]))
                << "river tile " << i;
            expectRiver = -1;
            ++ownDiscards;
        }
        if (g.tableState == 1 && g.resultKind < 10) {
            if (shown("imgAction", 4) && g.actionPending) {
                click(frm().item("imgAction", 4));  // tsumo or ron
                continue;
            }
            if (shown("imgAction", 6) && g.actionPending) {
                click(frm().item("imgAction", 6));  // pass every call
                continue;
            }
            if (g.mustDiscard && g.actionPending && shown("imgDown", 13) && expectRiver < 0) {
                if (!handChecked) {
                    // The hand on screen is the hand the server dealt.
                    for (int k = 0; k < 13; ++k) {
                        ASSERT_TRUE(shown("imgDown", k)) << k;
                        EXPECT_TRUE(samePicture(frm().item("imgDown", k)->pixmap(),
                                                img.imgStandPais[g.hand[own][k]]))
                            << k;
                    }
                    EXPECT_TRUE(samePicture(frm().item("imgDown", 13)->pixmap(),
                                            img.imgStandPais[g.turn.tile]));
                    handChecked = true;
                }
                if (!playShot && g.riverCount[own] >= 6) {
                    shoot("table-play.png");
                    playShot = true;
                }
                expectRiver = g.riverCount[own] + 1;
                click(frm().item("imgDown", 13));  // the drawn tile goes
                continue;
            }
        }
        if (g.tableState == 2 && g.handNo != lastResultHand &&
            (frm().frame("frmHuInfo")->isVisible() || frm().frame("frmHuInfo2")->isVisible())) {
            lastResultHand = g.handNo;
            ++hands;
            if (frm().frame("frmHuInfo")->isVisible() && g.lastResultKind <= 1) {
                ++wins;
                // The value the result window shows is the server's.
                const QString kind = frm().label("lblHKind")->text();
                if (!g.yakuList.empty() && g.yakuList.back() == 255) {
                    EXPECT_TRUE(kind.startsWith(QString::number(g.resultFu) + " 符 "))
                        << kind.toStdString();
                    EXPECT_TRUE(kind.contains(QString::fromStdString(rankKanji(g.resultHan))));
                } else {
                    EXPECT_FALSE(kind.isEmpty()) << "a limit hand shows its name";
                }
                std::printf("hand %d: %s %s\n", g.handNo, kind.toStdString().c_str(),
                            frm().label("lblHScore")->text().toStdString().c_str());
                EXPECT_EQ(frm().label("lblHScore")->text().toStdString(), handValue(g));
                if (!resultShot) shoot("table-result.png");
                resultShot = true;
            }
            if (shown("imgNextGame")) click(frm().item("imgNextGame"));
        }
        if (g.resultKind == 11 && shown("imgAction", 0)) {
            EXPECT_TRUE(frm().frame("frmHuInfo2")->isVisible());
            EXPECT_TRUE(frm().label("lblTLoc", own)->text().contains(QString::fromUtf8("位")));
            if (!standingsShot) shoot("table-standings.png");
            standingsShot = true;
            click(frm().item("imgAction", 0));  // OK: back to the lobby
        }
    }
    EXPECT_TRUE(backInLobby);
    EXPECT_TRUE(handChecked);
    EXPECT_TRUE(standingsShot) << "the final standings were shown";
    EXPECT_GE(hands, 4);
    EXPECT_GT(ownDiscards, 0);
    EXPECT_GT(wins, 0) << "the wall order gives at least one win to check";
    RecordProperty("hands", hands);
    RecordProperty("wins", wins);

    // The client kept the game as the server did: every hand's tiles, takes, discards, dora,
    // results and scores, the players and the standings.
    const nlohmann::json kept = onlyLog(home.path() / "logs");
    const nlohmann::json hosted = onlyLog(serverLogs.path());
    ASSERT_TRUE(kept.is_object() && hosted.is_object());
    EXPECT_EQ(kept["log"].size(), static_cast<std::size_t>(hands));
    EXPECT_EQ(kept["log"], hosted["log"]);
    EXPECT_EQ(kept["name"], hosted["name"]);
    EXPECT_EQ(kept["quillor"], hosted["quillor"]);
    EXPECT_EQ(kept["title"][0], "Quillor 1 beginner");
    EXPECT_EQ(kept["title"][0], hosted["title"][0]);

    // And it replays to the standings.
    RecordingPlatform quiet;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() / "logs")) {
        std::unique_ptr<ReplayWindow> replay(
            ReplayWindow::open(client->client, quiet, entry.path()));
        ASSERT_NE(replay, nullptr);
        EXPECT_TRUE(quiet.boxes.empty());
        replay->resize(843, 935);
        replay->goTo(0, replay->player().steps(0) * 2 / 3);
        shoot(*replay, "replay-play.png");
        replay->goTo(0, replay->player().steps(0) - 1);
        shoot(*replay, "replay-result.png");
        replay->last();
        EXPECT_TRUE(replay->player().atStandings());
        EXPECT_TRUE(replay->table().frame("frmHuInfo2")->isVisible());
    }
}

}  // namespace
}  // namespace quillor::testing
