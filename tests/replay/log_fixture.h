/*
 * Builds replay logs as JSON text for replay tests and picks the events of one type out of a read
 * hand.
 */
#pragma once
// Hand-written logs: a hand is its 17 items, written as JSON text.

#include <string>
#include <vector>

#include "replay/log_reader.h"

namespace quillor::replay::testing {

struct SeatLists {
    std::string dealt;     // "[11,12,...]"
    std::string takes;     // "[45,\"c111213\"]"
    std::string discards;  // "[11,60]"
};

// Joins round, scores, dora and ura, then dealt, takes and discards for each seat in turn, then
// the result, into one JSON array, so four seats give 4 + 12 + 1 items; every argument must
// already be JSON text.
inline std::string handJson(const std::string& round, const std::string& scores,
                            const std::string& dora, const std::string& ura,
                            const std::vector<SeatLists>& seats, const std::string& result) {
    std::string text = "[" + round + "," + scores + "," + dora + "," + ura;
    for (const SeatLists& s : seats)
        text += "," + s.dealt + "," + s.takes + "," + s.discards;
    return text + "," + result + "]";
}

inline std::string logJson(const std::vector<std::string>& hands) {
    // Title, player names and rule are fixed; the hands are comma-joined inside the log array.
    std::string text = R"({"title":["test","2025/01/02 03:04"],"name":["A","B","C","D"],)"
                       R"("rule":{"disp":"東喰","aka":0},"log":[)";
    for (std::size_t i = 0; i < hands.size(); ++i)
        text += (i ? "," : "") + hands[i];
    return text + "]}";
}

inline const char* const kEvenScores = "[25000,25000,25000,25000]";

// The events of a hand of one kind, in order.
template <class T>
std::vector<T> eventsOf(const ReplayHand& hand) {
    // std::get_if skips events holding another alternative, and the rest keep their original
    // order.
    std::vector<T> found;
    for (const Event& e : hand.events)
        if (const auto* x = std::get_if<T>(&e)) found.push_back(*x);
    return found;
}

}  // namespace quillor::replay::testing
