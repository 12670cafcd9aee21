#pragma once
// Red fives for our bot at tables that play them (the mjai.app arena does; this server does
// not): the events are read with every red five as a plain five, since our bots give it no
// value of its own, and the seat's own red fives are kept track of, so that its answers name
// the very tiles it holds. A five it discards or calls with is a plain one while it has one.

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/engine/bots/view.h"

namespace quillor::engine::mjai {

class RedFives {
  public:
    // Turns every red five in `event` into a plain five, noting those that reach or leave the
    // seat's concealed hand and its pons.
    void read(nlohmann::json& event, int seat);
    // Names the red fives in the seat's answer, made from `view` (the state after the events).
    void dress(nlohmann::ordered_json& answer, const bots::BotView& view) const;

  private:
    static int suitOf(const std::string& name);  // 0-2 for a red five's name, else -1
    void leaveHand(const std::string& name);
    // "5m" or "5mr" for the next five of `plain`'s suit taken from a hand holding `copies`.
    std::string handFive(const std::string& plain, int copies, int& plainUsed) const;

    std::array<int, 3> held_{};  // red fives in the concealed hand, by suit
    std::map<std::string, std::vector<std::string>> pons_;  // own pons by plain tile: 3 names
    std::string lastTile_;  // the last drawn, discarded or added tile's name, as told
};

}  // namespace quillor::engine::mjai
