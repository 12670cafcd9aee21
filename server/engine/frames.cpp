/*
 * Builds each outgoing game message with MessageWriter. Every builder begins a frame with its type
 * and writes fields in a fixed order, each at a fixed width of byte, Int16 or Int32. finishFrame
 * returns the bytes. Most notices start with head, the user id then the table. Game start, points
 * and snapshot frames start with the table alone. The order and width of each field make up the
 * format a reader expects. Lists of variable length are preceded by their count as a byte.
 */
#include "server/engine/frames.h"

#include "protocol/codec.h"

namespace quillor::engine {
namespace {

using quillor::FieldKind;
using quillor::MessageWriter;

// These helpers fix each field's width, so the builders below only pick one.
void byte(MessageWriter& w, int v) {
    w.writeField(v, FieldKind::Byte);
}
void i16(MessageWriter& w, int v) {
    w.writeField(v, FieldKind::Int16);
}
void i32(MessageWriter& w, int64_t v) {
    w.writeField(v, FieldKind::Int32);
}

void head(MessageWriter& w, uint8_t type, int32_t userId, int16_t table) {
    w.beginFrame(type);
    i32(w, userId);
    i16(w, table);
}

void seatHeader(MessageWriter& w, const SeatHeader& s) {
    i32(w, s.userId);
    // The nickname goes as Text with a width argument of 16.
    w.writeField(s.nickname, FieldKind::Text, 16);
    i16(w, s.rating);
    i32(w, s.head);
    i32(w, s.score);
}

// Indicator lists travel as: the kan indicators counted, then the first one.
void indicators(MessageWriter& w, const std::vector<int>& ind) {
    // E.g. indicators {5, 12, 20} are written as 2, 12, 20, 5. An empty list writes 0 and then 0.
    const int kans = ind.empty() ? 0 : static_cast<int>(ind.size()) - 1;
    byte(w, kans);
    for (int i = 1; i <= kans; ++i)
        byte(w, ind[static_cast<std::size_t>(i)]);
    byte(w, ind.empty() ? 0 : ind[0]);
}

}  // namespace

// Unlike the notices, no user id comes first. Each seat's header is followed directly by its 13
// hand tiles.
Frame gameStartFrame(const GameStartFields& f) {
    MessageWriter w;
    w.beginFrame(kGameStart);
    i16(w, f.table);
    byte(w, f.honba);
    byte(w, f.dora);
    byte(w, f.ura);
    byte(w, f.dealer);
    byte(w, f.firstDrawTile);
    for (int s = 0; s < 4; ++s) {
        seatHeader(w, f.seats[static_cast<std::size_t>(s)]);
        for (int t : f.hands[static_cast<std::size_t>(s)])
            byte(w, t);
    }
    return w.finishFrame();
}

Frame discardNoticeFrame(int32_t userId, int16_t table, int tile, int riichiPos, int serial) {
    MessageWriter w;
    head(w, kDiscardNotice, userId, table);
    byte(w, tile);
    // The zero bytes between the fields, and the 13 after them, are always written as zero.
    byte(w, 0);
    byte(w, riichiPos);
    byte(w, 0);
    byte(w, serial);
    byte(w, 0);
    for (int i = 0; i < 13; ++i)
        byte(w, 0);
    return w.finishFrame();
}

// The caller's type picks chi or pon; the layout is the same.
Frame callNoticeFrame(uint8_t type, int32_t userId, int16_t table, int tile, int serial) {
    MessageWriter w;
    head(w, type, userId, table);
    byte(w, tile);
    byte(w, serial);
    return w.finishFrame();
}

// The new dora and ura indicators follow the kan draw, each as one byte.
Frame kanNoticeFrame(uint8_t type, int32_t userId, int16_t table, int tile, int kanDraw,
                     int newDora, int newUra, int serial) {
    MessageWriter w;
    head(w, type, userId, table);
    byte(w, tile);
    byte(w, kanDraw);
    byte(w, newDora);
    byte(w, newUra);
    byte(w, serial);
    return w.finishFrame();
}

Frame drawNoticeFrame(int32_t userId, int16_t table, int tile, int wallDrawn, int serial) {
    MessageWriter w;
    head(w, kDrawNotice, userId, table);
    byte(w, tile);
    byte(w, wallDrawn);
    byte(w, serial);
    return w.finishFrame();
}

Frame nextGameNoticeFrame(int32_t userId, int16_t table) {
    MessageWriter w;
    head(w, kNextGameNotice, userId, table);
    return w.finishFrame();
}

Frame watchSettingNoticeFrame(int32_t userId, int16_t table, int faceDown) {
    MessageWriter w;
    head(w, kWatchSettingNotice, userId, table);
    byte(w, faceDown);
    return w.finishFrame();
}

Frame nakiSettingNoticeFrame(int32_t userId, int16_t table, int setting) {
    MessageWriter w;
    head(w, kNakiSettingNotice, userId, table);
    byte(w, setting);
    return w.finishFrame();
}

// Fields come in this order: serial, winds, result kind, both indicator lists, win tile and
// game-over flag. Then the yaku count and list, han and fu, the four rate changes and rate points,
// and finally the seats' score change and score interleaved.
Frame roundResultFrame(const RoundResultFields& f) {
    MessageWriter w;
    head(w, kRoundResultNotice, f.userId, f.table);
    byte(w, f.serial);
    byte(w, f.roundWind);
    byte(w, f.winnerWind);
    byte(w, f.resultKind);
    indicators(w, f.doraInd);
    indicators(w, f.uraInd);
    byte(w, f.winTile);
    byte(w, f.gameOver);
    byte(w, static_cast<int>(f.yakuList.size()));
    for (int y : f.yakuList)
        byte(w, y);
    byte(w, f.han);
    byte(w, f.fu);
    for (int v : f.rateChange)
        i16(w, v);
    for (int v : f.ratePt)
        i16(w, v);
    for (int s = 0; s < 4; ++s) {
        i32(w, f.scoreChange[static_cast<std::size_t>(s)]);
        i32(w, f.score[static_cast<std::size_t>(s)]);
    }
    return w.finishFrame();
}

// Only the table precedes the rate arrays; the leaver's seat goes last as Int16.
Frame pointsNoticeFrame(int16_t table, const std::array<int16_t, 4>& rateChange,
                        const std::array<int16_t, 4>& ratePt, int leaverSeat) {
    MessageWriter w;
    w.beginFrame(kPointsNotice);
    i16(w, table);
    for (int v : rateChange)
        i16(w, v);
    for (int v : ratePt)
        i16(w, v);
    i16(w, leaverSeat);
    return w.finishFrame();
}

// Here honba and sticks are Int32, while the game start frame writes honba as a byte.
Frame tableSnapshotFrame(const SnapshotFields& f) {
    MessageWriter w;
    w.beginFrame(kTableSnapshot);
    i16(w, f.table);
    i32(w, f.honba);
    i32(w, f.sticks);
    byte(w, f.roundWind);
    indicators(w, f.doraInd);
    i32(w, f.actingUser);
    byte(w, f.heldTile);
    byte(w, f.wallDrawn);
    byte(w, f.chatSetting);
    // Each seat writes a header, three single bytes, then river, claimed positions, melds and
    // hand, each preceded by its count. A meld takes three bytes.
    for (const SnapshotSeat& s : f.seats) {
        seatHeader(w, s.header);
        byte(w, s.faceDown);
        byte(w, s.riichiPos);
        byte(w, s.seatWind);
        byte(w, static_cast<int>(s.river.size()));
        for (int t : s.river)
            byte(w, t);
        byte(w, static_cast<int>(s.claimedAt.size()));
        for (int p : s.claimedAt)
            byte(w, p);
        byte(w, static_cast<int>(s.melds.size()));
        for (const SnapshotMeld& m : s.melds) {
            byte(w, m.kind);
            byte(w, m.tile);
            byte(w, m.third);
        }
        byte(w, static_cast<int>(s.hand.size()));
        for (int t : s.hand)
            byte(w, t);
    }
    return w.finishFrame();
}

}  // namespace quillor::engine
