// Start-up on an empty data folder, options, and a clean stop that keeps the data.
#include <gtest/gtest.h>

#include <filesystem>

#include "integration/engines.h"
#include "integration/pg_cluster.h"
#include "integration/raw_client.h"

namespace quillor::testing {
namespace {

using ServerLifecycle = EngineTest;

TEST_P(ServerLifecycle, StartsOnAnEmptyFolderAndKeepsAccountsAcrossAStop) {
    TempDir dir;
    auto data = dir.path() / "new" / "folder";
    uint16_t game = freePort(), http = freePort();
    std::vector<std::string> argv = {
        QUILLOR_SERVER_BINARY, "--data",      data.string(),       "--game-port",
        std::to_string(game),  "--http-port", std::to_string(http)};
    const bool shared = GetParam() == Engine::postgresql;
    if (shared) argv.insert(argv.end(), {"--database", PgCluster::shared().createDatabase()});
    auto start = [&] { return std::make_unique<ChildProcess>(argv); };
    {
        auto server = start();
        EXPECT_EQ(server->readLine(), "game server listening on 127.0.0.1:" + std::to_string(game));
        EXPECT_EQ(server->readLine(),
                  "account service listening on 127.0.0.1:" + std::to_string(http));
        for (const char* name : {"server.json", "imagedata/bg.conf", "imagedata/head.csv"})
            EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
        // The accounts are in the database the server was given.
        EXPECT_EQ(std::filesystem::exists(data / "quillor.db"), !shared);
        // A new folder gets the image data set drawn beside the program.
        const auto shipped =
            std::filesystem::path(QUILLOR_SERVER_BINARY).parent_path() / "imagedata";
        for (const char* name :
             {"bg.conf", "head.csv", "bg/night.gif", "head/39.gif", "banner.gif"})
            EXPECT_EQ(readBytes(data / "imagedata" / name), readBytes(shipped / name)) << name;
        writeBytes(data / "imagedata" / "bg.conf", "mine.gif\n");
        RawClient c(game);
        ASSERT_TRUE(c.login("persist", "pass1"));
        EXPECT_EQ(server->stop(SIGINT), 0);
    }
    auto server = start();
    ASSERT_FALSE(server->readLine().empty());
    server->readLine();
    RawClient wrong(game);
    EXPECT_FALSE(wrong.login("persist", "other"));  // the account outlived the restart
    EXPECT_EQ(readBytes(data / "imagedata" / "bg.conf"), "mine.gif\n");  // and the operator's list
    RawClient right(game);
    EXPECT_TRUE(right.login("persist", "pass1"));
    EXPECT_EQ(server->stop(SIGTERM), 0);
}

TEST_P(ServerLifecycle, ClosedRegistrationRefusesUnknownIds) {
    ServerProcess server(GetParam(), {"--no-open-registration"});
    RawClient c(server.gamePort);
    EXPECT_FALSE(c.login("stranger", "pass1"));
    EXPECT_EQ(c.handlers.result, 0);
    EXPECT_EQ(server.stop(), 0);
}

QUILLOR_ON_BOTH_ENGINES(ServerLifecycle);

TEST(ServerOptions, HelpAndBadOptions) {
    ChildProcess help({QUILLOR_SERVER_BINARY, "--help"});
    EXPECT_NE(help.readLine().find("Usage: quillor-server"), std::string::npos);
    EXPECT_EQ(help.stop(0), 0);
    ChildProcess bad({QUILLOR_SERVER_BINARY, "--data", "/tmp/x", "--game-port", "70000"});
    EXPECT_EQ(bad.stop(0), 2);
    // A process of one role only serves what the others find in a shared database.
    ChildProcess alone({QUILLOR_SERVER_BINARY, "--data", "/tmp/x", "--role", "game"});
    EXPECT_EQ(alone.stop(0), 2);
}

}  // namespace
}  // namespace quillor::testing
