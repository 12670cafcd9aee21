#pragma once
// A bot seat played by an mjai program: the program is started with the game, told the game
// from its seat in mjai lines whenever it has a decision to make (and once more at the end), and
// its answers are checked and handed to the table. A program that dies, answers what is not an
// mjai action or one the rules do not allow, or answers nothing in time, is reported once and
// ended: the table's own bot plays the seat from then on.

#include <array>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/engine/mjai/seat_events.h"
#include "server/engine/outside_seat.h"
#include "server/programs/child_program.h"

namespace quillor::server {

class MjaiSeat : public engine::OutsideSeat {
  public:
    struct Hooks {
        std::function<void(const engine::bots::SeatAction&)> answer;
        // Riichi was declared: the tile is asked for in one more line.
        std::function<void(std::chrono::milliseconds least)> moreTime;
        // Replaced by the built-in bot from now on; `tableKnows`: the table ended the wait itself.
        std::function<void(const std::string& reason, bool tableKnows)> failed;
        std::function<void(const std::string& text)> errorLine;  // the program's standard error
    };

    // A line that begins a game or a hand may take this long (programs load models then);
    // any other at least the minimum, and never less than a person may take.
    static constexpr std::chrono::seconds kFirstLine{20};
    static constexpr std::chrono::seconds kMinimum{2};
    // After the last line: its input is closed and it has this long to end by itself.
    static constexpr std::chrono::seconds kGrace{2};

    MjaiSeat(int seat, const std::array<std::string, 4>& names, std::string command, Hooks hooks);
    ~MjaiSeat() override;

    // Starts the program in `folder`; false (and `reason`) when it cannot be started.
    bool start(boost::asio::io_context& io, const std::filesystem::path& folder,
               std::string& reason);
    bool failed() const { return failed_; }

    // The table's play, as its sink tells it.
    void dealt(const engine::DealtHand& deal);
    void drew(int seat, int tile);
    void discarded(int seat, int tile, bool riichi);
    void called(const engine::CallMade& call);
    void handOver(const engine::HandOutcome& outcome);
    void gameOver(const engine::GameOutcome& outcome);

    std::chrono::milliseconds askTurn(const engine::bots::BotView& view,
                                      const engine::bots::TurnOffer& offer) override;
    std::chrono::milliseconds askCall(const engine::bots::BotView& view,
                                      const engine::bots::CallOffer& offer) override;
    void timedOut(std::chrono::milliseconds allowed) override;

  private:
    enum class Owed { Turn, RiichiTile, Call, End };
    // A line written whose answer has not come; one that became moot (its hand is over) is
    // answered into nothing.
    struct Question {
        Owed kind;
        bool moot = false;
        engine::bots::BotView view = {};
        engine::bots::TurnOffer turn = {};
        engine::bots::CallOffer call = {};
    };

    std::chrono::milliseconds write(const engine::mjai::Line& line);
    void answered(const std::string& line);
    void fail(const std::string& what, bool tableKnows);
    std::string named() const;

    int seat_;
    std::string command_;
    Hooks hooks_;
    engine::mjai::SeatEvents events_;
    std::shared_ptr<ChildProgram> program_;
    std::deque<Question> owed_;
    bool failed_ = false;
    bool over_ = false;
};

}  // namespace quillor::server
