// A whole game against the server's bots, played through mouse events on the real windows.
#include "whole_game.h"

namespace quillor::testing {
namespace {

// quillor-server with bots that fill a waiting table after a second, on a fixed wall order.
class BotServer : public ServerProcess {
  public:
    BotServer() : ServerProcess(kWholeGameConfig, {"--bots-after", "1", "--seed", "11"}) {}
};

TEST_F(WholeGame, ReserveDiscardPassAndWinUntilTheStandingsAndBackToTheLobby) {
    ensureApplication();
    BotServer server;
    ASSERT_NE(server.gamePort, 0);
    TestHome home(server.gamePort, server.httpPort);
    enterLobby(home.path());
    if (HasFatalFailure()) return;
    const GameSeen seen = reserveAndPlay();
    expectPlayedThrough(seen);
    EXPECT_GT(seen.wins, 0) << "the wall order gives at least one win to check";
}

}  // namespace
}  // namespace quillor::testing
