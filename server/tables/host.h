#pragma once
// Puts the engine's tables into the running server: starts a game when a table is full (or fills
// it with bots), passes game requests on, sends the engine's frames to the users' links, records
// results, and keeps demonstration tables running.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "server/base/log.h"
#include "server/engine/table_game.h"
#include "server/lobby/lobby.h"
#include "server/programs/mjai_seat.h"
#include "server/store/record_keeper.h"

namespace quillor::server {

struct EngineHostOptions {
    int botsAfter = 0;  // seconds; 0 = never fill a table with bots
    int demoTables = 0;
    engine::Millis botDelayMin{500};
    engine::Millis botDelayMax{1500};
    std::optional<int> botStrength;  // every table's; unset: its level's
    int16_t firstTable = 1;          // demonstration tables start here
    std::optional<uint64_t> seed;
    // The walls of every game's first hands (scripted games); later hands are shuffled.
    std::vector<std::array<int, engine::Wall::kTiles>> walls;
    // Told every table's play as it happens (the game log, the table logs), when set.
    std::vector<engine::TableSink*> playLogs;
    // An mjai program that plays every bot seat instead of the built-in bot (a /bin/sh
    // command, one process a seat a game, run in `programFolder`); empty: each level's own
    // from server.json, or the built-in bot.
    std::string mjaiBot;
    std::filesystem::path programFolder;
};

class EngineHost : public TableEngine, private engine::TableSink {
  public:
    EngineHost(boost::asio::io_context& io, Lobby& lobby, RecordKeeper& records, Logger& log,
               EngineHostOptions options);
    ~EngineHost() override;

    // Starts the demonstration tables and the engine's clock.
    void start();
    void stop();

    void onTableFull(Table& table) override;
    void onGameRequest(OnlineUser& user, uint8_t type, quillor::MessageReader& payload) override;
    void onWatch(OnlineUser& user, Table& table) override;
    void onStopWatch(OnlineUser& user, Table& table) override;
    void onUserGone(OnlineUser& user) override;
    void onLogin(OnlineUser& user) override;

    // One step of the engine's clock; the timer calls it, tests may too.
    void poll(engine::Millis now);
    engine::TableGame* game(int16_t table);

  private:
    struct Running {
        // Declared first, so that the game goes before the programs that play its seats.
        std::array<std::unique_ptr<MjaiSeat>, 4> programs;
        std::unique_ptr<engine::TableGame> game;
        bool demo = false;
        std::optional<engine::Millis> restartAt;  // demo tables start again after a pause
    };

    void deliver(int32_t userId, bool bot, const engine::Frame& frame) override;
    void dealt(const engine::DealtHand& deal) override;
    void drew(int16_t table, int seat, int tile) override;
    void discarded(int16_t table, int seat, int tile, bool riichi, int riverIndex) override;
    void called(const engine::CallMade& call) override;
    void handOver(const engine::HandOutcome& outcome) override;
    void gameOver(const engine::GameOutcome& outcome) override;
    void debug(const std::string& text) override;

    void schedule();
    engine::Millis now() const;
    void startGame(Table& table, const std::vector<int32_t>& humans, bool demo);
    engine::SeatPlayer botPlayer(int index) const;
    void startPrograms(Running& running, int16_t table,
                       const std::array<engine::SeatPlayer, 4>& players,
                       const std::string& command);
    template <typename Tell>
    void tellPrograms(int16_t table, Tell tell);
    void leaveTable(OnlineUser& user);
    void fillWaitingTables(engine::Millis now);
    void recordGame(const engine::GameOutcome& outcome, int seat);

    boost::asio::io_context& io_;
    Lobby& lobby_;
    RecordKeeper& records_;
    Logger& log_;
    EngineHostOptions options_;
    boost::asio::steady_timer timer_;
    engine::ShantenCache cache_;
    std::map<int16_t, Running> games_;
    std::map<int16_t, engine::Millis> waitingSince_;
    int nextBot_ = 0;
    uint64_t gamesStarted_ = 0;
    bool stopped_ = false;
};

}  // namespace quillor::server
