#pragma once
// Builds a game log in the tenhou.net/6 layout from the game's events: each hand is added whole
// when its result comes, so the log always holds the finished hands and nothing else.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "replay/events.h"

namespace quillor::replay {

struct LogHeader {
    int16_t table = 0;
    std::string levelName;  // may be empty
    std::string started;    // local time of the game's start, "YYYY/MM/DD HH:MM"
};

class LogWriter {
  public:
    explicit LogWriter(LogHeader header);
    ~LogWriter();
    LogWriter(LogWriter&&) noexcept;
    LogWriter& operator=(LogWriter&&) noexcept;

    // Riichi sticks on the table before the next deal (a watcher who joins during a hand).
    void setSticks(int sticks);
    void add(const Event& event);

    int finishedHands() const;
    bool gameOver() const;
    // The hand under way has had its result.
    bool handOver() const;
    // Scores after the last result written.
    const std::array<int32_t, 4>& scores() const;
    // The whole log: one JSON object.
    std::string text() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// "Quillor <table> <level>" and the start time, as the layout's title wants them.
std::string logTitle(const LogHeader& header);

}  // namespace quillor::replay
