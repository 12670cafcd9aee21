/*
 * Collects incoming bytes in pending_ and decodes every complete frame in it in order. A frame is
 * a type byte and a 32-bit payload length followed by the payload. parseFrame judges the unread
 * part of the buffer, starting at head_. Each complete payload is copied into its own
 * MessageReader, and head_ is moved past the frame before decoding. A bad length or any exception
 * from the decoder drops all buffered bytes. After the loop, the bytes already read are removed so
 * the buffer keeps only a partial frame.
 */
#include "protocol/dispatch.h"

#include <exception>

namespace quillor {

FrameParse parseFrame(std::span<const uint8_t> bytes) {
    FrameParse parse;
    // Fewer than the header's bytes leaves the default status, which the dispatcher treats as a
    // wait for more data.
    if (bytes.size() < kFrameHeaderSize) return parse;
    parse.type = bytes[0];
    const int32_t length = bytesToInt32(bytes.subspan(1, 4));
    // A zero, negative or oversized length cannot be trusted to find the next frame, so the caller
    // throws away the buffer.
    if (length <= 0 || length > kMaxPayload) {
        parse.status = FrameParse::Status::BadLength;
        return parse;
    }
    parse.payloadSize = static_cast<std::size_t>(length);
    // For example, a length of 10 needs 15 buffered bytes; with 12 the result stays incomplete,
    // though type and size are already set.
    if (bytes.size() >= parse.frameSize()) parse.status = FrameParse::Status::Frame;
    return parse;
}

void Dispatcher::clear() {
    pending_.clear();
    head_ = 0;
}

void Dispatcher::dispatchMessage(std::span<const uint8_t> arrival) {
    pending_.insert(pending_.end(), arrival.begin(), arrival.end());
    // A handler may let events run and so re-enter with a further arrival; nothing below keeps a
    // pointer into pending_ across the decoder call.
    for (;;) {
        const std::span<const uint8_t> rest(pending_.data() + head_, pending_.size() - head_);
        const FrameParse parse = parseFrame(rest);
        if (parse.status == FrameParse::Status::Incomplete) break;
        if (parse.status == FrameParse::Status::BadLength) {
            clear();
            return;
        }
        const auto payloadBegin = rest.begin() + kFrameHeaderSize;
        MessageReader reader(std::vector<uint8_t>(payloadBegin, payloadBegin + parse.payloadSize));
        // head_ moves before decoding, so a nested call made from a handler starts after this
        // frame instead of decoding it again.
        head_ += parse.frameSize();
        try {
            decoder_.decodeFrame(parse.type, reader);
        } catch (const std::exception&) {
            // On a fault the rest of the buffer is dropped along with the failed frame, and the
            // startup flag is set.
            session_.blnStartupDone = true;
            clear();
            return;
        }
    }
    // When every byte was used the buffer is emptied; otherwise only the partial frame after head_
    // is kept, starting at index 0.
    if (head_ == pending_.size()) {
        clear();
    } else if (head_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

}  // namespace quillor
