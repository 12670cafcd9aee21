/*
 * Drives a GameTable under test through the client's own path. Notice builds a server frame with
 * MessageWriter, and feed hands the finished bytes to the Dispatcher, which passes them through
 * the MessageDecoder to the table and the session handlers. Whatever the table writes collects in
 * RecordingTransport.writes. sent() turns each new write into a Sent holding its type byte and the
 * payload after the frame header, and moves a cursor so each request is reported once. The notice
 * helpers stamp table number 7, and draw, discard, call, kan and roundResult also take the next
 * value of seq, so notices fed in one test carry rising sequence bytes.
 */
#pragma once
// A seat at a table with every seam recorded: server notices are encoded with the shared codec
// writer and fed through the dispatcher; requests come back decoded from the transport.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/table.h"
#include "protocol/build.h"
#include "protocol/codec.h"
#include "protocol/decode.h"
#include "protocol/dispatch.h"
#include "protocol/send.h"
#include "shell/client.h"
#include "support/recording_handlers.h"
#include "support/recording_platform.h"
#include "support/recording_table_view.h"
#include "support/recording_transport.h"

namespace quillor::testing {

using Tiles = std::vector<int>;

// The hand of every seat a test does not look at.
inline const Tiles kOthers = {5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 17, 17, 18};

// One server message, field by field.
class Notice {
  public:
    // The frame is opened here, so every field written afterwards belongs to it until frame()
    // closes it.
    explicit Notice(uint8_t type) { w_.beginFrame(type); }
    // The three integer writers differ only in the FieldKind handed to the codec, which decides
    // how many bytes the value takes.
    Notice& b(int64_t v) { return put(v, FieldKind::Byte); }
    Notice& i16(int64_t v) { return put(v, FieldKind::Int16); }
    Notice& i32(int64_t v) { return put(v, FieldKind::Int32); }
    // Text is written at a fixed width; player names go in at 16.
    Notice& text(const std::string& v, int width) {
        w_.writeField(v, FieldKind::Text, width);
        return *this;
    }
    // Each tile becomes one Byte field, in order, with no count in front. Where the message
    // carries a count, as roundResult does for yaku, the caller writes it first.
    Notice& bytes(const Tiles& tiles) {
        for (int t : tiles)
            b(t);
        return *this;
    }
    // feed calls this to take the finished bytes.
    std::vector<uint8_t> frame() { return w_.finishFrame(); }

  private:
    Notice& put(int64_t v, FieldKind kind) {
        w_.writeField(v, kind);
        return *this;
    }
    MessageWriter w_;
};

// A request the client wrote, cut into its fields by the test.
struct Sent {
    // The first byte of the written frame.
    uint8_t type = 0;
    // Everything after the frame header, kFrameHeaderSize bytes in.
    std::vector<uint8_t> payload;

    // Reads typed fields from the payload when single bytes are not enough.
    MessageReader reader() const { return MessageReader(payload); }
    // The byte at a payload offset.
    int at(std::size_t offset) const { return payload.at(offset); }
};

// Answers level 0 and ignores the table-list and booking calls, so the MessageSender can be built
// without a real lobby.
class NoLobby : public ReservationLobby {
  public:
    int16_t intSelectlevel() const override { return 0; }
    void enableTableList() override {}
    void setBookFail(bool) override {}
};

struct Player {
    int32_t id;
    // gameStartWith pads a short hand with zeros and cuts a longer one to 13.
    Tiles hand;  // 13 tiles, or fewer padded with 0
    // The same starting score that Result assumes for every seat.
    int32_t score = 25000;
};

// Members are built in declaration order, and each one that takes another by reference is declared
// after it: sender after the session parts, transport, platform and lobby; table after sender;
// decoder after table; dispatcher last.
struct TableBench {
    Client client;
    RecordingTableView view;
    RecordingPlatform platform;
    RecordingTransport transport;
    NoLobby lobby;
    MessageSender sender{client.session, client.game, transport, platform, lobby};
    GameTable table{client, view, platform, sender, transport};
    RecordingHandlers sessionHandlers;
    MessageDecoder decoder{client, sessionHandlers, table};
    Dispatcher dispatcher{client.session, decoder};
    // Index of the first transport write not yet returned by sent().
    std::size_t sentSeen = 0;
    // Sequence byte for the next draw, discard, call, kan or result notice. It starts at 1, and as
    // a uint8_t it wraps to 0 after 255.
    uint8_t seq = 1;

    // Seat i of every game start and notice helper is user kIds[i].
    static constexpr int32_t kIds[4] = {101, 102, 103, 104};

    // With the default id 101 the own seat is seat 0. An id outside kIds, such as 999, leaves the
    // client outside the four seats.
    explicit TableBench(int32_t ownId = 101) {
        client.session.currentUser.userId = std::to_string(ownId);
        client.session.blnSoundDevice = true;
        client.session.characterCount = 30;
        client.session.soundPerson = std::string(30, '1');
        transport.currentState = Transport::State::Connected;
    }

    GameRecords& game() { return client.game; }
    // mySeatNo counts from 1, so seat number 1 gives index 0.
    int own() const { return client.game.mySeatNo - 1; }

    // Takes the Notice by non-const reference because frame() finishes its writer.
    void feed(Notice& notice) {
        const std::vector<uint8_t> bytes = notice.frame();
        dispatcher.dispatchMessage(bytes);
    }

    // Every request written since the last call, decoded from the frame header.
    std::vector<Sent> sent() {
        std::vector<Sent> out;
        // Walks only the writes that arrived since the last call and advances sentSeen past them,
        // so a second call right after returns nothing.
        for (; sentSeen < transport.writes.size(); ++sentSeen) {
            const auto& w = transport.writes[sentSeen];
            Sent s;
            s.type = w.at(0);
            // Drops the frame header and keeps the fields the test cuts up itself.
            s.payload.assign(w.begin() + kFrameHeaderSize, w.end());
            out.push_back(s);
        }
        return out;
    }
    // The one request written since the last call, which must be of `type`.
    Sent sentOnly(int type) {
        // A wrong count is a non-fatal failure. With nothing written it returns a default Sent
        // with type 0 and an empty payload, on which at() throws.
        const auto all = sent();
        EXPECT_EQ(all.size(), 1u);
        if (all.empty()) return {};
        EXPECT_EQ(all[0].type, type);
        return all[0];
    }
    std::vector<int> sentTypes() {
        std::vector<int> types;
        for (const Sent& s : sent())
            types.push_back(s.type);
        return types;
    }

    // Field order: table number, honba, dora, ura, dealer seat, first draw. Then for each seat
    // come its id, the name "p" plus id, 1500, 3, the score and 13 hand bytes.
    void gameStartWith(const std::array<Player, 4>& players, int dealer, int firstDraw,
                       int honba = 0, int dora = 41, int ura = 43, int tableNo = 7) {
        Notice n(kGameStart);
        n.i16(tableNo).b(honba).b(dora).b(ura).b(dealer).b(firstDraw);
        for (const Player& p : players) {
            n.i32(p.id).text("p" + std::to_string(p.id), 16).i16(1500).i32(3).i32(p.score);
            Tiles hand = p.hand;
            // A ten-tile hand gains three 0 tiles; a fifteen-tile one loses its last two.
            hand.resize(13, 0);
            n.bytes(hand);
        }
        feed(n);
    }
    // Four players with the given hands, own id first by seat order of kIds.
    void gameStart(const std::array<Tiles, 4>& hands, int dealer, int firstDraw, int honba = 0) {
        // Uses the default dora 41, ura 43 and table 7, and 25000 points for every seat.
        gameStartWith({Player{kIds[0], hands[0]}, Player{kIds[1], hands[1]},
                       Player{kIds[2], hands[2]}, Player{kIds[3], hands[3]}},
                      dealer, firstDraw, honba);
    }

    void draw(int seat, int tile, int wallDrawn = 10) {
        Notice n(kDrawNotice);
        // Writes the acting user's id, table 7, the drawn tile, wallDrawn and the sequence byte.
        n.i32(kIds[seat]).i16(7).b(tile).b(wallDrawn).b(seq++);
        feed(n);
    }
    void discard(int seat, int tile, int reachFlag = 0) {
        Notice n(kDiscardNotice);
        // A reachFlag of 1 marks the discard as a riichi declaration, as the narrator tests read
        // it. Thirteen zero bytes close the notice.
        n.i32(kIds[seat]).i16(7).b(tile).b(0).b(reachFlag).b(0).b(seq++).b(0).bytes(Tiles(13, 0));
        feed(n);
    }
    void call(uint8_t type, int seat, int tile) {
        Notice n(type);
        // One layout serves every call notice type; the type byte alone tells pon from chi.
        n.i32(kIds[seat]).i16(7).b(tile).b(seq++);
        feed(n);
    }
    void kan(uint8_t type, int seat, int tile, int kanDraw, int newDora = 0, int newUra = 0) {
        Notice n(type);
        // newDora and newUra are the new indicators; 0 leaves them out, as the default does.
        n.i32(kIds[seat]).i16(7).b(tile).b(kanDraw).b(newDora).b(newUra).b(seq++);
        feed(n);
    }
    // Defaults give seat 0 a result with no points moved and everyone on 25000.
    struct Result {
        int winnerSeat = 0;
        // The narrator tests read kind 0 as a ron, 1 as a tsumo and 3 as an exhaustive draw.
        int kind = 0;
        int winTile = 0;
        int gameOver = 0;
        Tiles yaku = {};
        int han = 0;
        int fu = 0;
        // Per-seat point change, paired with the seat's new score when written.
        std::array<int32_t, 4> change{};
        std::array<int32_t, 4> score{25000, 25000, 25000, 25000};
    };
    void roundResult(const Result& r) {
        Notice n(kRoundResultNotice);
        // Winner id, table 7, sequence, two zero bytes, then the kind.
        n.i32(kIds[r.winnerSeat]).i16(7).b(seq++).b(0).b(0).b(r.kind);
        n.b(0).b(41).b(0).b(43);  // no kan indicators: dora 41, ura 43
        // The yaku count goes in before the yaku bytes themselves.
        n.b(r.winTile).b(r.gameOver).b(static_cast<int64_t>(r.yaku.size())).bytes(r.yaku);
        n.b(r.han).b(r.fu);
        // Each seat s gets s * 10 in this block, so seat 2 sends 20.
        for (int s = 0; s < 4; ++s)
            n.i16(s * 10);
        for (int s = 0; s < 4; ++s)
            n.i16(1500);
        // Each seat's change is followed directly by its new score.
        for (int s = 0; s < 4; ++s)
            n.i32(r.change[s]).i32(r.score[s]);
        feed(n);
    }
    // The own dealer's tsumo on 31 (menzen tsumo, dora 3; 30 fu 4 han, 3900 all) after a start
    // with the hand that waits on 31 and 41.
    void dealerTsumo() {
        // Own seat 0 deals, and the first draw is 31. Each of the three others pays 3900, so the
        // dealer gains 3 × 3900 = 11700.
        gameStart(
            {Tiles{1, 2, 3, 11, 12, 13, 21, 22, 23, 31, 31, 41, 41}, kOthers, kOthers, kOthers}, 0,
            31);
        // Drops the start's announcements so only the result's texts remain.
        view.announced.clear();
        roundResult({.winnerSeat = 0,
                     .kind = 1,
                     .winTile = 31,
                     .yaku = {38, 103, 255},
                     .han = 4,
                     .fu = 30,
                     .change = {11700, -3900, -3900, -3900}});
    }
    void pointsNotice(int leaver = -1) {
        // Table 7, then per seat its rate change s * 5, then 1500 + s, then the leaver seat.
        Notice n(kPointsNotice);
        n.i16(7);
        for (int s = 0; s < 4; ++s)
            n.i16(s * 5);
        for (int s = 0; s < 4; ++s)
            n.i16(1500 + s);
        // Written as a 16-bit field, so the default -1 goes out as a signed value.
        n.i16(leaver);
        feed(n);
    }
    void tableNotice(uint8_t type, int seat, std::initializer_list<int> extra = {}) {
        Notice n(type);
        // The acting user's id and table 7 come first; each value in extra follows as one byte.
        n.i32(kIds[seat]).i16(7);
        for (int v : extra)
            n.b(v);
        feed(n);
    }

    // Each call is one expireTick on the table, the timer that drives turn timeouts and the result
    // windows.
    void expireTicks(int n) {
        for (int i = 0; i < n; ++i)
            table.expireTick();
    }
    // Each call is one selectTick on the table, the timer behind the countdown back to the lobby.
    void selectTicks(int n) {
        for (int i = 0; i < n; ++i)
            table.selectTick();
    }
};

}  // namespace quillor::testing
