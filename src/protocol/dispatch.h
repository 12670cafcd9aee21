#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/codec.h"
#include "shell/session.h"

namespace quillor {

// Largest payload the client accepts; a longer length field is treated as garbage so that a
// hostile peer cannot make us buffer without bound.
constexpr int32_t kMaxPayload = 1 << 20;

// What the head of a receive buffer holds. A pure function, so the stream cutting can be tested
// (and fuzzed) without a connection.
struct FrameParse {
    enum class Status { Incomplete, Frame, BadLength };
    Status status = Status::Incomplete;
    uint8_t type = 0;
    std::size_t payloadSize = 0;

    std::size_t frameSize() const { return kFrameHeaderSize + payloadSize; }
};
FrameParse parseFrame(std::span<const uint8_t> bytes);

// Decodes one frame's payload into the records and then calls the handler of its type; types it
// does not know are ignored. Throwing (DecodeFault or anything else) takes the dispatcher's fault
// exit, so the decoder must store and hand over a record only after it has been read whole.
class FrameDecoder {
  public:
    virtual ~FrameDecoder() = default;
    virtual void decodeFrame(uint8_t type, MessageReader& payload) = 0;
};

// One per connection. TCP delivers a stream, not messages, so bytes of an unfinished frame wait
// here for the next arrival.
class Dispatcher {
  public:
    Dispatcher(Session& session, FrameDecoder& decoder) : session_(session), decoder_(decoder) {}

    // Called with every chunk the transport receives. A length field of 0 or less, or above
    // kMaxPayload, drops everything buffered. A decoder fault drops the rest as well and sets
    // blnStartupDone. Safe to re-enter from inside a handler.
    void dispatchMessage(std::span<const uint8_t> arrival);

    // Bytes held back for an unfinished frame.
    std::size_t buffered() const { return pending_.size() - head_; }
    void clear();

  private:
    Session& session_;
    FrameDecoder& decoder_;
    std::vector<uint8_t> pending_;
    std::size_t head_ = 0;  // start of the first unprocessed byte in pending_
};

}  // namespace quillor
