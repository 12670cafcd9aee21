#pragma once
// The game messages the server sends, laid out with the shared field writer.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/message_types.h"

namespace quillor::engine {

using Frame = std::vector<uint8_t>;

struct SeatHeader {
    int32_t userId = 0;
    std::string nickname;
    int16_t rating = 0;
    int32_t head = 0;
    int32_t score = 0;
};

struct GameStartFields {
    int16_t table = 0;
    int honba = 0;
    int dora = 0;
    int ura = 0;
    int dealer = 0;
    int firstDrawTile = 0;
    std::array<SeatHeader, 4> seats;
    std::array<std::array<int, 13>, 4> hands{};
};
Frame gameStartFrame(const GameStartFields& f);

Frame discardNoticeFrame(int32_t userId, int16_t table, int tile, int riichiPos, int serial);
// Chi (the lowest tile of the run) and pon.
Frame callNoticeFrame(uint8_t type, int32_t userId, int16_t table, int tile, int serial);
Frame kanNoticeFrame(uint8_t type, int32_t userId, int16_t table, int tile, int kanDraw,
                     int newDora, int newUra, int serial);
Frame drawNoticeFrame(int32_t userId, int16_t table, int tile, int wallDrawn, int serial);
Frame nextGameNoticeFrame(int32_t userId, int16_t table);
Frame watchSettingNoticeFrame(int32_t userId, int16_t table, int faceDown);
Frame nakiSettingNoticeFrame(int32_t userId, int16_t table, int setting);

struct RoundResultFields {
    int32_t userId = 0;  // winner or offender; the dealer for a drawn hand
    int16_t table = 0;
    int serial = 0;
    int roundWind = 0;
    int winnerWind = 0;
    int resultKind = 0;
    std::vector<int> doraInd;  // first indicator, then one per kan
    std::vector<int> uraInd;
    int winTile = 0;
    int gameOver = 0;
    std::vector<int> yakuList;
    int han = 0;
    int fu = 0;
    std::array<int16_t, 4> rateChange{};
    std::array<int16_t, 4> ratePt{};
    std::array<int32_t, 4> scoreChange{};
    std::array<int32_t, 4> score{};
};
Frame roundResultFrame(const RoundResultFields& f);

Frame pointsNoticeFrame(int16_t table, const std::array<int16_t, 4>& rateChange,
                        const std::array<int16_t, 4>& ratePt, int leaverSeat);

struct SnapshotMeld {
    int kind = 0;  // 1 chi, 2 pon, 3 concealed kan, 4 open kan, 5 added kan
    int tile = 0;
    int third = 0;  // chi: the claimed tile; otherwise the seat it came from
};
struct SnapshotSeat {
    SeatHeader header;
    int faceDown = 0;
    int riichiPos = 0;
    int seatWind = 0;            // 0 East
    std::vector<int> river;      // plain tiles
    std::vector<int> claimedAt;  // 1-based river positions taken by calls
    std::vector<SnapshotMeld> melds;
    std::vector<int> hand;
};
struct SnapshotFields {
    int16_t table = 0;
    int honba = 0;
    int sticks = 0;
    int roundWind = 0;
    std::vector<int> doraInd;  // first indicator, then one per kan
    int32_t actingUser = 0;
    int heldTile = 0;
    int wallDrawn = 0;
    int chatSetting = 0;
    std::array<SnapshotSeat, 4> seats;
};
Frame tableSnapshotFrame(const SnapshotFields& f);

}  // namespace quillor::engine
