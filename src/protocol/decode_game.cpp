/*
 * Decodes the game notices into the client's game records and then calls the matching game
 * handler. Most notices start with a head (acting user id and table number), followed by
 * fixed-width bytes read in order, with unused bytes skipped. GameStart and TableSnapshot first
 * reset the table records and call onResetTable, then fill every seat through readPlayer. Counted
 * lists are checked against their record capacity through countByte before any entry is written,
 * so a count that is too large faults before the index goes out of range.
 */
#include <string>

#include "game/model.h"
#include "protocol/decode.h"
#include "protocol/decode_fields.h"
#include "shell/client.h"

namespace quillor {

using decode::narrow16;
using decode::seatByte;
using decode::trimSpaces;

namespace {

// The acting user's id and the table number, in front of most game messages.
void readHead(MessageReader& in, GameRecords& game) {
    // Only the user id is kept; the 16-bit table number after it is read and dropped, so the
    // reader moves past it.
    game.gameEvent.userId = in.readInt32();
    in.readInt16();
}

// Reads and discards `count` bytes; it still faults when fewer remain, so a short payload is
// caught here too.
void skip(MessageReader& in, std::size_t count) {
    in.readField(count);
}

// The fields GameStart and TableSnapshot share for each seat.
void readPlayer(MessageReader& in, Client& client, int seat) {
    // Fields are read in a fixed order: id (stored as decimal text), a 16-byte name trimmed of
    // spaces, rate, head and score.
    GameRecords& game = client.game;
    game.userIdOf[seat] = std::to_string(in.readInt32());
    game.userNameOf[seat] = trimSpaces(in.readText(16));
    game.ratePt[seat] = in.readInt16();
    // The raw head value is passed through normaliseHead together with the session's character
    // count and reject setting before it is stored.
    game.headNo[seat] =
        normaliseHead(in.readInt32(), client.session.characterCount, client.session.rejectHead);
    game.score[seat] = in.readInt32();
}

// A count byte for a list the records can hold only `capacity` entries of.
uint8_t countByte(MessageReader& in, int capacity) {
    // A count equal to `capacity` is accepted; for example, with a capacity of 4, a count of 4
    // passes and 5 throws.
    const uint8_t count = in.readByte();
    if (count > capacity) throw DecodeFault("list longer than its record");
    return count;
}

void readSnapshotMelds(MessageReader& in, GameRecords& game, int seat) {
    // Each meld is three bytes (kind, tile, third). For a chi the third byte is stored as given;
    // for pon and kan it must name a seat from 0 to 3.
    const uint8_t count = countByte(in, kMeldSlots);
    game.meldCount[seat] = count;
    for (int m = 0; m < count; ++m) {
        const uint8_t kind = in.readByte();
        const uint8_t tile = in.readByte();
        const uint8_t third = in.readByte();
        game.meldKind[seat][m] = kind;
        if (kind == kMeldChi) {
            // Each kind has its own running counter per seat, which works as the next free slot in
            // that kind's arrays; the counter starts from whatever value resetTableRecords leaves.
            const int i = game.chiCount[seat]++;
            game.chiLow[seat][i] = tile;
            game.chiTaken[seat][i] = third;
            game.meldFrom[seat][kFromChi][i] = third;
        } else if (kind == kMeldPon || (kind >= kMeldAnkan && kind <= kMeldKakan)) {
            if (third > 3) throw DecodeFault("seat out of range");
            if (kind == kMeldPon) {
                const int i = game.ponCount[seat]++;
                game.ponTile[seat][i] = tile;
                game.meldFrom[seat][kFromPon][i] = third;
            } else {
                const int i = game.kanCount[seat]++;
                game.kanTile[seat][i] = tile;
                game.meldFrom[seat][kFromKan][i] = third;
            }
        }
    }
}

}  // namespace

// Layout after the head: tile, one skipped byte, reach flag, one skipped byte, turn sequence, then
// one byte plus a full hand's worth of slots that are skipped.
void decodeDiscardNotice(Client& client, GameHandlers& handlers, MessageReader& in) {
    GameRecords& game = client.game;
    readHead(in, game);
    game.gameEvent.tile = in.readByte();
    skip(in, 1);
    game.gameEvent.reachFlag = in.readByte();
    skip(in, 1);
    game.turnSeq = in.readByte();
    // The trailing hand bytes are read but not stored, so the payload must still be long enough to
    // hold them.
    skip(in, 1 + kHandSlots);
    handlers.onDiscard();
}

void decodeCallNotice(Client& client, GameHandlers& handlers, MessageReader& in, uint8_t type) {
    GameRecords& game = client.game;
    readHead(in, game);
    game.gameEvent.tile = in.readByte();
    game.turnSeq = in.readByte();
    // Chi and pon share a layout; only the handler called differs.
    if (type == kChiNotice)
        handlers.onChi();
    else
        handlers.onPon();
}

void decodeKanNotice(Client& client, GameHandlers& handlers, MessageReader& in, uint8_t type) {
    GameRecords& game = client.game;
    readHead(in, game);
    game.gameEvent.tile = in.readByte();
    game.gameEvent.kanDraw = in.readByte();
    game.gameEvent.newDora = in.readByte();
    game.gameEvent.newUraDora = in.readByte();
    game.turnSeq = in.readByte();
    // The event kind is derived from the message type, so each of the three kan notice types gets
    // its own kind.
    game.gameEvent.eventKind = static_cast<int16_t>(type - 17);
    handlers.onKan();
}

void decodeRoundResultNotice(Client& client, GameHandlers& handlers, MessageReader& in) {
    GameRecords& game = client.game;
    readHead(in, game);
    game.turnSeq = in.readByte();
    game.roundWind = in.readByte();
    game.myWind = in.readByte();
    game.resultKind = in.readByte();

    // Indicator lists are stored with the final byte at index 0 and the preceding ones at
    // 1..count. For example, count 2 and bytes a, b, c give doraInd = [c, a, b].
    const uint8_t doraCount = in.readByte();
    game.doraInd.assign(doraCount + 1, 0);
    for (int i = 1; i <= doraCount; ++i)
        game.doraInd[i] = in.readByte();
    game.doraInd[0] = in.readByte();

    // The ura list has the same layout as the dora list, with its own count.
    const uint8_t uraCount = in.readByte();
    game.uraInd.assign(uraCount + 1, 0);
    for (int i = 1; i <= uraCount; ++i)
        game.uraInd[i] = in.readByte();
    game.uraInd[0] = in.readByte();

    game.turn.tile = in.readByte();
    game.gameOverFlag = in.readByte();
    // The yaku list holds exactly yakuCount entries; the count is also stored separately.
    const uint8_t yakuCount = in.readByte();
    game.yakuCount = yakuCount;
    game.yakuList.assign(yakuCount, 0);
    for (int i = 0; i < yakuCount; ++i)
        game.yakuList[i] = in.readByte();
    game.resultHan = in.readByte();
    game.resultFu = in.readByte();
    // Each per-seat block is read for seats 0..3 before the next block starts: all rate changes,
    // then all rates, then a score change and score pair per seat.
    for (int seat = 0; seat < kSeats; ++seat)
        game.rateChange[seat] = in.readInt16();
    for (int seat = 0; seat < kSeats; ++seat)
        game.ratePt[seat] = in.readInt16();
    for (int seat = 0; seat < kSeats; ++seat) {
        game.scoreChange[seat] = in.readInt32();
        game.score[seat] = in.readInt32();
    }
    handlers.onRoundResult();
}

// Notices 24-28 and 64: a head and at most a few bytes.
void decodeTableNotice(Client& client, GameHandlers& handlers, MessageReader& in, uint8_t type) {
    GameRecords& game = client.game;
    readHead(in, game);
    switch (type) {
        case kNextGameNotice:
            game.gameEvent.eventKind = kNextGameNotice;
            handlers.onNextGameNotice();
            break;
        case kChatSettingNotice:
            game.watcherChatBanned = in.readByte();
            game.gameEvent.eventKind = kChatSettingNotice;
            break;
        case kWatchSettingNotice:
            game.gameEvent.handShown = in.readByte();
            // The same kind as the chat setting: the handlers tell the two apart by type only.
            game.gameEvent.eventKind = kChatSettingNotice;
            handlers.onWatchSettingNotice();
            break;
        case kHandRevealNotice:
            skip(in, 2);
            game.gameEvent.reachFlag = in.readByte();
            skip(in, 3 + kHandSlots);
            break;
        case kNakiSettingNotice:
            // Calls at the table are allowed for any value except 1.
            game.tableCallsAllowed = in.readByte() != 1;
            break;
        default:  // kEventMarkNotice: the head is all there is
            break;
    }
}

void decodeDrawNotice(Client& client, GameHandlers& handlers, MessageReader& in) {
    GameRecords& game = client.game;
    // After the head come the drawn tile, the count of tiles drawn from the wall and the turn
    // sequence.
    readHead(in, game);
    game.gameEvent.tile = in.readByte();
    game.wallDrawn = in.readByte();
    game.turnSeq = in.readByte();
    handlers.onDraw();
}

void decodeGameStart(Client& client, GameHandlers& handlers, MessageReader& in) {
    GameRecords& game = client.game;
    // The records are reset and the handler is told before any field is read, so a fault partway
    // through leaves a cleared table holding only the fields read so far.
    resetTableRecords(game);
    handlers.onResetTable();

    game.tableNo = in.readInt16();
    game.honba = in.readByte();
    // A new game starts with one dora indicator and one ura indicator, each read as a single byte.
    game.doraCount = 1;
    game.doraInd.assign(1, in.readByte());
    game.uraInd.assign(1, in.readByte());
    // The dealer byte must name a seat from 0 to 3, or the message faults.
    game.dealerSeat = seatByte(in);
    game.firstDrawTile = in.readByte();
    // Each seat's player fields are followed directly by that seat's full hand, before the next
    // seat begins.
    for (int seat = 0; seat < kSeats; ++seat) {
        readPlayer(in, client, seat);
        for (int slot = 0; slot < kHandSlots; ++slot)
            game.hand[seat][slot] = in.readByte();
    }
    handlers.onGameStart();
}

void decodePointsNotice(Client& client, GameHandlers& handlers, MessageReader& in) {
    GameRecords& game = client.game;
    // The leading 16-bit field is read and dropped.
    in.readInt16();
    for (int seat = 0; seat < kSeats; ++seat)
        game.rateChange[seat] = in.readInt16();
    for (int seat = 0; seat < kSeats; ++seat)
        game.ratePt[seat] = in.readInt16();
    // For example, 2 is kept as seat 2, while -1 or 4 both store -1.
    const int16_t leaver = in.readInt16();
    // Anything but a seat means nobody left.
    game.leaverSeat = leaver >= 0 && leaver < kSeats ? leaver : int16_t{-1};
    handlers.onPointsNotice();
}

void decodeTableSnapshot(Client& client, GameHandlers& handlers, MessageReader& in) {
    GameRecords& game = client.game;
    resetTableRecords(game);
    // As in decodeGameStart, the reset comes before any reading.
    handlers.onResetTable();

    // The table this is: a player who comes back to it chats and leaves with its number.
    game.tableNo = in.readInt16();
    // Honba and reach sticks arrive as 32-bit fields; narrow16 faults on values outside the 16-bit
    // range instead of cutting them.
    game.honba = narrow16(in.readInt32());
    game.reachSticks = narrow16(in.readInt32());
    game.roundWind = in.readByte();
    const uint8_t kanIndicators = in.readByte();
    // With 2 kan indicators the dora count is 3, the list holds 3 entries, and the last dora byte
    // read goes to index 0.
    game.doraCount = static_cast<int16_t>(kanIndicators + 1);
    game.doraInd.assign(kanIndicators + 1, 0);
    // A watcher is not told the ura indicators; keep the list as long as the dora list.
    game.uraInd.resize(kanIndicators + 1, 0);
    for (int i = 1; i <= kanIndicators; ++i)
        game.doraInd[i] = in.readByte();
    game.doraInd[0] = in.readByte();
    game.gameEvent.userId = in.readInt32();
    game.firstDrawTile = in.readByte();
    game.wallDrawn = in.readByte();
    game.watcherChatBanned = in.readByte();

    for (int seat = 0; seat < kSeats; ++seat) {
        readPlayer(in, client, seat);
        game.handHidden[seat] = in.readByte();
        game.reachPos[seat] = in.readByte();
        game.seatWindNo[seat] = in.readByte();

        const uint8_t riverCount = countByte(in, kRiverSlots);
        game.riverCount[seat] = riverCount;
        for (int i = 0; i < riverCount; ++i)
            game.river[seat][i] = in.readByte();
        // Each claimed position is a 1-based index into this seat's river; for example, position 3
        // adds kClaimedMark to river[seat][2]. The position is checked against the river's
        // capacity, not against riverCount.
        const uint8_t claimedCount = in.readByte();
        for (int i = 0; i < claimedCount; ++i) {
            const uint8_t position = in.readByte();
            if (position < 1 || position > kRiverSlots)
                throw DecodeFault("river position out of range");
            game.river[seat][position - 1] += kClaimedMark;
        }

        readSnapshotMelds(in, game, seat);

        // Hand slots at or beyond handCount are not written and keep the values left by the reset.
        const uint8_t handCount = countByte(in, kHandSlots);
        for (int slot = 0; slot < handCount; ++slot)
            game.hand[seat][slot] = in.readByte();
    }
    handlers.onTableSnapshot();
}

}  // namespace quillor
