#pragma once
// A game table behind every recording seam, with a connected transport: for programs that drive
// the table handlers without a test framework (fuzzers, benchmarks).

#include "game/table.h"
#include "protocol/send.h"
#include "shell/client.h"
#include "support/recording_platform.h"
#include "support/recording_table_view.h"
#include "support/recording_transport.h"

namespace quillor::testing {

class QuietLobby : public ReservationLobby {
  public:
    int16_t intSelectlevel() const override { return 0; }
    void enableTableList() override {}
    void setBookFail(bool) override {}
};

struct RecordingTable {
    RecordingTable() { transport.currentState = Transport::State::Connected; }

    Client client;
    RecordingPlatform platform;
    RecordingTableView view;
    RecordingTransport transport;
    QuietLobby lobby;
    MessageSender sender{client.session, client.game, transport, platform, lobby};
    GameTable table{client, view, platform, sender, transport};
};

}  // namespace quillor::testing
