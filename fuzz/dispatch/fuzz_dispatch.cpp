// Feeds arbitrary bytes to the dispatcher with fresh records. Game messages go to the real table
// handlers behind recording seams, so whatever a hostile server can make the decoders store is
// also applied to the model, drawn and answered. The first byte picks how the input is cut into
// arrivals and how many installed characters there are; after each arrival both table timers tick.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "protocol/decode.h"
#include "protocol/dispatch.h"
#include "support/recording_table.h"

namespace {

using namespace quillor;

class QuietSession : public SessionHandlers {
  public:
    void onWelcome(uint8_t, uint8_t) override {}
    void onLoginReply(uint8_t) override {}
    void onServerQuit() override {}
    void onBookReply(uint8_t) override {}
    void onUserInfoReply() override {}
    void onTableInfoReply() override {}
    void onRoomStateReply() override {}
    void onChatDelivery() override {}
    void onRecordReply(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    testing::RecordingTable seams;
    Client& client = seams.client;
    GameTable& table = seams.table;
    client.session.characterCount = static_cast<int16_t>(data[0] % 40);
    client.session.rejectHead = ";07;12";
    client.session.currentUser.userId = "11";
    QuietSession session;
    MessageDecoder decoder(client, session, table);
    Dispatcher dispatcher(client.session, decoder);

    const std::size_t chunk = data[0] < 128 ? size : 1 + data[0] % 32;
    std::span<const uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        const std::size_t n = std::min(chunk, rest.size());
        dispatcher.dispatchMessage(rest.first(n));
        rest = rest.subspan(n);
        table.expireTick();
        table.selectTick();
    }
    return 0;
}
