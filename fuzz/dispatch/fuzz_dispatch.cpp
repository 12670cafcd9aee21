// Feeds arbitrary bytes to the dispatcher with fresh records. The handlers run the table model's
// procedures on whatever the decoders stored, so the records a hostile server can produce are
// exercised beyond decoding. The first byte picks how the input is cut into arrivals.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/model.h"
#include "protocol/decode.h"
#include "protocol/dispatch.h"
#include "shell/client.h"

namespace {

using namespace quillor;

class ModelHandlers : public SessionHandlers, public GameHandlers {
  public:
    explicit ModelHandlers(Client& client) : client_(client) {}

    void onWelcome(uint8_t, uint8_t) override {}
    void onLoginReply(uint8_t) override {}
    void onServerQuit() override {}
    void onBookReply(uint8_t) override {}
    void onUserInfoReply() override {}
    void onTableInfoReply() override {}
    void onRoomStateReply() override {}
    void onChatDelivery() override {}
    void onRecordReply(const std::string&) override {}

    void onResetTable() override {}
    void onDiscard() override {
        GameRecords& g = client_.game;
        g.turn.tile = g.gameEvent.tile;
        g.turn.seat = static_cast<int16_t>(seatOfUser(g, g.gameEvent.userId) - 1);
        takeDrawIntoHand(g);
        buildAfterDiscardHand(g, g.turnSeq % 14);
    }
    void onChi() override { removeFromHand(client_.game, actor(), client_.game.gameEvent.tile); }
    void onPon() override { addToHand(client_.game, actor(), client_.game.gameEvent.tile); }
    void onKan() override { promotePonToKan(client_.game, actor(), client_.game.gameEvent.tile); }
    void onRoundResult() override {}
    void onNextGameNotice() override {}
    void onWatchSettingNotice() override {}
    void onDraw() override {
        GameRecords& g = client_.game;
        g.turn.tile = g.turn.drawTile = g.gameEvent.tile;
        g.turn.seat = actor();
    }
    void onGameStart() override { seatTable(client_.game.dealerSeat); }
    void onPointsNotice() override {}
    void onTableSnapshot() override {
        GameRecords& g = client_.game;
        int dealer = 0;
        while (dealer < kSeats - 1 && g.seatWindNo[dealer] != 0)
            ++dealer;
        seatTable(dealer);
    }

  private:
    int16_t actor() const {
        return static_cast<int16_t>(seatOfUser(client_.game, client_.game.gameEvent.userId) - 1);
    }
    void seatTable(int dealer) {
        GameRecords& g = client_.game;
        mapSeats(g, client_.session);
        initHandHidden(g);
        setSeatWinds(g, dealer);
        setMyWind(g);
        sortHands(g);
        buildAfterDiscardHand(g, kHandSlots);
    }

    Client& client_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Client client;
    client.session.characterCount = static_cast<int16_t>(data[0] % 40);
    client.session.rejectHead = ";07;12";
    client.session.currentUser.userId = "11";
    ModelHandlers handlers(client);
    MessageDecoder decoder(client, handlers, handlers);
    Dispatcher dispatcher(client.session, decoder);

    const std::size_t chunk = data[0] < 128 ? size : 1 + data[0] % 32;
    std::span<const uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        const std::size_t n = std::min(chunk, rest.size());
        dispatcher.dispatchMessage(rest.first(n));
        rest = rest.subspan(n);
    }
    return 0;
}
