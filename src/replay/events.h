#pragma once
// The game messages a log is made of and turned back into: the same facts the server's game
// messages carry, by seat. The client's recorder makes them from the decoded messages, the server
// from its own state, and the reader from a log file; the replay hands them to the table.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quillor::replay {

struct LogPlayer {
    int32_t userId = 0;
    std::string name;
    int16_t rating = 0;
    int32_t head = 0;
};

// GameStart: a new hand is dealt.
struct Deal {
    int16_t table = 0;
    int roundWind = 0;  // 0 East, 1 South
    int dealer = 0;
    int honba = 0;
    int sticks = 0;  // riichi sticks on the table; GameStart does not tell them
    int doraIndicator = 0;
    int uraIndicator = 0;
    int firstDraw = 0;  // the dealer's fourteenth tile; 0 when it follows as a Draw
    std::array<LogPlayer, 4> players;
    std::array<int32_t, 4> scores{};
    std::array<std::array<int16_t, 13>, 4> hands{};
};

// A tile from the wall, or a kan's replacement tile when it is not part of the Kan.
struct Draw {
    int seat = 0;
    int tile = 0;
    int wallDrawn = 0;
};

struct Discard {
    int seat = 0;
    int tile = 0;
    bool riichi = false;
    int riverPos = 0;  // 1-based place of the tile in the seat's river
};

// Chi (kind 1, tile = the lowest of the run) or pon (kind 2) of the last discard.
struct Call {
    int seat = 0;
    int kind = 0;
    int tile = 0;
};

// Kind 3 concealed, 4 open (of the last discard), 5 added to a pon.
struct Kan {
    int seat = 0;
    int kind = 0;
    int tile = 0;
    int replacement = 0;  // 0 when it follows as a Draw, or never comes (a robbed kan)
    int newDora = 0;      // indicator turned by this kan, 0 = none
    int newUra = 0;
};

// The end of a hand, as RoundResultNotice tells it.
struct Result {
    int kind = 0;  // 0 ron, 1 tsumo, 2/5/6 chombo, 3 drawn, 4/9 four kans, 7 four riichi, 8 winds
    int seat = 0;  // winner or offender; the dealer for a drawn hand
    int roundWind = 0;
    int winnerWind = 0;
    int winTile = 0;
    std::vector<int16_t> dora;  // the first indicator, then one per kan
    std::vector<int16_t> ura;
    bool gameOver = false;
    std::vector<int16_t> yakuList;  // yaku, dora (100 + n), and the limit label last
    int han = 0;
    int fu = 0;
    int yakumanCount = 1;  // yakuman paid; several only where the server's rules add them up
    std::array<int16_t, 4> rateChange{};
    std::array<int16_t, 4> ratePt{};
    std::array<int32_t, 4> scoreChange{};
    std::array<int32_t, 4> score{};
};

// PointsNotice: the game is over.
struct GameEnd {
    std::array<int16_t, 4> rateChange{};
    std::array<int16_t, 4> ratePt{};
    int leaverSeat = -1;
};

using Event = std::variant<Deal, Draw, Discard, Call, Kan, Result, GameEnd>;

}  // namespace quillor::replay
