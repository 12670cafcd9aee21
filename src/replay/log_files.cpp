/*
 * Names, dates and writes game log files. The stem and start text are formatted from a broken-down
 * local time such as localNow returns. freeLogPath finds an unused name for the stem, and
 * saveLogFile creates the folder and writes the text through writeFileAtomically, reporting any
 * failure as text.
 */
#include "replay/log_files.h"

#include <cstdio>
#include <system_error>

#include "shell/ini.h"

namespace quillor::replay {

std::string logFileStem(const std::tm& t, int table) {
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections. The table is padded to
    // three digits, so table 7 gives "t007".
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d-t%03d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, table);
    return text;
}

std::string logStartText(const std::tm& t) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min);
    return text;
}

std::filesystem::path freeLogPath(const std::filesystem::path& dir, const std::string& stem) {
    std::error_code ec;
    std::filesystem::path path = dir / (stem + ".json");
    // Tries suffixes -2 through -9999. If all of them exist, the -9999 name is returned anyway. An
    // error while checking makes exists false, so that name is taken as free.
    for (int n = 2; std::filesystem::exists(path, ec) && n < 10000; ++n)
        path = dir / (stem + "-" + std::to_string(n) + ".json");
    return path;
}

std::string saveLogFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // An empty string means success, so every failure returns a non-empty message naming the path.
    if (ec) return path.parent_path().string() + ": " + ec.message();
    if (const IoResult written = writeFileAtomically(path, text); !written)
        return path.string() + ": " + written.errorText;
    return {};
}

std::tm localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX reentrant form, so no shared static tm is involved.
    localtime_r(&now, &local);
    return local;
}

}  // namespace quillor::replay
