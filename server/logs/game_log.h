#pragma once
// The game log: one JSON object per line for every deal, draw, discard, call, hand result and
// game end at the tables this server hosts, so that tests and people can follow a game from
// another process while it runs.

#include <cstdint>
#include <functional>
#include <string>

#include "server/engine/table_game.h"

namespace quillor::server {

class GameLog : public engine::TableSink {
  public:
    using Warn = std::function<void(const std::string&)>;

    // Opens `path` for appending; throws std::system_error naming the path and the reason.
    // `warn` hears about the first failed write; the game goes on regardless.
    explicit GameLog(const std::string& path, Warn warn = {});
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    void deliver(int32_t, bool, const engine::Frame&) override {}
    void dealt(const engine::DealtHand& deal) override;
    void drew(int16_t table, int seat, int tile) override;
    void discarded(int16_t table, int seat, int tile, bool riichi, int riverIndex) override;
    void called(const engine::CallMade& call) override;
    void handOver(const engine::HandOutcome& outcome) override;
    void gameOver(const engine::GameOutcome& outcome) override;

    // True once a line could not be written whole.
    bool failed() const { return failed_; }

  private:
    void writeLine(std::string line);

    std::string path_;
    int fd_ = -1;
    Warn warn_;
    bool failed_ = false;
    bool brokenLine_ = false;  // the last line went out in part only
};

}  // namespace quillor::server
