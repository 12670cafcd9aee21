#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

namespace quillor::server {

enum class LogLevel { error = 0, warn = 1, info = 2, debug = 3 };

std::optional<LogLevel> parseLogLevel(std::string_view text);

// Writes timestamped lines to one stream. Passwords and other secrets are never handed to it.
class Logger {
  public:
    Logger(std::ostream& out, LogLevel level) : out_(out), level_(level) {}

    bool enabled(LogLevel level) const { return level <= level_; }
    void write(LogLevel level, std::string_view text);

    template <typename... Parts>
    void error(const Parts&... parts) {
        log(LogLevel::error, parts...);
    }
    template <typename... Parts>
    void warn(const Parts&... parts) {
        log(LogLevel::warn, parts...);
    }
    template <typename... Parts>
    void info(const Parts&... parts) {
        log(LogLevel::info, parts...);
    }
    template <typename... Parts>
    void debug(const Parts&... parts) {
        log(LogLevel::debug, parts...);
    }

  private:
    template <typename... Parts>
    void log(LogLevel level, const Parts&... parts) {
        if (!enabled(level)) return;
        std::ostringstream text;
        (text << ... << parts);
        write(level, text.str());
    }

    std::ostream& out_;
    LogLevel level_;
    std::mutex mutex_;  // the hashing pool may log too
};

}  // namespace quillor::server
