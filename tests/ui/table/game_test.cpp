// A whole game against the server's bots, played through mouse events on the real windows; the
// client keeps it as the server does, and the kept log replays to the standings.
#include <fstream>
#include <nlohmann/json.hpp>

#include "replay/replay_player.h"
#include "ui/table/replay_window.h"
#include "whole_game.h"

namespace quillor::testing {
namespace {

// quillor-server with bots that fill a waiting table after a second and act at once, on a fixed
// wall order; it keeps its games as log files in `logDir`.
class BotServer : public ServerProcess {
  public:
    explicit BotServer(const std::filesystem::path& logDir)
        : ServerProcess(kWholeGameConfig,
                        {"--bots-after", "1", "--bot-delay", "0-0", "--seed", "11", "--log-dir",
                         QString::fromStdString(logDir.string())}) {}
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

TEST_F(WholeGame, ReserveDiscardPassAndWinUntilTheStandingsAndBackToTheLobby) {
    ensureApplication();
    TempDir serverLogs;
    BotServer server(serverLogs.path());
    ASSERT_NE(server.gamePort, 0);
    TestHome home(server.gamePort, server.httpPort);
    enterLobby(home.path());
    if (HasFatalFailure()) return;
    const GameSeen seen = reserveAndPlay();
    expectPlayedThrough(seen);
    EXPECT_GT(seen.wins, 0) << "the wall order gives at least one win to check";

    // The client kept the game as the server did: every hand's tiles, takes, discards, dora,
    // results and scores, the players and the standings.
    const nlohmann::json kept = onlyLog(home.path() / "logs");
    const nlohmann::json hosted = onlyLog(serverLogs.path());
    ASSERT_TRUE(kept.is_object() && hosted.is_object());
    EXPECT_EQ(kept["log"].size(), static_cast<std::size_t>(seen.hands));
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
