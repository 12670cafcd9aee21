#pragma once

#include <cstdint>

#include "protocol/dispatch.h"
#include "protocol/handlers.h"
#include "protocol/message_types.h"

namespace quillor {

struct Client;

// Reads each frame's payload front to back into the client's records, then calls the handler of
// its type. A payload that ends early throws DecodeFault from where it ends: what was read so far
// stays stored and no handler runs. Values the records could not hold (a seat or list index out of
// range) fault the same way rather than land in the model.
class MessageDecoder : public FrameDecoder {
  public:
    MessageDecoder(Client& client, SessionHandlers& session, GameHandlers& game)
        : client_(client), session_(session), game_(game) {}

    void decodeFrame(uint8_t type, MessageReader& payload) override;

  private:
    Client& client_;
    SessionHandlers& session_;
    GameHandlers& game_;
};

// One decoder per type; each returns after calling its handler.
void decodeWelcome(Client& client, SessionHandlers& handlers, MessageReader& in);
void decodeLoginReply(Client& client, SessionHandlers& handlers, MessageReader& in);
void decodeBookReply(Client& client, SessionHandlers& handlers, MessageReader& in);
void decodeUserInfoReply(Client& client, SessionHandlers& handlers, MessageReader& in);
void decodeTableInfoReply(Client& client, SessionHandlers& handlers, MessageReader& in);
void decodeRoomStateReply(Client& client, SessionHandlers& handlers, MessageReader& in);
void decodeChatDelivery(Client& client, SessionHandlers& handlers, MessageReader& in);
void decodeRecordReply(Client& client, SessionHandlers& handlers, MessageReader& in);

void decodeDiscardNotice(Client& client, GameHandlers& handlers, MessageReader& in);
void decodeCallNotice(Client& client, GameHandlers& handlers, MessageReader& in, uint8_t type);
void decodeKanNotice(Client& client, GameHandlers& handlers, MessageReader& in, uint8_t type);
void decodeRoundResultNotice(Client& client, GameHandlers& handlers, MessageReader& in);
void decodeTableNotice(Client& client, GameHandlers& handlers, MessageReader& in, uint8_t type);
void decodeDrawNotice(Client& client, GameHandlers& handlers, MessageReader& in);
void decodeGameStart(Client& client, GameHandlers& handlers, MessageReader& in);
void decodePointsNotice(Client& client, GameHandlers& handlers, MessageReader& in);
void decodeTableSnapshot(Client& client, GameHandlers& handlers, MessageReader& in);

}  // namespace quillor
