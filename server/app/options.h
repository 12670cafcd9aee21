#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/base/log.h"

namespace quillor::server {

// What a process serves: the account service (version query, account pages, image data), a game
// server, or both.
enum class ServerRole { both, account, game };

struct ServerOptions {
    std::string dataDir;
    std::string host = "127.0.0.1";
    uint16_t gamePort = 7610;
    uint16_t httpPort = 7611;
    bool openRegistration = true;
    int botsAfter = 0;  // seconds; 0 = never fill tables with bots
    int demoTables = 0;
    // How long a bot takes over an action while a person is at its table, in ms.
    int botDelayMinMs = 500;
    int botDelayMaxMs = 1500;
    std::optional<int> botStrength;  // every level's bots; unset: each level's own
    std::optional<uint64_t> seed;
    // An mjai program for every bot seat (a /bin/sh command); empty: each level's own or the
    // built-in bot.
    std::string mjaiBot;
    std::string wallsFile;  // the walls of every game's first hands (scripted games, for tests)
    LogLevel logLevel = LogLevel::info;
    std::string gameLog;  // empty: no game log
    std::string logDir;   // empty: hosted games are not kept as log files
    // A libpq connection string; empty: SQLite in the data folder.
    std::string database;
    ServerRole role = ServerRole::both;
    // The game server as the shared database lists it: the address clients reach it on (empty:
    // --host, or, when that is a wildcard, the address they reached the account service on)
    // and its name (empty: the name in server.json).
    std::string publicHost;
    std::string serverName;

    bool servesAccounts() const { return role != ServerRole::game; }
    bool servesGames() const { return role != ServerRole::account; }
};

struct OptionsResult {
    std::optional<ServerOptions> options;  // empty when the program should stop
    std::string message;                   // help text or the error
    bool error = false;
};

OptionsResult parseOptions(const std::vector<std::string>& args);
std::string helpText();

}  // namespace quillor::server
