#pragma once
// What the table says, as texts: the game as it moves, and the table read on demand. The texts are
// Japanese written in kana and digits, as players say them ("サンマン", "ウーピン", "トン"), so
// every speech engine and screen reader speaks them the same (espeak-ng's Japanese voice reads kana
// only). Headless: the window and the speech engine only deliver these texts.

#include <cstdint>
#include <string>
#include <vector>

#include "game/hand_helper.h"
#include "game/records.h"

namespace quillor {

enum class Wording : int8_t { Short, Full };

// One thing to say, in both wordings; empty when there is nothing to say.
struct Narration {
    std::string shortText;
    std::string fullText;
    const std::string& in(Wording wording) const {
        return wording == Wording::Short ? shortText : fullText;
    }
    bool empty() const { return shortText.empty() && fullText.empty(); }
    bool operator==(const Narration&) const = default;
};

// What a reading key asks for.
enum class TableReading : int8_t {
    Hand,     // the own hand with the drawn tile, and the own melds
    Seat0,    // river and melds of the player at the bottom (the own seat) ...
    Seat1,    // ... on the right
    Seat2,    // ... opposite
    Seat3,    // ... on the left
    Scores,   // scores and seat winds
    Dora,     // dora indicators
    Wall,     // tiles left in the wall
    Turn,     // whose turn it is
    Actions,  // what the own player may do now
    Waits,    // the hand helper's waits with the tiles left
};

// The countdowns that end something for the player: the next hand starts by itself, the final
// standings give way to the lobby.
enum class Countdown : int8_t { NextHand, Lobby };

// The spoken name of a tile ("サンマン"); a red five gets "アカ" before it. A claimed river tile
// (tile + 100) is named as its tile. Empty for anything that is not a tile.
std::string tileSpeech(int tile, bool red = false);
// Tiles separated by spaces.
std::string tilesSpeech(const std::vector<int>& tiles);

// The action buttons the narrator names: 1 chi, 2 pon, 3 kan, 4 win (tsumo on the own turn, ron
// otherwise), 5 riichi, 6 pass, 0 OK, and 1 in the result state: the next hand.
struct OfferedActions {
    std::vector<int> buttons;  // in the order they stand
    bool ownTurn = false;      // button 4 is tsumo
    bool resultState = false;  // button 1 is the next hand
};

class TableNarrator {
  public:
    explicit TableNarrator(const GameRecords& game) : game_(game) {}

    // The game as it moves, from the records after the table has taken each message.
    Narration handStart() const;
    Narration ownDraw() const;
    Narration discard(int seat, bool riichi) const;
    Narration call(int seat, int kind, int fromSeat) const;
    Narration kan(int seat, int kind, bool newDora) const;
    Narration offered(const OfferedActions& actions) const;
    Narration timeRunningOut(int secondsLeft) const;
    Narration result() const;
    // The final standings, and when the table gives way to the lobby.
    Narration standings(int secondsToLobby) const;
    Narration countdown(Countdown which, int secondsLeft) const;

    // A player's panel as one text: place, wind, name, score, riichi, the last change and, once
    // the game is over, the rank and the rating change.
    std::string panel(int seat) const;

    // On demand. `waits` is the hand helper's picture for the cursor's slot, or null when the
    // helper is off; `actions` what the buttons offer now.
    Narration reading(TableReading what, const OfferedActions& actions,
                      const HelperWaits* waits) const;

    // The player at a seat as the own player sees it: "ジブン", "シモチャ", "トイメン",
    // "カミチャ"; a watcher hears the seat's wind instead.
    std::string who(int seat) const;
    std::string seatWind(int seat) const;

  private:
    Narration river(int position) const;
    std::string meldsOf(int seat, bool full) const;
    std::string riverOf(int seat, bool full) const;
    Narration hand() const;
    Narration scores() const;
    Narration dora() const;
    Narration wall() const;
    Narration turn() const;
    Narration waitsText(const HelperWaits* waits) const;
    int wallLeft() const;

    const GameRecords& game_;
};

}  // namespace quillor
