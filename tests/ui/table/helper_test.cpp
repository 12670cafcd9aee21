// The hand helper on the real window: the waits box above the own hand, the marks on its tiles,
// the switch that hides both, and what a watcher sees.
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QTest>

#include "shell/temp_dir.h"
#include "table_fixture.h"

namespace quillor::testing {
namespace {

class Helper : public SeatedTableFixture {
  protected:
    // A table some turns into the first hand: rivers, a pon of Red by the left player, the
    // indicator 33 (South), and the own hand before the draw.
    void setTheScene(const std::vector<int16_t>& ownHand) {
        GameRecords& g = client.game;
        g.dealerSeat = 0;
        g.handNo = 1;
        g.wallDrawn = 24;
        g.doraInd = {33};
        g.uraInd = {1};
        const std::vector<std::vector<int16_t>> rivers = {
            {35, 43, 1, 27}, {31, 9, 19, 45 + kClaimedMark, 21}, {37, 1, 28, 35}, {41, 29, 11, 24}};
        for (int s = 0; s < 4; ++s) {
            std::copy(rivers[s].begin(), rivers[s].end(), g.river[s].begin());
            g.riverCount[s] = static_cast<int16_t>(rivers[s].size());
            g.hand[s].fill(s == 3 ? 0 : 1);
            g.handHidden[s] = s == 0 ? 0 : 1;
        }
        std::fill(g.hand[3].begin(), g.hand[3].begin() + 10, 1);
        g.meldCount[3] = 1;
        g.meldKind[3][0] = kMeldPon;
        g.ponCount[3] = 1;
        g.ponTile[3][0] = 45;
        g.meldFrom[3][kFromPon][0] = 1;
        g.hand[0] = {};
        std::copy(ownHand.begin(), ownHand.end(), g.hand[0].begin());
        g.turnSeq = 0;
        frm->drawTable();
    }
    void event(int32_t userId, int16_t tile) {
        client.game.gameEvent.userId = userId;
        client.game.gameEvent.tile = tile;
    }
    // Screenshots for the documentation, when a folder is named; at one and a half times the
    // normal size, where the small pictures of the box can be read.
    void shoot(const char* name) {
        const QByteArray dir = qgetenv("QUILLOR_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        const QSize normal = frm->size();
        frm->resize(normal * 3 / 2);
        frm->grab().save(QString(dir) + "/" + name);
        frm->resize(normal);
    }

    QPixmap picture(const std::string& path) const {
        return QPixmap(QString::fromStdString((frm->images().programDir / path).string()));
    }
    QGraphicsItem* box() const { return frm->frame("picHelper"); }
    std::string text(const char* name, int index = 0) const {
        return frm->label(name, index)->text().toStdString();
    }
    bool waitShows(int i, int tile, const std::string& left) const {
        TableItem* pai = frm->item("imgHelpPai", i);
        return pai->isVisible() && sameImage(pai->pixmap(), frm->images().imgStandPais[tile]) &&
               text("lblHelpLeft", i) == left;
    }
    std::vector<int> markedSlots() const {
        std::vector<int> out;
        for (int k = 0; k < 14; ++k)
            if (frm->item("imgHelpMark", k)->isVisible()) out.push_back(k);
        return out;
    }

    // 345m 678m 345p 234s 44s and a drawn South: the South waits on 1s and 4s, a 4s on the South.
    const std::vector<int16_t> kOwn = {3, 4, 5, 6, 7, 8, 13, 14, 15, 22, 23, 24, 24};
};

TEST_F(Helper, HoveringATileShowsWhatItsDiscardWaitsOn) {
    setTheScene(kOwn);
    event(101, 33);
    table->onDraw();
    EXPECT_EQ(markedSlots(), (std::vector<int>{11, 12, 13}));
    for (int k : markedSlots()) {
        const QRectF mark = frm->item("imgHelpMark", k)->sceneBoundingRect();
        const QRectF tile = frm->item("imgDown", k)->sceneBoundingRect();
        EXPECT_LE(mark.bottom(), tile.top()) << k;
        EXPECT_NEAR(mark.center().x(), tile.center().x(), 1) << k;
    }
    // The cursor starts under the drawn South: 1s (one in a river) and 4s (two in hand, one in a
    // river).
    ASSERT_TRUE(box()->isVisible());
    EXPECT_TRUE(waitShows(0, 21, "3枚"));
    EXPECT_TRUE(waitShows(1, 24, "1枚"));
    EXPECT_FALSE(frm->item("imgHelpPai", 2)->isVisible());
    EXPECT_EQ(text("lblHelpHead"), "待ち");
    EXPECT_EQ(text("lblHelpTotal"), "計4枚");
    shoot("table-helper-choice.png");

    QWidget* viewport = frm->picture1()->viewport();
    QTest::mouseMove(viewport, onScreen(at("imgDown", 0)));
    QTest::mouseMove(viewport, onScreen(at("imgDown", 12)));
    ASSERT_EQ(table->nowLocation(), 12);
    // The 4s leaves a wait on the South: one in hand, one turned over as the indicator.
    EXPECT_TRUE(waitShows(0, 33, "2枚"));
    EXPECT_FALSE(frm->item("imgHelpPai", 1)->isVisible());
    // The box stays clear of the hand, the raised tile and the marks.
    for (int k = 0; k < 14; ++k) {
        EXPECT_FALSE(
            box()->sceneBoundingRect().intersects(frm->item("imgDown", k)->sceneBoundingRect()))
            << k;
        EXPECT_FALSE(
            box()->sceneBoundingRect().intersects(frm->item("imgHelpMark", k)->sceneBoundingRect()))
            << k;
    }

    QTest::mouseMove(viewport, onScreen(at("imgDown", 3)));  // the 6m waits on nothing
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(markedSlots(), (std::vector<int>{11, 12, 13}));
}

TEST_F(Helper, TheSwitchHidesAndShowsItAndTheRiichiButtonFollows) {
    setTheScene(kOwn);
    event(101, 33);
    table->onDraw();
    ASSERT_TRUE(box()->isVisible());
    EXPECT_TRUE(sameImage(at("imgAction", 5)->pixmap(), frm->images().imgActions[5]));
    TempDir home;  // the switch is written to the user settings of this folder
    std::filesystem::create_directories(home / "conf");
    client.programDir = home.path();

    click(at("imgHelpStatus", 1));
    EXPECT_FALSE(box()->isVisible());
    EXPECT_TRUE(markedSlots().empty());
    EXPECT_TRUE(
        sameImage(at("imgHelpStatus", 0)->pixmap(), picture("image/newImg/game/help_off_on.gif")));

    // With nothing that waits, the riichi button says so only while the helper is on.
    setTheScene({1, 4, 7, 11, 14, 17, 21, 24, 27, 31, 33, 35, 37});
    event(101, 41);
    table->onDraw();
    EXPECT_TRUE(sameImage(at("imgAction", 5)->pixmap(), frm->images().imgActions[5]));
    QTest::keyRelease(frm.get(), Qt::Key_F10);
    EXPECT_TRUE(sameImage(at("imgAction", 5)->pixmap(), frm->images().imgActions[13]));
    EXPECT_TRUE(
        sameImage(at("imgHelpStatus", 0)->pixmap(), picture("image/newImg/game/help_on_on.gif")));
    EXPECT_FALSE(box()->isVisible());
}

TEST_F(Helper, AWatcherSeesTheHelperOfThePlayerAtTheBottom) {
    GameRecords& g = client.game;
    client.session.currentUser.userId = "999";
    g.tableState = 4;
    g.tableMode = 2;
    // 123m 57m 456p 99p 789s: the closed wait on 6m has a yaku only by tsumo.
    setTheScene({1, 2, 3, 5, 7, 14, 15, 16, 19, 19, 27, 28, 29});
    event(102, 17);
    table->onDraw();
    ASSERT_TRUE(box()->isVisible());
    EXPECT_TRUE(waitShows(0, 6, "4枚"));
    EXPECT_EQ(text("lblHelpNote"), "ツモのみ");
    EXPECT_TRUE(frm->label("lblHelpNote")->isVisible());

    event(102, 6);
    table->onDiscard();
    EXPECT_EQ(text("lblHelpHead"), "待ち");  // the 6m may still be won on
    event(103, 17);
    table->onDraw();
    EXPECT_EQ(text("lblHelpHead"), "フリテン");
    EXPECT_TRUE(waitShows(0, 6, "3枚"));
    shoot("table-helper-waits.png");

    // The player turns the hand face down for watchers: the helper goes with it.
    g.gameEvent.userId = 101;
    g.gameEvent.handShown = 1;
    table->onWatchSettingNotice();
    EXPECT_FALSE(box()->isVisible());
}

}  // namespace
}  // namespace quillor::testing
