// Plays a whole game against the server's bots through mouse events on the real windows: reserve
// the first table, discard each drawn tile, pass every call, take every win, go on after each
// result, and return to the lobby from the final standings.
#pragma once

#include <gtest/gtest.h>

#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "game/result_text.h"
#include "game/table.h"
#include "ui/image_button.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"
#include "ui/table/table_window.h"
#include "ui/ui_fixture.h"

namespace quillor::testing {

// The first level's ten tables; a whole game at the server's pace.
constexpr const char* kWholeGameConfig = R"({"servers": [{"name": "Test room", "levels": [
    {"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})";

inline bool samePicture(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && a.toImage() == b.toImage();
}

// What a game showed on the way.
struct GameSeen {
    bool backInLobby = false;
    bool handChecked = false;  // the first own hand on screen was the one dealt
    bool standingsShown = false;
    int hands = 0;
    int wins = 0;  // won hands whose result window was checked against the server's value
    int ownDiscards = 0;
};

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

    // Starts the client on `home` and logs in; the table window is in place before start-up.
    void enterLobby(const std::filesystem::path& home) {
        client = std::make_unique<TestClient>(home);
        window = std::make_unique<TableWindow>(*client->use);
        client->start();
        ASSERT_TRUE(client->reachLobby("player", "pw-player"));
    }

    // Reserves the first table; true once the table window shows.
    bool reserveFirstTable() {
        FrmHome& lobby = *client->home();
        QListWidget* list = lobby.lvwTables;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(lobby.imgAction[0], Qt::LeftButton, {},
                          lobby.imgAction[0]->rect().center());
        EXPECT_TRUE(waitFor([&] { return frm().isVisible(); }, 20000)) << "bots fill the table";
        if (!frm().isVisible()) return false;
        EXPECT_FALSE(lobby.isVisible());
        return true;
    }

    // Reserves the first table and plays until the lobby shows again (or 15 minutes pass).
    GameSeen reserveAndPlay() { return reserveFirstTable() ? play() : GameSeen{}; }

    // Plays at the table on screen until the lobby shows again, `stop` holds, or 15 minutes pass.
    GameSeen play(const std::function<bool()>& stop = {}) {
        GameSeen seen;
        FrmHome& lobby = *client->home();
        GameRecords& g = client->client.game;
        const PaiImages& img = frm().images();
        const int own = g.mySeatNo - 1;
        bool playShot = false, resultShot = false;
        int expectRiver = -1;
        int16_t lastResultHand = -1;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 900000 && !seen.backInLobby && !(stop && stop())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
            if (!frm().isVisible()) {
                seen.backInLobby = lobby.isVisible();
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
                ++seen.ownDiscards;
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
                    if (!seen.handChecked) {
                        // The hand on screen is the hand the server dealt.
                        for (int k = 0; k < 13; ++k) {
                            EXPECT_TRUE(shown("imgDown", k)) << k;
                            EXPECT_TRUE(samePicture(frm().item("imgDown", k)->pixmap(),
                                                    img.imgStandPais[g.hand[own][k]]))
                                << k;
                        }
                        EXPECT_TRUE(samePicture(frm().item("imgDown", 13)->pixmap(),
                                                img.imgStandPais[g.turn.tile]));
                        seen.handChecked = true;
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
                ++seen.hands;
                if (frm().frame("frmHuInfo")->isVisible() && g.lastResultKind <= 1) {
                    ++seen.wins;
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
                if (!seen.standingsShown) shoot("table-standings.png");
                seen.standingsShown = true;
                click(frm().item("imgAction", 0));  // OK: back to the lobby
            }
        }
        RecordProperty("hands", seen.hands);
        RecordProperty("wins", seen.wins);
        return seen;
    }

    // A game that ran its course: hands played, the own hand checked, the final standings, and
    // back in the lobby.
    static void expectPlayedThrough(const GameSeen& seen) {
        EXPECT_TRUE(seen.backInLobby);
        EXPECT_TRUE(seen.handChecked);
        EXPECT_TRUE(seen.standingsShown) << "the final standings were shown";
        EXPECT_GE(seen.hands, 4);
        EXPECT_GT(seen.ownDiscards, 0);
    }

    std::unique_ptr<TestClient> client;
    std::unique_ptr<TableWindow> window;
};

}  // namespace quillor::testing
