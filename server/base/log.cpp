#include "server/base/log.h"

#include <chrono>
#include <ctime>

namespace quillor::server {

std::optional<LogLevel> parseLogLevel(std::string_view text) {
    if (text == "error") return LogLevel::error;
    if (text == "warn" || text == "warning") return LogLevel::warn;
    if (text == "info") return LogLevel::info;
    if (text == "debug") return LogLevel::debug;
    return std::nullopt;
}

void Logger::write(LogLevel level, std::string_view text) {
    static constexpr const char* kNames[] = {"error", "warn", "info", "debug"};
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(mutex_);
    out_ << stamp << ' ' << kNames[static_cast<int>(level)] << ' ' << text << '\n';
    out_.flush();
}

}  // namespace quillor::server
