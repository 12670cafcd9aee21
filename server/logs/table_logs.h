#pragma once
// Every game the server hosts, kept as one log file in the tenhou.net/6 layout in a folder, from
// the engine's own state: the same writer the client uses, fed by the engine's reports. Each file
// is written whole after every finished hand.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "replay/log_writer.h"
#include "server/engine/table_game.h"

namespace quillor::server {

// A table's sink of its own (for tests and benchmarks), or told by the host what the engine
// reports; it sends nothing to anybody.
class TableLogs : public engine::TableSink {
  public:
    using LevelName = std::function<std::string(int16_t table)>;
    using Warn = std::function<void(const std::string&)>;

    // `warn` hears about the first failed write of each game; the game goes on regardless.
    TableLogs(std::filesystem::path dir, LevelName levelName, Warn warn = {});

    void deliver(int32_t, bool, const engine::Frame&) override {}
    void dealt(const engine::DealtHand& deal) override;
    void drew(int16_t table, int seat, int tile) override;
    void discarded(int16_t table, int seat, int tile, bool riichi, int riverIndex) override;
    void called(const engine::CallMade& call) override;
    void handOver(const engine::HandOutcome& outcome) override;
    void gameOver(const engine::GameOutcome& outcome) override;

    // The file of the table's game under way or last played; empty before its first hand ends.
    std::filesystem::path fileOf(int16_t table) const;

  private:
    struct Game {
        replay::LogWriter writer;
        std::string stem;
        std::filesystem::path path;
        bool failed = false;
    };
    void add(int16_t table, const replay::Event& event);
    void save(int16_t table);

    std::filesystem::path dir_;
    LevelName levelName_;
    Warn warn_;
    std::map<int16_t, Game> games_;
};

}  // namespace quillor::server
