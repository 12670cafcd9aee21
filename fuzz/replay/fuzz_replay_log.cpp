// Feeds arbitrary bytes to the log reader; whatever it accepts is replayed on the real table
// handlers behind recording seams, forwards to the end, back to the start, and from every seat.
// Coverage comes from quillor_core, which fuzz/dispatch builds with fuzzer instrumentation.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replay/log_reader.h"
#include "replay/replay_player.h"
#include "support/recording_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace quillor;
    replay::ReplayLog log =
        replay::readLog(std::string_view(reinterpret_cast<const char*>(data), size));
    if (log.hands.empty()) return 0;
    testing::RecordingTable seams;
    seams.client.game.tableState = 4;
    GameTable& table = seams.table;
    replay::ReplayPlayer player(seams.client, table, std::move(log));
    player.first();
    while (player.next())
        table.expireTick();
    player.setViewSeat(static_cast<int>(size % 4));
    while (player.previous()) {
    }
    player.last();
    return 0;
}
