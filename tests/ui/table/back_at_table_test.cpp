// A player's program is gone in the middle of a hand (the connection with it). Started again, it
// logs in and is back at the table: the own hand face up, the others face down, the bot playing
// the seat to the end of the hand; then the person plays on to the final standings, and the play
// record counts the game.
#include "game/model.h"
#include "record/play_record.h"
#include "whole_game.h"

namespace quillor::testing {
namespace {

TEST_F(WholeGame, AfterALostConnectionThePlayerIsBackAtTheTableAndPlaysTheGameToItsEnd) {
    ensureApplication();
    // The bots take their time, as they do while a person's seat is held.
    ServerProcess server(kWholeGameConfig,
                         {"--bots-after", "1", "--bot-delay", "150-150", "--seed", "11"});
    ASSERT_NE(server.gamePort, 0);
    TestHome home(server.gamePort, server.httpPort);
    enterLobby(home.path());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(reserveFirstTable());
    const int own = client->client.game.mySeatNo - 1;
    const int32_t ownId = idNumber(client->session().currentUser.userId);
    play([&] { return client->client.game.riverCount[own] >= 2; });
    ASSERT_GE(client->client.game.riverCount[own], 2);
    ASSERT_EQ(client->client.game.tableState, 1);

    // The program ends without a word to the server: its windows and its connection are gone.
    window.reset();
    client.reset();

    client = std::make_unique<TestClient>(home.path());
    window = std::make_unique<TableWindow>(*client->use);
    client->start();
    client->pressStart("player", "pw-player");
    ASSERT_TRUE(waitFor([&] { return frm().isVisible(); }, 20000)) << "back at the table";
    GameRecords& g = client->client.game;
    EXPECT_FALSE(client->home()->isVisible());
    EXPECT_EQ(g.mySeatNo - 1, own);
    EXPECT_EQ(idNumber(g.userIdOf[static_cast<std::size_t>(own)]), ownId);
    EXPECT_EQ(g.tableState, 4);
    EXPECT_TRUE(window->table().watchingOwnSeat());
    EXPECT_TRUE(frm().windowTitle().contains(QString::fromUtf8("卓: 1")));
    // The own hand face up at the bottom, the three others as backs.
    const PaiImages& img = frm().images();
    for (int k = 0; k < 13; ++k) {
        const int16_t tile = g.hand[static_cast<std::size_t>(own)][static_cast<std::size_t>(k)];
        if (tile == 0) continue;
        EXPECT_TRUE(shown("imgDown", k)) << k;
        EXPECT_TRUE(samePicture(frm().item("imgDown", k)->pixmap(), img.imgStandPais[tile])) << k;
    }
    const char* const others[] = {"imgRight", "imgTop", "imgLeft"};
    for (int p = 1; p < 4; ++p) {
        EXPECT_TRUE(shown(others[p - 1], 0)) << others[p - 1];
        EXPECT_TRUE(samePicture(frm().item(others[p - 1], 0)->pixmap(), img.imgBack[p]))
            << others[p - 1] << " is face down";
    }
    EXPECT_FALSE(shown("imgAction", 0)) << "no watcher's way out of an own game";
    shoot("table-back-at-the-seat.png");

    // The bot plays the hand to its end while the person watches; then the person plays.
    const int riverAtReturn = g.riverCount[own];
    bool botDiscarded = false;
    play([&] {
        if (g.tableState == 4 && g.riverCount[own] > riverAtReturn) botDiscarded = true;
        return g.tableState != 4;
    });
    EXPECT_TRUE(botDiscarded) << "the seat's bot discarded while its player watched";
    EXPECT_FALSE(window->table().watchingOwnSeat());
    const GameSeen seen = play();
    expectPlayedThrough(seen);

    // The game is the player's: played, and not abandoned.
    PlayRecord record;
    EXPECT_TRUE(waitFor([&] {
        readPlayRecord(record, home.path());
        return record.playedCount == "1";
    }));
    EXPECT_EQ(record.lost, "0") << "games abandoned";
}

}  // namespace
}  // namespace quillor::testing
