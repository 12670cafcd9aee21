#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillor {

// The four field encodings every message layout is built from.
enum class FieldKind : uint8_t { Text = 0, Int32 = 1, Int16 = 2, Byte = 3 };

// A value that does not fit its field; the message being built is abandoned.
class EncodeFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A payload that ends before its layout does (or is otherwise unreadable).
class DecodeFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Frame header: type byte and 32-bit payload length.
constexpr std::size_t kFrameHeaderSize = 5;

// --- Writer -------------------------------------------------------------------------------------

std::array<uint8_t, 4> int32ToBytes(int32_t value);
// Throws EncodeFault outside the signed 16-bit range.
std::array<uint8_t, 2> int16ToBytes(int value);
// Code-page bytes of the text, cut after `width` bytes or padded with spaces up to it.
std::vector<uint8_t> textToField(std::string_view utf8, std::size_t width);
// "a.b.c.d" -> four bytes, first part first. Throws EncodeFault for anything else.
std::array<uint8_t, 4> ipToBytes(std::string_view text);

// Number of characters (code points) of UTF-8 text; layouts size text fields by it.
std::size_t textLength(std::string_view utf8);

// Text read as a number the way the records hold numbers ("25000", " 12 ", "-3", "2.5") and
// rounded half to even to 32 bits. Throws EncodeFault for non-numbers and out-of-range values.
int32_t textToInt32(std::string_view text);

// Holds exactly the message being built. Every write checks its value first, so a failed write
// leaves the buffer as it was; the caller then drops the whole message.
struct MessageWriter {
    std::vector<uint8_t> outBuffer;
    int16_t outCount = 0;  // a message can never exceed 32,767 bytes

    void reset();

    // Kinds Int32, Int16 and Byte have the fixed widths 4, 2 and 1 (`width` is ignored for them).
    // A text of kind Text with width < 0 gets twice its character count.
    void writeField(int64_t value, FieldKind kind, int width = -1);
    // For kind Int32 the text is read as a number (textToInt32); for Int16/Byte likewise, then
    // range-checked.
    void writeField(std::string_view value, FieldKind kind, int width = -1);

    // Framing: type byte plus a placeholder length, then finishFrame() fixes the length.
    void beginFrame(uint8_t type);
    std::vector<uint8_t> finishFrame();

    std::vector<uint8_t> result() const;

  private:
    void append(std::span<const uint8_t> bytes);
};

// --- Reader -------------------------------------------------------------------------------------

uint8_t byteValue(std::span<const uint8_t> oneByte);
// 0x80 0x00 decodes as 0, every other pattern as two's complement.
int16_t byt2Int(std::span<const uint8_t> twoBytes);
int32_t bytesToInt32(std::span<const uint8_t> fourBytes);
// Every byte is kept, padding and NULs included.
std::string bytesToText(std::span<const uint8_t> bytes);
// Dotted decimal of the four bytes, most significant first.
std::string ipFromInt32(int32_t value);

// Reads one frame's payload front to back. It owns its copy of the payload, so a nested dispatch
// (a handler letting events run) cannot disturb it.
class MessageReader {
  public:
    explicit MessageReader(std::vector<uint8_t> payload) : payload_(std::move(payload)) {}

    // The next n bytes; throws DecodeFault when fewer remain (and does not move then).
    std::vector<uint8_t> readField(std::size_t n);

    uint8_t readByte() { return byteValue(readField(1)); }
    int16_t readInt16() { return byt2Int(readField(2)); }
    int32_t readInt32() { return bytesToInt32(readField(4)); }
    std::string readText(std::size_t width) { return bytesToText(readField(width)); }

    std::size_t position() const { return position_; }
    std::size_t size() const { return payload_.size(); }
    std::size_t remaining() const { return payload_.size() - position_; }
    const std::vector<uint8_t>& payload() const { return payload_; }

  private:
    std::vector<uint8_t> payload_;
    std::size_t position_ = 0;
};

}  // namespace quillor
