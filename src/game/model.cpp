/*
 * Keeps the table records in shape. It reads user ids, decides which seat is the player's own and
 * how seats map to screen positions, resets the records and the view between games, and moves
 * tiles between hands, melds and rivers. Hands are kept packed, with non-zero tiles sorted
 * ascending ahead of zeros, so the first free slot is easy to find and the analysis sees the tiles
 * in order. Bad seat arguments are ignored. mapSeats sets posSeat, which ownSeat and the helpers
 * built on it (initHandHidden, setMyWind, buildAfterDiscardHand) read.
 */
#include "game/model.h"

#include <algorithm>
#include <charconv>

#include "game/hand_facts.h"
#include "game/table_view.h"
#include "hand/call_options.h"
#include "shell/session.h"

namespace quillor {
namespace {

bool parseId(std::string_view text, int64_t& value) {
    // Spaces around the id are ignored: " 42 " parses as 42, while "42x" or an all-space text
    // fails.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool validSeat(int seat) {
    return seat >= 0 && seat < kSeats;
}

// Non-zero tiles ascending at the front, zeros behind.
template <std::size_t N>
void packAndSort(std::array<int16_t, N>& slots) {
    auto zeros =
        std::stable_partition(slots.begin(), slots.end(), [](int16_t t) { return t != 0; });
    std::sort(slots.begin(), zeros);
}

int16_t ownSeat(const GameRecords& game) {
    return game.posSeat[0];
}

}  // namespace

int32_t idNumber(const std::string& text) {
    int64_t value = 0;
    // An id that is not a number, or that lies outside the 32-bit range, gives 0.
    return parseId(text, value) && value >= INT32_MIN && value <= INT32_MAX
               ? static_cast<int32_t>(value)
               : 0;
}

int16_t seatOfUser(const GameRecords& game, int32_t userId) {
    for (int seat = 0; seat < kSeats; ++seat) {
        int64_t id = 0;
        // The seat number returned is 1-based, and 0 means the user holds no seat.
        if (parseId(game.userIdOf[seat], id) && id == userId) return static_cast<int16_t>(seat + 1);
    }
    return 0;
}

void mapSeats(GameRecords& game, const Session& session) {
    int64_t ownId = 0;
    int16_t seatNo =
        parseId(session.currentUser.userId, ownId) && ownId >= INT32_MIN && ownId <= INT32_MAX
            ? seatOfUser(game, static_cast<int32_t>(ownId))
            : 0;
    // A seated user sees every hand. Otherwise tableMode is set to 2 and the table is viewed from
    // seat 1.
    if (seatNo > 0) {
        game.mySeatNo = seatNo;
        game.handHidden.fill(0);
    } else {
        game.tableMode = 2;
        game.mySeatNo = 1;
    }
    for (int p = 0; p < kSeats; ++p)
        game.posSeat[p] = static_cast<int16_t>((game.mySeatNo - 1 + p) % kSeats);
    game.downUserId = idNumber(game.userIdOf[game.posSeat[0]]);
    game.rightUserId = idNumber(game.userIdOf[game.posSeat[1]]);
    game.topUserId = idNumber(game.userIdOf[game.posSeat[2]]);
    game.leftUserId = idNumber(game.userIdOf[game.posSeat[3]]);
}

void initHandHidden(GameRecords& game) {
    // Records in tableState 4 keep their hand visibility unchanged.
    if (game.tableState == 4) return;
    for (int seat = 0; seat < kSeats; ++seat)
        game.handHidden[seat] = seat == ownSeat(game) ? 0 : 1;
}

void setSeatWinds(GameRecords& game, int dealerSeat) {
    for (int seat = 0; seat < kSeats; ++seat)
        game.seatWind[seat] =
            static_cast<int16_t>(((seat - dealerSeat) % kSeats + kSeats) % kSeats + 1);
}

void setMyWind(GameRecords& game) {
    // myWind is zero-based, one less than the stored seat wind.
    game.myWind = static_cast<int16_t>(game.seatWind[ownSeat(game)] - 1);
}

void resetTableRecords(GameRecords& game) {
    game.blinkLastDiscard = false;
    game.callOptions.fill(false);
    game.hand = {};
    game.shownHand = {};
    game.reachPos.fill(0);
    game.myActions.clear();
    game.myActionCount = 0;
    game.myAnkanCount = 0;
    game.myMinkanCount = 0;
    game.river = {};
    game.riverCount.fill(0);
    game.meldCount.fill(0);
    game.chiCount.fill(0);
    game.ponCount.fill(0);
    game.kanCount.fill(0);
    game.meldFrom = {};
    game.meldKind = {};
    game.chiLow = {};
    game.chiTaken = {};
    game.ponTile = {};
    game.kanTile = {};
    game.scoreChange.fill(0);
    game.reachOn = false;
    game.inReach.fill(false);
    game.popupShowing = false;
    game.turn.tile = 0;
    game.turn.userId = 0;
    game.gameOverFlag = 0;
    game.wallDrawn = 0;
    // tableState 4 survives a reset, as it does in initHandHidden.
    if (game.tableState != 4) game.tableState = 0;
    game.nextCountdown = false;
    game.tableOptions[0] = 0;
    game.afterReachTiles.fill(0);
    game.afterReachCount = 0;
    game.chankanChance = false;
    game.resultPending = false;
    game.resultKind = 0;
    game.lastResultKind = 0;
    game.finalPending = false;
    game.kanDoraPending = false;
    game.actionPending = false;
    game.turnSeq = -1;
    game.leaverSeat = -1;
}

void resetTableView(TableView& view) {
    view.clearTable();
    view.hideNextOkLabels();
    view.hideAnnouncement();
    view.hideResultWindows();
    view.hideNextGameButton();
    view.hideOptionMenu();
    view.hideNextCountdown();
    view.hideResultTiles();
    view.setResultPlayerPlate("image/newImg/game/b_player.gif");
    view.clearLobbyChatInput();
    view.hideTimeLeft();
}

void resetTable(GameRecords& game, TableView& view) {
    resetTableRecords(game);
    resetTableView(view);
}

void sortHands(GameRecords& game) {
    for (auto& hand : game.hand)
        packAndSort(hand);
}

void removeFromHand(GameRecords& game, int seat, int16_t tile) {
    if (!validSeat(seat)) return;
    auto& hand = game.hand[seat];
    auto found = std::find(hand.begin(), hand.end(), tile);
    if (found != hand.end()) {
        // Only the first copy is removed; the later slots shift down and the last one becomes 0.
        std::move(found + 1, hand.end(), found);
        hand.back() = 0;
    }
    // When the tile is absent, the hand is only repacked.
    std::stable_partition(hand.begin(), hand.end(), [](int16_t t) { return t != 0; });
}

void addToHand(GameRecords& game, int seat, int16_t tile) {
    if (!validSeat(seat)) return;
    auto& hand = game.hand[seat];
    packAndSort(hand);
    auto firstFree = std::find(hand.begin(), hand.end(), 0);
    // A hand with no free slot drops the tile.
    if (firstFree == hand.end()) return;
    *firstFree = tile;
    packAndSort(hand);
}

void takeDrawIntoHand(GameRecords& game) {
    const int seat = game.turn.seat;
    // The first copy of turn.tile in the hand is replaced by the drawn tile; when the two are
    // equal there is nothing to swap.
    if (!validSeat(seat) || game.turn.drawTile == game.turn.tile) return;
    auto& hand = game.hand[seat];
    auto found = std::find(hand.begin(), hand.end(), game.turn.tile);
    if (found != hand.end()) *found = game.turn.drawTile;
    packAndSort(hand);
}

void buildAfterDiscardHand(GameRecords& game, int k) {
    auto result = game.hand[ownSeat(game)];
    // Slot k takes the tile in play when the own seat has the turn, and is emptied otherwise.
    // Tenpai is then worked out on the hand that results.
    if (k >= 0 && k < kHandSlots) result[k] = game.turn.seat == ownSeat(game) ? game.turn.tile : 0;
    packAndSort(result);
    game.afterDiscardHand = result;
    storeTenpai(game, updateTenpai(PaiList(result.begin(), result.end())));
}

void promotePonToKan(GameRecords& game, int seat, int16_t tile) {
    if (!validSeat(seat) || game.kanCount[seat] >= kMeldSlots) return;
    auto& pons = game.ponTile[seat];
    auto& ponFrom = game.meldFrom[seat][kFromPon];
    int16_t source = static_cast<int16_t>(seat);
    // ponIndex equals ponCount when the tile is not among the seat's pons.
    const int ponIndex = static_cast<int>(
        std::find(pons.begin(), pons.begin() + game.ponCount[seat], tile) - pons.begin());
    if (ponIndex < game.ponCount[seat]) {
        source = ponFrom[ponIndex];
        // The pon and the seat it came from are removed together, so ponTile and
        // meldFrom[kFromPon] stay aligned.
        std::move(pons.begin() + ponIndex + 1, pons.end(), pons.begin() + ponIndex);
        std::move(ponFrom.begin() + ponIndex + 1, ponFrom.end(), ponFrom.begin() + ponIndex);
        pons.back() = 0;
        ponFrom.back() = 0;
        --game.ponCount[seat];

        // The pon's place in the call order is the ponIndex-th kind-2 entry of meldKind.
        auto& kinds = game.meldKind[seat];
        const int count = game.meldCount[seat];
        int seen = -1;
        for (int m = 0; m < count; ++m) {
            // The matching pon entry is removed and the entries after it shift down. For example,
            // {chi, pon, pon} with ponIndex 0 becomes {chi, pon, kakan}, so the kan moves to the
            // end of the call order.
            if (kinds[m] == kMeldPon && ++seen == ponIndex) {
                std::move(kinds.begin() + m + 1, kinds.begin() + count, kinds.begin() + m);
                kinds[count - 1] = kMeldKakan;
                break;
            }
        }
    } else if (game.meldCount[seat] < kMeldSlots) {
        // No pon to extend: keep the lists consistent by recording the kan as a new meld.
        game.meldKind[seat][game.meldCount[seat]++] = kMeldKakan;
    } else {
        return;
    }
    // The kan keeps the seat the pon came from; without a pon, the source is the seat itself.
    const int k = game.kanCount[seat]++;
    game.kanTile[seat][k] = tile;
    game.meldFrom[seat][kFromKan][k] = source;
}

void claimLastDiscard(GameRecords& game, int seat) {
    if (!validSeat(seat)) return;
    const int count = game.riverCount[seat];
    // Adding kClaimedMark flags the river's last tile as claimed, and tilesSeen skips tiles
    // flagged this way.
    if (count > 0 && count <= kRiverSlots) game.river[seat][count - 1] += kClaimedMark;
}

std::string remainingWallText(int wallDrawn) {
    constexpr int kLiveWall = 70;
    // Counts down from 70 and never shows less than 0: 25 drawn shows 45, and 80 drawn shows 0.
    return "残り" + std::to_string(wallDrawn > kLiveWall ? 0 : kLiveWall - wallDrawn) + "枚";
}

bool isRejectedHead(std::string_view rejectHead, int32_t head) {
    // The image data update writes the numbers without leading zeros (";7"); older lists hold the
    // two-digit form (";07"). Either names the character.
    while (!rejectHead.empty()) {
        // Entries are split on ';', and each must parse whole as a decimal number. Empty or
        // non-numeric entries never match.
        const auto sep = rejectHead.find(';');
        const std::string_view entry = rejectHead.substr(0, sep);
        int32_t number = 0;
        const auto [end, error] =
            std::from_chars(entry.data(), entry.data() + entry.size(), number);
        if (!entry.empty() && error == std::errc() && end == entry.data() + entry.size() &&
            number == head)
            return true;
        if (sep == std::string_view::npos) break;
        rejectHead.remove_prefix(sep + 1);
    }
    return false;
}

int32_t normaliseHead(int32_t head, int characterCount, std::string_view rejectHead) {
    constexpr int32_t kUnknownHead = 25;
    // With fewer than three characters, every head maps to 0.
    if (characterCount < 3) return 0;
    // A negative number has no picture either.
    if (head < 0 || head >= characterCount || isRejectedHead(rejectHead, head)) return kUnknownHead;
    return head;
}

}  // namespace quillor
