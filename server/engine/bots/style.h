#pragma once
// The knobs of the bot's judgement. Each strength is one setting of them; the league benchmark
// can change any of them by name to measure a change before it is made the default.

#include <array>
#include <string>
#include <string_view>

namespace quillor::engine::bots {

struct Style {
    // Offense.
    double winPerWait = 2.0;     // win chance per turn per unseen wait copy, over all unseen
    double hazard = 0.025;       // chance per turn that another seat ends the hand
    double riichiHazard = 0.07;  // more per opponent in riichi
    double typicalWaits = 6.5;   // unseen copies of the wait a hand far from tenpai will get
    // Unseen copies a hand 1, 2, 3, 4+ steps from tenpai typically accepts (index = steps).
    std::array<double, 5> typicalAccepts = {0, 20, 34, 48, 60};
    double laterScale = 1.5;  // multiplies typicalAccepts
    double uraFactor = 1.2;   // what ura dora and ippatsu add to a riichi far from tenpai
    double uraHan = 0.45;     // chance a riichi win gets a han more from ura dora or ippatsu
    double riichiHan = 1.0;
    double riichiWin = 0.9;      // riichi's win chance against dama's: the table plays safe
    double handEnds = 0.09;      // chance per turn that some seat wins (for the wall running out)
    double tenpaiAtDraw = 1500;  // what waiting at an exhaustive draw gains against not waiting
    double damaBias = 1.0;       // riichi when its value times this beats dama's
    double routeWeight = 1.0;    // weight of the han of yaku not yet made
    // ... unless the hands nearer a win are worth less than this fraction of it (no yaku, no
    // wait left): then it counts in full.
    double deadHand = 3;
    double stepBack = 0.05;    // weight of a discard that moves the hand away from tenpai
    double callAdvance = 0.6;  // how much faster an open hand that can call goes, per accept
    // Defense.
    double danger = 0.65;     // weight of the expected loss of a discard
    double futureBase = 2.0;  // discards still to make after this one when pushing, at tenpai
    double futureStep = 1.5;  // ... and per step from tenpai
    int alwaysPushBelow = 0;  // never fold a hand this close to tenpai (0: judge every hand)
    int foldLook = 4;         // discards counted ahead when folding
    double foldLater = 0.6;   // weight of the discards after the next when folding
    // Calls.
    double callMargin = 1.0;  // a call must beat the closed hand by this factor
    double callMinGain = 0;   // ... and by these points
    bool chi = true;
    bool kans = true;
    // Far from tenpai, weigh speed alone, as if every hand were worth the same.
    bool speedOnly = false;
    bool lookAhead = false;     // one step from tenpai, count the waits each draw would give
    bool placement = true;      // judge outcomes by the places they likely gain, not by points
    double placeValue = 13000;  // points a place is worth
    double swing = 7000;        // how far two seats' scores move apart in a hand, typically
    bool readWaits = true;      // false: only genbutsu counts as safe

    // Sets a knob by name ("danger=1.3"); false for an unknown name or value.
    bool set(std::string_view name, double value);
};

// Strength 3, or below it the solid play of strength 2.
Style styleFor(int strength);

}  // namespace quillor::engine::bots
