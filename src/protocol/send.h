#pragma once

#include <cstdint>

#include "game/records.h"
#include "protocol/transport.h"
#include "shell/platform.h"
#include "shell/session.h"

namespace quillor {

// What the reservation checks read from, and do to, the lobby window.
class ReservationLobby {
  public:
    virtual ~ReservationLobby() = default;
    // The selected room level, 0 for the first.
    virtual int16_t intSelectlevel() const = 0;
    // A refused reservation gives the table list back to the user.
    virtual void enableTableList() = 0;
    // frmHome's blnBookFail.
    virtual void setBookFail(bool value) = 0;
};

// The one way a request reaches the game server: the reservation rules, building from the
// records, the connection test, and the hand-over to the transport (or the tunnel queue).
class MessageSender {
  public:
    MessageSender(Session& session, const GameRecords& game, Transport& transport,
                  Platform& platform, ReservationLobby& lobby)
        : session_(session),
          game_(game),
          transport_(transport),
          platform_(platform),
          lobby_(lobby) {}

    // Framed modes only (see OutgoingMode). A message that cannot be built is not sent, silently.
    void sendMessage(int mode);

  private:
    int minimumPoints() const;

    Session& session_;
    const GameRecords& game_;
    Transport& transport_;
    Platform& platform_;
    ReservationLobby& lobby_;
};

}  // namespace quillor
