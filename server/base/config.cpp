#include "server/base/config.h"

#include <arpa/inet.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "server/base/text.h"

namespace quillor::server {

namespace {

using nlohmann::json;

void require(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error("server.json: " + what);
}

void checkName(const std::string& name, const std::string& what) {
    require(fitsCodePageWidth(name, 16), what + " must fit 16 bytes in code page 932");
}

// One server list entry; throws json::exception or std::runtime_error.
ServerListEntry entryFromJson(const json& item) {
    ServerListEntry entry;
    entry.name = item.at("name").get<std::string>();
    entry.host = item.value("host", std::string());
    int port = item.value("port", 0);
    require(port >= 0 && port <= 65535, "port must be 0-65535");
    entry.port = static_cast<uint16_t>(port);
    checkName(entry.name, "server name");
    in_addr probe{};
    require(entry.host.empty() || inet_pton(AF_INET, entry.host.c_str(), &probe) == 1,
            "host must be a dotted IPv4 address: " + entry.host);
    require(item.contains("levels") && item["levels"].is_array() && item["levels"].size() <= 255,
            "levels must be a list of at most 255 entries");
    for (const auto& lv : item["levels"]) {
        LevelConfig level;
        level.name = lv.at("name").get<std::string>();
        checkName(level.name, "level name");
        int rate = lv.value("rate", 0), start = lv.at("start").get<int>(),
            end = lv.at("end").get<int>();
        require(rate >= 0 && rate <= 32767, "rate must be 0-32767");
        require(start >= 1 && end <= 500 && start <= end,
                "level tables must lie within 1-500, start <= end");
        level.rate = static_cast<int16_t>(rate);
        level.start = static_cast<int16_t>(start);
        level.end = static_cast<int16_t>(end);
        level.mjaiBot = lv.value("mjaiBot", std::string());
        level.botStrength = lv.value("botStrength", botStrengthForRate(rate));
        require(level.botStrength >= 1 && level.botStrength <= 3, "botStrength must be 1-3");
        entry.levels.push_back(level);
    }
    return entry;
}

json entryToJson(const ServerListEntry& entry) {
    json item;
    item["name"] = entry.name;
    item["host"] = entry.host;
    item["port"] = entry.port;
    item["levels"] = json::array();
    for (const auto& level : entry.levels)
        item["levels"].push_back({{"name", level.name},
                                  {"rate", level.rate},
                                  {"start", level.start},
                                  {"end", level.end},
                                  {"botStrength", level.botStrength}});
    return item;
}

// The "rules" object; every key may be left out. A key it does not know is refused rather than
// passed over, so that a misspelt option cannot quietly leave the default in play.
RuleOptions rulesFromJson(const json& item) {
    require(item.is_object(), "rules must be an object");
    RuleOptions rules;
    auto text = [](const json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
    for (const auto& [key, value] : item.items()) {
        if (key == "multipleYakuman") {
            const auto v = yakumanStackingNamed(text(value));
            require(v.has_value(), "rules.multipleYakuman must be \"once\" or \"added\"");
            rules.multipleYakuman = *v;
        } else if (key == "doubleWindPairFu") {
            require(value == 2 || value == 4, "rules.doubleWindPairFu must be 2 or 4");
            rules.doubleWindPairFu = value.get<int>();
        } else if (key == "renhou") {
            const auto v = renhouValueNamed(text(value));
            require(v.has_value(), "rules.renhou must be \"none\", \"mangan\" or \"yakuman\"");
            rules.renhou = *v;
        } else {
            require(false,
                    "rules has no option " + key + " (multipleYakuman, doubleWindPairFu, renhou)");
        }
    }
    return rules;
}

json rulesToJson(const RuleOptions& rules) {
    return {{"multipleYakuman", nameOf(rules.multipleYakuman)},
            {"doubleWindPairFu", rules.doubleWindPairFu},
            {"renhou", nameOf(rules.renhou)}};
}

}  // namespace

const std::vector<LevelConfig>& ServerConfig::lobbyLevels() const {
    for (const auto& entry : servers)
        if (entry.isSelf()) return entry.levels;
    return servers.front().levels;
}

const LevelConfig* ServerConfig::levelOf(int16_t table) const {
    for (const auto& level : lobbyLevels())
        if (table >= level.start && table <= level.end) return &level;
    return nullptr;
}

int botStrengthForRate(int rate) {
    return rate >= 1600 ? 3 : 2;
}

ServerConfig defaultConfig() {
    ServerConfig config;
    ServerListEntry self;
    self.name = "Quillor ローカル";
    // Beginners meet gentle bots; the rated levels the strongest.
    self.levels = {{"初級卓", 0, 1, 50, 1},
                   {"一般卓", 0, 51, 100, 2},
                   {"上級卓", 1600, 101, 150, 3},
                   {"特上卓", 1800, 151, 200, 3}};
    config.servers.push_back(self);
    return config;
}

ServerConfig parseConfig(const std::string& jsonText) {
    json doc;
    try {
        doc = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("server.json: ") + e.what());
    }
    ServerConfig config;
    try {
        config.mainVersion = doc.value("mainVersion", config.mainVersion);
        config.subVersion = doc.value("subVersion", config.subVersion);
        config.chatIntervalMs = doc.value("chatIntervalMs", config.chatIntervalMs);
        config.watchersMayChat = doc.value("watchersMayChat", config.watchersMayChat);
        config.chankan = doc.value("chankan", config.chankan);
        require(config.mainVersion >= 0 && config.mainVersion <= 255, "mainVersion must be 0-255");
        require(config.subVersion >= 0 && config.subVersion <= 255, "subVersion must be 0-255");
        require(config.chatIntervalMs >= 0 && config.chatIntervalMs <= 60000,
                "chatIntervalMs must be 0-60000");
        if (doc.contains("rules")) config.rules = rulesFromJson(doc["rules"]);
        require(doc.contains("servers") && doc["servers"].is_array() && !doc["servers"].empty(),
                "servers must be a non-empty list");
        require(doc["servers"].size() <= 255, "at most 255 servers");
        for (const auto& item : doc["servers"])
            config.servers.push_back(entryFromJson(item));
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("server.json: ") + e.what());
    }
    return config;
}

std::string configToJson(const ServerConfig& config) {
    json doc;
    doc["mainVersion"] = config.mainVersion;
    doc["subVersion"] = config.subVersion;
    doc["chatIntervalMs"] = config.chatIntervalMs;
    doc["watchersMayChat"] = config.watchersMayChat;
    doc["chankan"] = config.chankan;
    doc["rules"] = rulesToJson(config.rules);
    doc["servers"] = json::array();
    for (const auto& entry : config.servers) {
        json item = entryToJson(entry);
        for (std::size_t i = 0; i < entry.levels.size(); ++i)
            if (!entry.levels[i].mjaiBot.empty())
                item["levels"][i]["mjaiBot"] = entry.levels[i].mjaiBot;
        doc["servers"].push_back(std::move(item));
    }
    return doc.dump(2) + "\n";
}

std::string serverEntryToJson(const ServerListEntry& entry) {
    return entryToJson(entry).dump();
}

ServerListEntry parseServerEntry(const std::string& jsonText) {
    try {
        return entryFromJson(json::parse(jsonText));
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("server entry: ") + e.what());
    }
}

ServerConfig loadOrCreateConfig(const std::filesystem::path& dataDir) {
    auto path = dataDir / "server.json";
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path);
        out << configToJson(defaultConfig());
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    return parseConfig(text.str());
}

}  // namespace quillor::server
