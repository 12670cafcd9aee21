// Feeds arbitrary bytes to the log reader; whatever it accepts is replayed on the real table
// handlers behind recording seams, forwards to the end, back to the start, and from every seat.
// Coverage comes from quillor_core, which fuzz/dispatch builds with fuzzer instrumentation.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/table.h"
#include "protocol/send.h"
#include "replay/log_reader.h"
#include "replay/replay_player.h"
#include "shell/client.h"
#include "support/recording_platform.h"
#include "support/recording_table_view.h"
#include "support/recording_transport.h"

namespace {

using namespace quillor;

class QuietLobby : public ReservationLobby {
  public:
    int16_t intSelectlevel() const override { return 0; }
    void enableTableList() override {}
    void setBookFail(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    replay::ReplayLog log =
        replay::readLog(std::string_view(reinterpret_cast<const char*>(data), size));
    if (log.hands.empty()) return 0;
    Client client;
    client.game.tableState = 4;
    testing::RecordingPlatform platform;
    testing::RecordingTableView view;
    testing::RecordingTransport transport;
    transport.currentState = Transport::State::Connected;
    QuietLobby lobby;
    MessageSender sender(client.session, client.game, transport, platform, lobby);
    GameTable table(client, view, platform, sender, transport);
    replay::ReplayPlayer player(client, table, std::move(log));
    player.first();
    while (player.next())
        table.expireTick();
    player.setViewSeat(static_cast<int>(size % 4));
    while (player.previous()) {
    }
    player.last();
    return 0;
}
