#pragma once
// Keeps every game the user plays or watches as a log file in the tenhou.net/6 layout. It hears
// each game message after it has been decoded into the records and before the table acts on it,
// and writes the game's file again after every finished hand.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "protocol/handlers.h"
#include "replay/events.h"
#include "replay/log_writer.h"

namespace quillor {

struct Client;

namespace replay {

// The events of the decoded game messages, read from the records as the decoders left them.
Deal dealFromRecords(const Client& client);
Draw drawFromRecords(const Client& client);
Discard discardFromRecords(const Client& client);
Call callFromRecords(const Client& client, int kind);
Kan kanFromRecords(const Client& client);
Result resultFromRecords(const Client& client);
GameEnd gameEndFromRecords(const Client& client);

class LogRecorder : public GameHandlers {
  public:
    using Clock = std::function<std::tm()>;
    using Notice = std::function<void(const std::string&)>;

    // Files go to `dir`; `notice` hears about the first failed write of a game.
    LogRecorder(const Client& client, std::filesystem::path dir, Clock clock, Notice notice);

    // The file of the game under way (or of the last one); empty before the first hand ends.
    const std::filesystem::path& currentFile() const { return path_; }

    void onResetTable() override {}
    void onDiscard() override;
    void onChi() override;
    void onPon() override;
    void onKan() override;
    void onRoundResult() override;
    void onNextGameNotice() override {}
    void onWatchSettingNotice() override {}
    void onDraw() override;
    void onGameStart() override;
    void onPointsNotice() override;
    void onTableSnapshot() override;

  private:
    void begin(int16_t table);
    void add(const Event& event);
    void save();

    const Client& client_;
    std::filesystem::path dir_;
    Clock clock_;
    Notice notice_;
    std::optional<LogWriter> writer_;
    std::string stem_;
    std::filesystem::path path_;
    int16_t table_ = 0;
    bool failed_ = false;
};

}  // namespace replay
}  // namespace quillor
