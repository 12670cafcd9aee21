#include "process.h"

#include <algorithm>
#include <memory>

#include "integration/pg_cluster.h"

namespace quillor::testing {

ServerProcess::ServerProcess(Engine engine, std::vector<std::string> extraArgs,
                             std::filesystem::path folder, std::filesystem::path logFile)
    : dataDir(folder.empty() ? data.path() : std::move(folder)) {
    auto named = std::find(extraArgs.begin(), extraArgs.end(), "--database");
    if (named != extraArgs.end() && named + 1 != extraArgs.end()) {
        database = *(named + 1);
    } else if (engine == Engine::postgresql) {
        database = PgCluster::shared().createDatabase();
        extraArgs.insert(extraArgs.end(), {"--database", database});
    }
    auto role = std::find(extraArgs.begin(), extraArgs.end(), "--role");
    const std::string served =
        role != extraArgs.end() && role + 1 != extraArgs.end() ? *(role + 1) : "both";
    for (int attempt = 0; attempt < 5; ++attempt) {
        gamePort = freePort();
        httpPort = freePort();
        if (gamePort == httpPort) continue;
        std::vector<std::string> argv = {
            QUILLOR_SERVER_BINARY,    "--data",      dataDir.string(),        "--game-port",
            std::to_string(gamePort), "--http-port", std::to_string(httpPort)};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        process_ = std::make_unique<ChildProcess>(argv, logFile);
        bool started = true;
        if (served != "account")
            started = process_->readLine().find("game server listening") != std::string::npos;
        if (started && served != "game")
            started = process_->readLine().find("account service listening") != std::string::npos;
        if (started) return;
        process_->stop(SIGKILL);  // the port was taken meanwhile; try others
    }
    throw std::runtime_error("the server did not start");
}

}  // namespace quillor::testing
