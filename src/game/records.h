#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillor {

// Seats are the server's absolute seat indexes 0..3; positions are screen places 0 Down (own
// player), 1 Right, 2 Top, 3 Left. Per-seat tables are indexed [seat][slot].
constexpr int kSeats = 4;
constexpr int kHandSlots = 13;
// More than any hand can produce: a river is never full.
constexpr int kRiverSlots = 40;
constexpr int kMeldSlots = 4;
constexpr int kAfterReachSlots = 76;

// A river tile taken by another player's call keeps its place with this added.
constexpr int16_t kClaimedMark = 100;

template <typename T, std::size_t N>
using PerSeat = std::array<std::array<T, N>, kSeats>;

// The record of the current turn.
struct TurnInfo {
    int16_t tile = 0;  // the tile in play: just drawn, just discarded, or claimed
    int16_t drawTile =
        0;  // held apart from the hand until the discard; 0 when the turn began with a call
    int32_t userId = 0;
    int16_t seat = 0;
    int16_t sendTile = 0;  // named by the next outgoing discard, chi or kan
};

// The fields of the last game message that the handlers read.
struct GameEvent {
    int16_t tile = 0;  // for a chi, the lowest tile of the run
    int32_t userId = 0;
    int16_t reachFlag = 0;   // river position of the riichi declaration tile, 0 = none
    int16_t newDora = 0;     // indicators revealed by a kan
    int16_t newUraDora = 0;  // non-zero: an indicator was revealed
    int16_t kanDraw = 0;     // replacement tile after a kan, 0 = none
    int16_t eventKind = 0;   // kan kind 3, 4, 5; 24 or 25 for those notices
    int16_t handShown = 0;   // face-down flag of a watch-setting notice
};

// Kinds of meldKind and the per-kind columns of meldFrom.
enum MeldKind : int16_t {
    kMeldChi = 1,
    kMeldPon = 2,
    kMeldAnkan = 3,
    kMeldMinkan = 4,
    kMeldKakan = 5
};
enum MeldColumn : int { kFromChi = 0, kFromPon = 1, kFromKan = 2 };

// The one model of the table the user sits at or watches.
struct GameRecords {
    // Seats and positions.
    int16_t mySeatNo = 1;  // 1..4
    std::array<int16_t, 4> posSeat{0, 1, 2, 3};
    int32_t downUserId = 0;
    int32_t rightUserId = 0;
    int32_t topUserId = 0;
    int32_t leftUserId = 0;
    std::array<int16_t, kSeats> seatWind{};  // 1 East .. 4 North
    int16_t myWind = 0;                      // 0 East .. 3 North
    int16_t dealerSeat = 0;
    std::array<int16_t, kSeats> seatWindNo{};  // as a snapshot sends it: 0 East
    int16_t tableMode = 1;                     // 1 seated player, 2 watcher
    int16_t watchSeat = 0;                     // the seat a watcher sees at the bottom

    // Players, by seat.
    std::array<std::string, kSeats> userIdOf;  // decimal text
    std::array<std::string, kSeats> userNameOf;
    std::array<int16_t, kSeats> ratePt{};
    std::array<int16_t, kSeats> rateChange{};
    std::array<int32_t, kSeats> headNo{};
    std::array<int32_t, kSeats> score{25000, 25000, 25000, 25000};
    std::array<int32_t, kSeats> scoreChange{};  // 1000000 stands for a change of zero

    // Hands, rivers and riichi, by seat.
    PerSeat<int16_t, kHandSlots> hand{};  // ascending, packed, 0 in unused slots
    PerSeat<int16_t, kHandSlots> shownHand{};
    std::array<int16_t, kSeats> handHidden{};  // 1 face down
    std::array<int16_t, kSeats> watchHandHidden{};
    PerSeat<int16_t, kRiverSlots> river{};
    std::array<int16_t, kSeats> riverCount{};
    std::array<int16_t, kSeats> reachPos{};  // 1-based river position of the declaration, 0 = none
    std::array<bool, kSeats> inReach{};

    // Melds, by seat.
    std::array<int16_t, kSeats> meldCount{};
    PerSeat<int16_t, kMeldSlots> meldKind{};  // in call order
    std::array<int16_t, kSeats> chiCount{};
    PerSeat<int16_t, kMeldSlots> chiLow{};
    PerSeat<int16_t, kMeldSlots> chiTaken{};
    std::array<int16_t, kSeats> ponCount{};
    PerSeat<int16_t, kMeldSlots> ponTile{};
    std::array<int16_t, kSeats> kanCount{};
    PerSeat<int16_t, kMeldSlots> kanTile{};
    // meldFrom[seat][column][index]: seat the claimed tile came from.
    std::array<std::array<std::array<int16_t, kMeldSlots>, 3>, kSeats> meldFrom{};
    int16_t myAnkanCount = 0;
    int16_t myMinkanCount = 0;

    // Dora and the counters of the hand.
    int16_t doraCount = 1;
    std::vector<int16_t> doraInd = std::vector<int16_t>(1);
    std::vector<int16_t> uraInd = std::vector<int16_t>(1);
    bool kanDoraPending = false;
    int16_t honba = 0;
    int16_t reachSticks = 0;
    int16_t wallDrawn = 0;
    int16_t handNo = 0;
    int16_t roundWind = 0;  // 0 East, 1 South
    int16_t tableNo = 0;
    int16_t firstDrawTile = 0;
    int16_t turnSeq = -1;

    TurnInfo turn;
    GameEvent gameEvent;

    // Table and hand states.
    int16_t tableState = 0;  // 0 idle, 1 playing, 2 result on screen, 4 watching
    int16_t resultKind = 0;
    int16_t lastResultKind = 0;
    int16_t gameOverFlag = 0;
    int16_t leaverSeat = -1;

    // The official result of the last hand, and the own win as valued before it is reported.
    int16_t yakuCount = 0;
    std::vector<int16_t> yakuList;
    std::vector<int16_t> ownYakuList;
    int16_t resultHan = 0;
    int16_t resultFu = 0;

    // The own player and the screen.
    bool actionPending = false;
    bool mustDiscard = false;
    bool holdsDraw = false;
    bool chiSelecting = false;
    int16_t chiChoice = 0;
    bool kanSelecting = false;
    int16_t kanOptionCount = 0;
    int16_t callButtonCount = 0;
    bool reachOn = false;
    bool ippatsuChance = false;
    bool chankanChance = false;
    std::vector<int16_t> myActions;  // 7 discard, 5 riichi discard, 1 chi, 2 pon, 3 kan, 4 win
    int16_t myActionCount = 0;
    std::array<int16_t, kAfterReachSlots> afterReachTiles{};
    int16_t afterReachCount = 0;
    bool popupShowing = false;
    bool resultPending = false;
    bool nextCountdown = false;
    bool finalPending = false;
    bool blinkLastDiscard = false;
    int16_t actionTicks = 0;
    bool tableCallsAllowed = true;
    int16_t watcherChatBanned = 0;  // 1 = watchers may not chat
    int16_t bgmTune = 0;            // 0 normal, 1 riichi, 2 silence
    std::array<int16_t, 4> tableOptions{};
    int16_t nakiOff = 0;
    int16_t watchOff = 1;  // the start value; leaving a table sets it to 0

    // Filled by the hand analysis.
    std::array<bool, 7> callOptions{};  // by button: 0 chi, 1 pon, 2 kan, 3 win
    std::array<int16_t, 3> chiOptions{};
    std::array<std::array<int16_t, 2>, 3> chiPair{};  // [variant][own tile]
    std::array<int16_t, 4> kanOptions{};              // concealed t, open t + 100, added t + 200
    int16_t tenpaiFlag = 0;
    std::array<int16_t, kHandSlots> tenpaiWaits{};
    std::array<int16_t, kHandSlots> afterDiscardHand{};
};

}  // namespace quillor
