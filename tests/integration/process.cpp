#include "process.h"

#include <memory>

namespace quillor::testing {

ServerProcess::ServerProcess(std::vector<std::string> extraArgs, std::filesystem::path folder,
                             std::filesystem::path logFile)
    : dataDir(folder.empty() ? data.path() : std::move(folder)) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        gamePort = freePort();
        httpPort = freePort();
        if (gamePort == httpPort) continue;
        std::vector<std::string> argv = {
            QUILLOR_SERVER_BINARY,    "--data",      dataDir.string(),        "--game-port",
            std::to_string(gamePort), "--http-port", std::to_string(httpPort)};
        argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
        process_ = std::make_unique<ChildProcess>(argv, logFile);
        std::string first = process_->readLine(), second = process_->readLine();
        if (first.find("game server listening") != std::string::npos &&
            second.find("account service listening") != std::string::npos)
            return;
        process_->stop(SIGKILL);  // the port was taken meanwhile; try others
    }
    throw std::runtime_error("the server did not start");
}

}  // namespace quillor::testing
