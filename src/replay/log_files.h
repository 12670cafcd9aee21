#pragma once
// Where game logs go: one file per game, "YYYYMMDD-HHMM-tNNN.json" after the local time the game
// started and its table, written whole each time (a temporary file, then renamed over the old).

#include <ctime>
#include <filesystem>
#include <string>

namespace quillor::replay {

std::string logFileStem(const std::tm& started, int table);
// "YYYY/MM/DD HH:MM".
std::string logStartText(const std::tm& started);
// `stem`.json in `dir`, or `stem`-2.json, -3 ... when that name is taken.
std::filesystem::path freeLogPath(const std::filesystem::path& dir, const std::string& stem);
// Creates the folder when missing. Empty on success, else why it failed.
std::string saveLogFile(const std::filesystem::path& path, const std::string& text);
// The local time now.
std::tm localNow();

}  // namespace quillor::replay
