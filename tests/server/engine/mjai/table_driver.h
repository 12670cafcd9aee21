#pragma once
// What the mjai tests share: a sink that hands the table's events to one SeatEvents per seat
// and records the play, and the loop that runs a table by its own clock.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/engine/mjai/seat_events.h"
#include "server/engine/table_game.h"

namespace quillor::engine::mjai::testing {

// Tells the seats' event streams what happens and keeps the play as text, one line an event.
class PlaySink : public TableSink {
  public:
    std::array<std::unique_ptr<SeatEvents>, 4> seats;
    std::vector<std::string> play;
    std::vector<std::string> debugLines;

    void deliver(int32_t, bool, const Frame&) override {}
    void dealt(const DealtHand& d) override {
        std::string text =
            "deal " + std::to_string(d.dealer) + " dora " + std::to_string(d.doraIndicator);
        for (const auto& h : d.hands)
            for (int t : h)
                text += " " + std::to_string(t);
        play.push_back(text);
        each([&](SeatEvents& s) { s.dealt(d); });
    }
    void drew(int16_t, int seat, int tile) override {
        play.push_back("draw " + std::to_string(seat) + " " + std::to_string(tile));
        each([&](SeatEvents& s) { s.drew(seat, tile); });
    }
    void discarded(int16_t, int seat, int tile, bool riichi, int) override {
        play.push_back("discard " + std::to_string(seat) + " " + std::to_string(tile) +
                       (riichi ? " riichi" : ""));
        each([&](SeatEvents& s) { s.discarded(seat, tile, riichi); });
    }
    void called(const CallMade& c) override {
        play.push_back("call " + std::to_string(c.seat) + " " +
                       std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.tile));
        each([&](SeatEvents& s) { s.called(c); });
    }
    void handOver(const HandOutcome& o) override {
        std::string text = "result " + std::to_string(o.resultKind) + " " + std::to_string(o.seat);
        for (int32_t v : o.score)
            text += " " + std::to_string(v);
        play.push_back(text);
        each([&](SeatEvents& s) { s.handOver(o); });
    }
    void gameOver(const GameOutcome& g) override {
        play.push_back("end");
        each([&](SeatEvents& s) { s.gameOver(g); });
    }
    void debug(const std::string& text) override { debugLines.push_back(text); }

  private:
    void each(const std::function<void(SeatEvents&)>& f) {
        for (auto& s : seats)
            if (s) f(*s);
    }
};

inline std::array<SeatPlayer, 4> botPlayers() {
    std::array<SeatPlayer, 4> p;
    for (int s = 0; s < 4; ++s)
        p[static_cast<std::size_t>(s)] = {s + 1, "bot" + std::to_string(s + 1), 0, 1500, true};
    return p;
}

}  // namespace quillor::engine::mjai::testing
