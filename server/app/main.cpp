#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/app/server.h"
#include "server/logs/game_log.h"
#include "server/logs/table_logs.h"
#include "server/tables/host.h"

int main(int argc, char** argv) {
    using namespace quillor::server;
    OptionsResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        (parsed.error ? std::cerr : std::cout) << parsed.message;
        return parsed.error ? 2 : 0;
    }
    // A file size limit makes writes fail like a full disk instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // An mjai program that exits while a line is written to it must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const auto& options = *parsed.options;
        Logger engineLog(std::cerr, options.logLevel);
        std::unique_ptr<GameLog> gameLog;
        if (!options.gameLog.empty())
            gameLog = std::make_unique<GameLog>(
                options.gameLog, [&engineLog](const std::string& text) { engineLog.warn(text); });
        Server server(*parsed.options, std::cerr);
        std::unique_ptr<TableLogs> tableLogs;
        if (!options.logDir.empty()) {
            // A folder that cannot be made stops the start, as a game log that cannot be opened.
            std::filesystem::create_directories(options.logDir);
            tableLogs = std::make_unique<TableLogs>(
                options.logDir,
                [&config = server.config()](int16_t table) {
                    const LevelConfig* level = config.levelOf(table);
                    return level ? level->name : std::string();
                },
                [&engineLog](const std::string& text) { engineLog.warn(text); });
        }
        // Games, bots and watching come from the engine.
        EngineHostOptions engineOptions;
        engineOptions.botsAfter = options.botsAfter;
        engineOptions.demoTables = options.demoTables;
        engineOptions.seed = options.seed;
        if (!options.wallsFile.empty()) {
            std::ifstream in(options.wallsFile);
            if (!in) throw std::runtime_error("cannot read " + options.wallsFile);
            std::stringstream text;
            text << in.rdbuf();
            engineOptions.walls = quillor::engine::parseWalls(text.str());
        }
        engineOptions.botDelayMin = std::chrono::milliseconds{options.botDelayMinMs};
        engineOptions.botDelayMax = std::chrono::milliseconds{options.botDelayMaxMs};
        engineOptions.mjaiBot = options.mjaiBot;
        engineOptions.programFolder = std::filesystem::absolute(options.dataDir);
        engineOptions.botStrength = options.botStrength;
        if (gameLog) engineOptions.playLogs.push_back(gameLog.get());
        if (tableLogs) engineOptions.playLogs.push_back(tableLogs.get());
        const ServerConfig& config = server.config();
        if (!config.servers.empty() && !config.lobbyLevels().empty())
            engineOptions.firstTable = config.lobbyLevels().front().start;
        std::unique_ptr<EngineHost> engine;
        if (options.servesGames()) {
            engine = std::make_unique<EngineHost>(server.io(), server.lobby(), server.records(),
                                                  engineLog, engineOptions);
            engine->start();
            std::cout << "game server listening on " << options.host << ":" << server.gamePort()
                      << "\n";
        }
        if (options.servesAccounts())
            std::cout << "account service listening on " << options.host << ":" << server.httpPort()
                      << "\n";
        std::cout.flush();
        server.run();
    } catch (const std::exception& e) {
        std::cerr << "quillor-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
