#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "log.h"

namespace quillor::server {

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
    std::optional<uint64_t> seed;
    LogLevel logLevel = LogLevel::info;
    std::string gameLog;  // empty: no game log
    std::string logDir;   // empty: hosted games are not kept as log files
};

struct OptionsResult {
    std::optional<ServerOptions> options;  // empty when the program should stop
    std::string message;                   // help text or the error
    bool error = false;
};

OptionsResult parseOptions(const std::vector<std::string>& args);
std::string helpText();

}  // namespace quillor::server
