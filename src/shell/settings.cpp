/*
 * Reads and writes the program's INI settings: a shared data list, an owner-only user file and one
 * level file per server, all under the conf folder of the program directory. Reads go through
 * loadQuietly and the present-based helpers, so a missing file or key leaves the Session's values
 * unchanged and a malformed number is ignored. Writes go through updateIniFile, writeIniValue or
 * writeFileAtomically, and every write of the user file passes kOwnerOnly. User identity fields
 * are stored reversed by reverseText and turned back when read. The background list is stored as
 * separator-terminated entries that splitList takes apart again.
 */
#include "shell/settings.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "shell/platform.h"

namespace quillor {
namespace fs = std::filesystem;

namespace {

// Passed to every write of the user settings file, which holds the reversed password.
constexpr IniWriteOptions kOwnerOnly{.ownerOnly = true};

// A number as the files store it: decimal, optionally signed, nothing else.
template <typename Int>
std::optional<Int> parseNumber(std::string_view text) {
    // A leading '+' is dropped because from_chars does not accept it. The whole remainder must
    // then be consumed, so "12x" or "" gives nothing.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The text is parsed as long long first so the range can be checked for the narrower type:
    // "40000" read as int16_t gives nothing rather than wrapping.
    if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) {
        return std::nullopt;
    }
    return static_cast<Int>(number);
}

IniFile loadQuietly(const fs::path& file) {
    IniFile ini;
    // The path goes through findPathIgnoringCase first. Any load failure, such as a missing file,
    // yields an empty IniFile, so every later read finds no key and keeps its current value.
    if (!IniFile::load(findPathIgnoringCase(file), ini)) return IniFile();
    return ini;
}

// A missing or empty key leaves the value as it was.
std::optional<std::string> present(const IniFile& ini, std::string_view section,
                                   std::string_view key) {
    return ini.presentValue(section, key);
}

void readText(const IniFile& ini, std::string_view section, std::string_view key,
              std::string& value) {
    if (auto read = present(ini, section, key)) value = std::move(*read);
}

void readReversed(const IniFile& ini, std::string_view section, std::string_view key,
                  std::string& value) {
    // The text is stored reversed on disk. Reversing it again restores it, since reverseText keeps
    // each UTF-8 character's bytes together.
    if (auto read = present(ini, section, key)) value = reverseText(*read);
}

// A value that is not a number in range is treated like a missing one.
template <typename Int>
void readNumber(const IniFile& ini, std::string_view section, std::string_view key, Int& value) {
    if (auto read = present(ini, section, key)) {
        if (auto number = parseNumber<Int>(*read)) value = *number;
    }
}

// Reads Name, Rate, Start and End for each level of one server from its own level file, under keys
// 1Name, 1Rate and so on up to levelCount. A missing file leaves the entries as they are.
void readLevels(ServerEntry& server, const fs::path& levelFile) {
    IniFile ini = loadQuietly(levelFile);
    server.levels.resize(static_cast<std::size_t>(server.levelCount));
    for (int i = 1; i <= server.levelCount; ++i) {
        LevelEntry& level = server.levels[static_cast<std::size_t>(i)];
        std::string n = std::to_string(i);
        readText(ini, "LEVELLIST", n + "Name", level.name);
        readNumber(ini, "LEVELLIST", n + "Rate", level.rate);
        readNumber(ini, "LEVELLIST", n + "Start", level.start);
        readNumber(ini, "LEVELLIST", n + "End", level.end);
    }
}

// Reads the server count from ListVersion, then each server's name, host, port and level count
// under numbered keys (1NAME, 1IP, ...), and then that server's level file.
void readServerList(Session& session, const IniFile& list, const fs::path& programDir) {
    // A list without a usable count is an empty list; the login window then says that no server
    // is configured.
    std::optional<std::string> countText = present(list, "IPLIST", "ListVersion");
    // For example, ListVersion "+3" gives count 3 while serverCountText keeps "+3" as written.
    // "-1", "abc" or "40000" all fall back to 0 and "0".
    std::optional<int16_t> count = countText ? parseNumber<int16_t>(*countText) : std::nullopt;
    if (count && *count >= 0) {
        session.serverCount = *count;
        session.serverCountText = *countText;
    } else {
        session.serverCount = 0;
        session.serverCountText = "0";
    }
    session.serverList.resize(static_cast<std::size_t>(session.serverCount));
    for (int n = 1; n <= session.serverCount; ++n) {
        ServerEntry& server = session.serverList[static_cast<std::size_t>(n)];
        std::string prefix = std::to_string(n);
        readText(list, "IPLIST", prefix + "NAME", server.name);
        readText(list, "IPLIST", prefix + "IP", server.host);
        readText(list, "IPLIST", prefix + "PORT", server.port);
        readNumber(list, "IPLIST", prefix + "LevelSum", server.levelCount);
        // A negative LevelSum is clamped to 0, so readLevels reads no levels instead of sizing the
        // list from a negative number.
        server.levelCount = std::max<int16_t>(server.levelCount, 0);
        readLevels(server, levelFilePath(programDir, n));
    }
}

// Builds a whole level file for one server. The count is levelCount clamped to at least 0 and at
// most the number of level entries held, and each level's four fields go under numbered keys.
std::string levelFileText(const ServerEntry& server) {
    IniFile ini;
    std::size_t count = std::min(static_cast<std::size_t>(std::max<int16_t>(server.levelCount, 0)),
                                 server.levels.size());
    for (std::size_t i = 1; i <= count; ++i) {
        const LevelEntry& level = server.levels[i];
        std::string n = std::to_string(i);
        ini.setValue("LEVELLIST", n + "Name", level.name);
        ini.setValue("LEVELLIST", n + "Rate", std::to_string(level.rate));
        ini.setValue("LEVELLIST", n + "Start", std::to_string(level.start));
        ini.setValue("LEVELLIST", n + "End", std::to_string(level.end));
    }
    // With no levels, the file still gets its LEVELLIST section header, with a CRLF line end.
    if (count == 0) return "[LEVELLIST]\r\n";
    return ini.bytes();
}

// The built-in background is written first, then each stored name, and each is followed by ';' so
// that splitList keeps the last one when the list is read back.
std::string allColorText(const Session& session) {
    std::string text = std::string(kBuiltInBackground) + ";";
    for (const std::string& name : session.backgroundList)
        text += name + ";";
    return text;
}

}  // namespace

fs::path dataListPath(const fs::path& programDir) {
    return programDir / "conf" / "mjlist.ini";
}

fs::path userSettingsPath(const fs::path& programDir) {
    return programDir / "conf" / "zorvat.ini";
}

// Server numbers count from 1, so server 2's file is conf/server2Level.ini.
fs::path levelFilePath(const fs::path& programDir, int server) {
    return programDir / "conf" / ("server" + std::to_string(server) + "Level.ini");
}

// Fills the session from both files, and every key is optional. Order matters where one value
// depends on another: characterCount comes from soundPerson and must be set before the head number
// is checked against it.
void readSettingsFiles(Session& session, const fs::path& programDir) {
    IniFile list = loadQuietly(dataListPath(programDir));
    IniFile user = loadQuietly(userSettingsPath(programDir));

    readText(list, "Version", "mainVersion", session.mainVersion);
    readText(list, "Version", "subVersion", session.subVersion);
    readText(user, "banner", "target", session.bannerTarget);
    readText(user, "banner", "image", session.bannerImage);
    readText(user, "banner", "imageS", session.bannerImageS);
    readText(list, "IPLIST", "PORT_NEW", session.accountSocksPort);
    readText(list, "IPLIST", "IP_NEW", session.accountSocksHost);

    readText(list, "Reg", "RegPath", session.regPath);
    readText(list, "Reg", "modPath", session.modPath);
    readText(list, "Reg", "passPath", session.passPath);
    readText(list, "Reg", "HttpPath", session.accountUrl);
    readText(list, "Reg", "RulePath", session.rulePath);
    readText(list, "Reg", "deskconf", session.deskConf);
    readText(list, "Reg", "charconf", session.charConf);
    readText(list, "Reg", "storePath", session.storePath);
    readText(list, "Reg", "selectColor", session.selectedBackground);
    if (auto allColor = present(list, "Reg", "allColor")) {
        // An allColor value without any ';' splits to nothing and empties the background list.
        std::vector<std::string> names = splitList(*allColor);
        // The first entry is the built-in background.
        session.backgroundList.resize(names.empty() ? 0 : names.size() - 1);
        for (std::size_t i = 1; i < names.size(); ++i)
            session.backgroundList[i] = names[i];
    }
    readText(list, "Reg", "rejectHead", session.rejectHead);
    readText(list, "Reg", "soundPerson", session.soundPerson);
    // The count is one per character of soundPerson, capped at the int16_t maximum so the cast
    // cannot wrap.
    session.characterCount = static_cast<int16_t>(
        std::min<std::size_t>(session.soundPerson.size(), std::numeric_limits<int16_t>::max()));

    readServerList(session, list, programDir);

    UserInfo& me = session.currentUser;
    readReversed(user, "User", "userRealNumber", me.loginId);
    // Both keys feed loginId. When both are present, UserNumber wins because it is read second.
    readReversed(user, "User", "UserNumber", me.loginId);
    readReversed(user, "User", "Password", me.password);
    readText(user, "User", "head", session.ownHead);
    // The character number is sent as a number, so anything that is not a known character
    // falls back to the first one.
    std::optional<int32_t> head = parseNumber<int32_t>(session.ownHead);
    // For example, with three characters head "2" is kept, while "3", "-1" or "x" become "0". With
    // no characters, any head becomes "0".
    if (!head || *head < 0 || *head >= session.characterCount) session.ownHead = "0";
    readReversed(user, "User", "UserName", me.nickname);
    readReversed(user, "User", "UserEMail", me.email);
    readNumber(user, "User", "VIP", me.vip);
    // LogSave is true only for "1", and any other present value turns it off.
    if (auto logSave = present(user, "User", "LogSave")) session.logSave = *logSave == "1";
    readNumber(user, "User", "defaultserver", me.defaultServer);
    // helper is the other way round: any present value except "0" turns it on.
    if (auto helper = present(user, "Table", "helper")) session.tableHelper = *helper != "0";
    if (auto speech = present(user, "Table", "speech")) session.speechOn = *speech == "1";
    // The wording is full only for the exact text "full", which is what saveSpeechSettings writes
    // for it.
    if (auto wording = present(user, "Table", "wording")) session.speechFull = *wording == "full";
}

void loadProxySettings(Session& session, const fs::path& programDir) {
    IniFile user = loadQuietly(userSettingsPath(programDir));
    ProxySettings& proxy = session.proxySettings;
    readText(user, "ServerSet", "serverType", proxy.serverType);
    readText(user, "ServerSet", "proxyType", proxy.proxyType);
    readText(user, "ServerSet", "pServerName", proxy.pServerName);
    readText(user, "ServerSet", "pServerPort", proxy.pServerPort);
    readText(user, "ServerSet", "authentication", proxy.authentication);
    readText(user, "ServerSet", "authName", proxy.authName);
    readText(user, "ServerSet", "authPassword", proxy.authPassword);
    if (proxy.serverType.empty()) proxy.serverType = "0";
}

// The count is clamped to at least 0 and at most the number of servers held, so ListVersion never
// names more servers than are written.
IoResult saveServerList(const Session& session, const fs::path& programDir) {
    int count = std::min<int>(std::max<int16_t>(session.serverCount, 0),
                              static_cast<int>(session.serverList.size()));
    updateIniFile(dataListPath(programDir), [&](IniFile& list) {
        list.setValue("Version", "mainVersion", session.mainVersion);
        // subVersion is written back only once a login id is known, while mainVersion is always
        // written.
        if (!session.currentUser.loginId.empty()) {
            list.setValue("Version", "subVersion", session.subVersion);
        }
        list.setValue("IPLIST", "ListVersion", std::to_string(count));
        for (int n = 1; n <= count; ++n) {
            const ServerEntry& server = session.serverList[static_cast<std::size_t>(n)];
            std::string prefix = std::to_string(n);
            list.setValue("IPLIST", prefix + "NAME", server.name);
            list.setValue("IPLIST", prefix + "IP", server.host);
            list.setValue("IPLIST", prefix + "PORT", server.port);
            list.setValue("IPLIST", prefix + "LevelSum", std::to_string(server.levelCount));
        }
    });
    // Level files are written one by one after the list. A failure returns at once, so files with
    // lower numbers are already replaced while higher ones keep their old content.
    for (int n = 1; n <= count; ++n) {
        const ServerEntry& server = session.serverList[static_cast<std::size_t>(n)];
        IoResult written = writeFileAtomically(findPathIgnoringCase(levelFilePath(programDir, n)),
                                               levelFileText(server));
        if (!written) return written;
    }
    return {};
}

// With `save` false, only LogSave and userRealNumber are written. The name, password and other
// fields already in the file stay as they were.
void saveLoginSettings(const Session& session, Platform& platform, const fs::path& programDir,
                       bool save) {
    const UserInfo& me = session.currentUser;
    IoResult user = updateIniFile(
        userSettingsPath(programDir),
        [&](IniFile& ini) {
            ini.setValue("User", "LogSave", save ? "1" : "0");
            ini.setValue("User", "userRealNumber", reverseText(me.loginId));
            if (save) {
                ini.setValue("User", "UserNumber", reverseText(me.loginId));
                ini.setValue("User", "Password", reverseText(me.password));
                ini.setValue("User", "UserName", reverseText(me.nickname));
                ini.setValue("User", "userEMail", reverseText(me.email));
                ini.setValue("User", "defaultServer", std::to_string(me.defaultServer));
            }
        },
        kOwnerOnly);
    // The data list update runs even when the user file failed, so both writes are attempted. The
    // report then shows the user file's error if that write failed, and otherwise the list's.
    IoResult list = updateIniFile(dataListPath(programDir), [&](IniFile& ini) {
        ini.setValue("Reg", "selectColor", session.selectedBackground);
        ini.setValue("Reg", "allColor", allColorText(session));
        ini.setValue("Reg", "soundPerson", session.soundPerson);
    });
    // Both files usually fail for the same reason; one box says it.
    reportWriteFailure(platform, user ? list : user);
}

IoResult saveProxySettings(const Session& session, const fs::path& programDir) {
    const ProxySettings& proxy = session.proxySettings;
    return updateIniFile(
        userSettingsPath(programDir),
        [&](IniFile& ini) {
            ini.setValue("ServerSet", "serverType", proxy.serverType);
            ini.setValue("ServerSet", "proxyType", proxy.proxyType);
            ini.setValue("ServerSet", "pServerName", proxy.pServerName);
            ini.setValue("ServerSet", "pServerPort", proxy.pServerPort);
            ini.setValue("ServerSet", "authentication", proxy.authentication);
            ini.setValue("ServerSet", "authName", proxy.authName);
            ini.setValue("ServerSet", "authPassword", proxy.authPassword);
        },
        kOwnerOnly);
}

IoResult saveHead(const Session& session, const fs::path& programDir) {
    return writeUserSetting(programDir, "User", "head", session.ownHead);
}

IoResult saveSpeechSettings(const Session& session, const fs::path& programDir) {
    return updateIniFile(
        userSettingsPath(programDir),
        [&](IniFile& ini) {
            ini.setValue("Table", "speech", session.speechOn ? "1" : "0");
            ini.setValue("Table", "wording", session.speechFull ? "full" : "short");
        },
        kOwnerOnly);
}

IoResult writeUserSetting(const fs::path& programDir, std::string_view section,
                          std::string_view key, std::string_view value) {
    return writeIniValue(userSettingsPath(programDir), section, key, value, kOwnerOnly);
}

bool reportWriteFailure(Platform& platform, const IoResult& result) {
    if (result) return true;
    // The message is the fixed "Error" joined directly to errorText, with no space between them.
    platform.messageBox(MsgIcon::None, "", "Error" + result.errorText, MsgButtons::Ok);
    return false;
}

// For example, "a;b;" gives {"a","b"} and "a;b" gives {"a"}. A remainder shorter than two
// characters is not examined, so "a;;" gives {"a"} and a lone ";" gives nothing.
std::vector<std::string> splitList(std::string_view text, char separator) {
    std::vector<std::string> entries;
    while (text.size() >= 2) {
        const std::size_t end = text.find(separator);
        if (end == std::string_view::npos) break;
        entries.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return entries;
}

std::string reverseText(std::string_view text) {
    // Reversed by whole UTF-8 characters; a stray continuation byte stays with the character
    // before it.
    std::vector<std::string_view> characters;
    // Starting the scan at index 1 means the first byte always opens a piece, even when it is a
    // continuation byte.
    std::size_t start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        // A piece ends before each byte that is not a UTF-8 continuation byte (10xxxxxx), and at
        // the end of the text. For example, "aé" (61 C3 A9) splits into "a" and "é" and comes out
        // as "éa".
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            characters.push_back(text.substr(start, i - start));
            start = i;
        }
    }
    std::string out;
    out.reserve(text.size());
    for (auto it = characters.rbegin(); it != characters.rend(); ++it)
        out += *it;
    return out;
}

}  // namespace quillor
