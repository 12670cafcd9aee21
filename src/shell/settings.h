#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ini.h"
#include "shell/session.h"

namespace quillor {

class Platform;

// The settings files under <program dir>/conf: the data list, the user's settings (which hold the
// password, so they are owner-only) and one room level file per server (from 1).
std::filesystem::path dataListPath(const std::filesystem::path& programDir);
std::filesystem::path userSettingsPath(const std::filesystem::path& programDir);
std::filesystem::path levelFilePath(const std::filesystem::path& programDir, int server);

// The built-in table background, always first in the stored background list.
inline constexpr std::string_view kBuiltInBackground = "jan_taku.gif";

// Reads the data list, the banner and user sections and every level file into the session. A key
// that is missing or empty leaves its value as it was.
void readSettingsFiles(Session& session, const std::filesystem::path& programDir);

// Reads the proxy section; an empty or missing serverType afterwards counts as "0" (direct).
void loadProxySettings(Session& session, const std::filesystem::path& programDir);

// Writes the versions and the server list, then rewrites every level file whole. Stops at the
// first level file that cannot be written and returns its error; the data list writes are silent.
IoResult saveServerList(const Session& session, const std::filesystem::path& programDir);

// `save` is the login window's save box. A failed write of LogSave or of the background and voice
// lists shows "Error" + the system's text (once per call); the other writes are silent.
void saveLoginSettings(const Session& session, Platform& platform,
                       const std::filesystem::path& programDir, bool save);

IoResult saveProxySettings(const Session& session, const std::filesystem::path& programDir);
IoResult saveHead(const Session& session, const std::filesystem::path& programDir);
// The "読み上げ" switch and its wording.
IoResult saveSpeechSettings(const Session& session, const std::filesystem::path& programDir);

// Writes one key of the user's settings file, keeping it owner-only.
IoResult writeUserSetting(const std::filesystem::path& programDir, std::string_view section,
                          std::string_view key, std::string_view value);

// Shows the box of a failed write the user is told about: "Error" followed by the system's text,
// an OK button and no title of its own. Returns whether the write succeeded.
bool reportWriteFailure(Platform& platform, const IoResult& result);

// "a;b;" -> {"a", "b"}; a last entry without its ";" is dropped.
std::vector<std::string> splitList(std::string_view text, char separator = ';');

// Turns the text around character by character; stored user data is kept this way.
std::string reverseText(std::string_view text);

}  // namespace quillor
