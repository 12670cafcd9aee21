#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hand/rule_options.h"

namespace quillor::server {

struct LevelConfig {
    std::string name;  // UTF-8; at most 16 bytes in code page 932
    int16_t rate = 0;  // minimum points to reserve; 0 = none
    int16_t start = 0;
    int16_t end = 0;
    // How well the bots at the level's tables play: 1 gentle, 2 solid, 3 the best. A level of
    // server.json without one gets botStrengthForRate(rate).
    int botStrength = 2;
    // An mjai program (a /bin/sh command) that plays every bot seat of the level's tables;
    // empty: the built-in bot. Kept to this server's own file, never announced to others.
    std::string mjaiBot = {};
};

// The bots' strength of a level that names none: higher rates, stronger bots.
int botStrengthForRate(int rate);

struct ServerListEntry {
    std::string name;
    std::string host;   // dotted IPv4; empty = the address this server listens on
    uint16_t port = 0;  // 0 = the port this server's game listener got
    std::vector<LevelConfig> levels;

    bool isSelf() const { return host.empty() && port == 0; }
};

// What the operator may change in <data>/server.json.
struct ServerConfig {
    int mainVersion = 1;  // program version sent in Welcome
    // Image data version sent in Welcome: the generated set is one above what the client ships
    // with, so a new client fetches it.
    int subVersion = 2;
    std::vector<ServerListEntry> servers;
    int chatIntervalMs = 2000;    // shortest gap between two chat lines of one user
    bool watchersMayChat = true;  // false: watchers read a table's chat but cannot write to it
    // Every seat may win on a tile another player adds to a pon (counted as chankan). Off: the
    // client offers a person no such win, so nobody gets it.
    bool chankan = false;
    RuleOptions rules;  // how the tables value a win where clubs differ

    // The room levels of this server's own lobby.
    const std::vector<LevelConfig>& lobbyLevels() const;
    // The lobby level a table number belongs to; null when none does.
    const LevelConfig* levelOf(int16_t table) const;
};

ServerConfig defaultConfig();

// Reads <dataDir>/server.json, writing the default file first when there is none.
// Throws std::runtime_error with a readable reason when the file is unusable.
ServerConfig loadOrCreateConfig(const std::filesystem::path& dataDir);
ServerConfig parseConfig(const std::string& jsonText);
std::string configToJson(const ServerConfig& config);
// One entry of the server list as JSON, as game servers announce themselves in a shared database.
std::string serverEntryToJson(const ServerListEntry& entry);
ServerListEntry parseServerEntry(const std::string& jsonText);

}  // namespace quillor::server
