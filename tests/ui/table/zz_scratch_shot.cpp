/*
 * Renders the playing window with every seat filled: hands, eleven-tile rivers, a pon each, a
 * riichi for seat 1, action buttons, timer and chat. It saves two pictures, before and after a
 * resize.
 */
#include <QGraphicsView>
#include "table_fixture.h"
namespace quillor::testing {
TEST_F(TableFixture, ZzShot) {
    GameRecords& g = client.game;
    const int16_t hand[13] = {1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 43};
    for (int s = 0; s < 4; ++s) {
        std::copy(std::begin(hand), std::end(hand), g.hand[s].begin());
        g.handHidden[s] = s == 0 ? 0 : 1;
        // Values run 1..29; for example seat 2, index 1 gives 1 + 9 = 10.
        for (int i = 0; i < 11; ++i) g.river[s][i] = static_cast<int16_t>(1 + (i * 7 + s) % 29);
        // Any multiple of ten, such as the 10 above, becomes 5.
        for (int i = 0; i < 11; ++i) if (g.river[s][i] % 10 == 0) g.river[s][i] = 5;
        g.riverCount[s] = 11;
        g.reachPos[s] = s == 1 ? 4 : 0;
        g.meldCount[s] = 1; g.meldKind[s][0] = kMeldPon; g.ponCount[s] = 1; g.ponTile[s][0] = 45;
        g.meldFrom[s][kFromPon][0] = (s + 2) % 4;
        g.score[s] = 25000 - s * 3100;
    }
    // This tile keeps its value modulo 100 (9 becomes 109).
    g.river[2][5] += 100;
    g.doraInd = {14}; g.doraCount = 1; g.wallDrawn = 23; g.reachSticks = 1; g.honba = 2;
    g.turn.userId = 101; g.turn.tile = 45; g.handNo = 1;
    frm->drawTable();
    frm->drawWallCount();
    frm->drawFirstDealerMark();
    frm->showCursor(13);
    frm->showActionButton(4, 4, 5600, 4760);
    frm->showActionButton(5, 5, 5600, 5060);
    frm->showTimeLeft(1, 7);
    frm->appendTableChat("player1: よろしく", Qt::black);
    frm->show();
    frm->grab().save("/tmp/table1.png");
    frm->resize(1124, 1300);
    // Lets pending events run, so the second picture shows the window at its new size.
    QApplication::processEvents();
    frm->grab().save("/tmp/table2.png");
}
}
