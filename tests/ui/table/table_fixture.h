/*
 * Test fixtures for the playing window. One Qt application is shared by every test. The base
 * fixture fills four players' records with the own user at seat 0 and builds the window on them.
 * The seated fixture then adds a message sender and game table on recording fakes and shows the
 * window, so simulated clicks reach the table's items. Its SetUp runs the base SetUp first,
 * because the sender and table are built on the client records and window made there.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "game/table.h"
#include "protocol/send.h"
#include "shell/client.h"
#include "support/recording_platform.h"
#include "support/recording_transport.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"

namespace quillor::testing {

// Never destroyed: Qt's test input devices outlive any static application object.
inline QApplication& offscreenApp() {
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "table_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // A platform already chosen in the environment is kept; otherwise the offscreen one runs
        // without a display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Four players 101..104 at seats 0..3, the own user at seat 0 (position Down).
class TableFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application must exist before any widget is built.
        offscreenApp();
        const char* dir = std::getenv("QUILLOR_PROGRAM_DIR");
        ASSERT_NE(dir, nullptr);
        client.programDir = dir;
        client.session.currentUser.userId = "101";
        GameRecords& g = client.game;
        for (int s = 0; s < 4; ++s) {
            g.userIdOf[s] = std::to_string(101 + s);
            g.userNameOf[s] = "player" + std::to_string(s);
            // Seats 0..3 get winds 1..4.
            g.seatWind[s] = static_cast<int16_t>(s + 1);
        }
        // These numeric ids match the string ids 101..104 set above.
        g.downUserId = 101;
        g.rightUserId = 102;
        g.topUserId = 103;
        g.leftUserId = 104;
        g.tableState = 1;
        frm = std::make_unique<FrmPlaying>(client, TableWindowHooks{});
    }

    TableItem* at(const std::string& name, int index = 0) const {
        TableItem* found = frm->item(name, index);
        // A missing item is recorded as a failure naming it and its index, and null is returned.
        EXPECT_NE(found, nullptr) << name << " " << index;
        return found;
    }
    QPointF pos(const std::string& name, int index = 0) const { return at(name, index)->pos(); }
    bool sameImage(const QPixmap& a, const QPixmap& b) const {
        // A null pixmap never matches, not even another null one.
        return !a.isNull() && a.toImage() == b.toImage();
    }

    Client client;
    std::unique_ptr<FrmPlaying> frm;
};

class NoLobby : public ReservationLobby {
  public:
    int16_t intSelectlevel() const override { return 0; }
    void enableTableList() override {}
    void setBookFail(bool) override {}
};

// The window shown, with the game table behind it taking its clicks, keys and hovers.
class SeatedTableFixture : public TableFixture {
  protected:
    void SetUp() override {
        TableFixture::SetUp();
        transport.currentState = Transport::State::Connected;
        sender = std::make_unique<MessageSender>(client.session, client.game, transport, platform,
                                                 lobby);
        table = std::make_unique<GameTable>(client, *frm, platform, *sender, transport);
        // The window is given a pointer only; the fixture owns the table.
        frm->setTable(table.get());
        frm->show();
    }

    QPoint onScreen(TableItem* item) const {
        // Maps the item's scene centre into the view's viewport coordinates.
        return frm->picture1()->mapFromScene(item->sceneBoundingRect().center());
    }
    void click(TableItem* item) {
        // The click goes to the viewport, which is the widget that receives a graphics view's
        // mouse input.
        QTest::mouseClick(frm->picture1()->viewport(), Qt::LeftButton, {}, onScreen(item));
    }

    RecordingTransport transport;
    RecordingPlatform platform;
    NoLobby lobby;
    // Declared after the transport, platform and lobby they are built on, so they are destroyed
    // before them.
    std::unique_ptr<MessageSender> sender;
    std::unique_ptr<GameTable> table;
};

}  // namespace quillor::testing
