/*
 * Converts between record values and the wire's big-endian bytes. MessageWriter appends typed
 * fields to its buffer and keeps outCount as the running size, refusing any field that would take
 * the message past 32767 bytes. beginFrame and finishFrame put a type byte and a 32-bit payload
 * length in front of the fields. The free functions turn numbers, dotted IPv4 addresses and
 * code-page text into bytes and back. MessageReader hands out a payload's fields in order. Every
 * check runs before anything is appended or consumed, so a throw leaves the writer or reader as it
 * was.
 */
#include "protocol/codec.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "shell/codepage.h"

namespace quillor {
namespace {

// The limit keeps outCount, an int16_t, from wrapping when append adds a field.
constexpr int kMaxMessage = std::numeric_limits<int16_t>::max();

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::array<uint8_t, 4> int32ToBytes(int32_t value) {
    // Two's complement bits, highest byte first: -1 gives FF FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
}

// Values outside -32768..32767 throw; -2 gives FF FE.
std::array<uint8_t, 2> int16ToBytes(int value) {
    if (value < std::numeric_limits<int16_t>::min() ||
        value > std::numeric_limits<int16_t>::max()) {
        throw EncodeFault("value " + std::to_string(value) + " does not fit 16 bits");
    }
    const auto bits = static_cast<uint16_t>(value);
    return {static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
}

std::vector<uint8_t> textToField(std::string_view utf8, std::size_t width) {
    const std::string bytes = toCodePage(utf8);
    // The field is always exactly width bytes: shorter text is padded with spaces, and longer text
    // is cut to width bytes. For example, "ab" at width 4 gives 61 62 20 20.
    std::vector<uint8_t> field(width, 0x20);
    const std::size_t kept = std::min(width, bytes.size());
    for (std::size_t i = 0; i < kept; ++i)
        field[i] = static_cast<uint8_t>(bytes[i]);
    return field;
}

std::array<uint8_t, 4> ipToBytes(std::string_view text) {
    std::array<uint8_t, 4> out{};
    std::string_view rest = text;
    for (std::size_t part = 0; part < 4; ++part) {
        const std::size_t dot = rest.find('.');
        const bool last = part == 3;
        // Each part before the last must end at a dot, and the last must hold none. So "1.2.3" and
        // "1.2.3.4.5" both throw.
        if (last != (dot == std::string_view::npos)) {
            throw EncodeFault("not a dotted IPv4 address: " + std::string(text));
        }
        const std::string_view piece = last ? rest : rest.substr(0, dot);
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (piece.empty() || piece.size() > 3 || ec != std::errc() ||
            end != piece.data() + piece.size() || value > 255) {
            throw EncodeFault("not a dotted IPv4 address: " + std::string(text));
        }
        out[part] = static_cast<uint8_t>(value);
        if (!last) rest.remove_prefix(dot + 1);
    }
    return out;
}

std::size_t textLength(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // Only bytes that are not UTF-8 continuation bytes are counted, so each character counts
        // once, whatever its byte length.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

int32_t textToInt32(std::string_view text) {
    std::string_view number = trimSpaces(text);
    // Spaces and tabs around the number and one leading '+' are allowed.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0;
    // Parsing as a double accepts fractions and exponents such as "12.5" or "1e3". Empty text,
    // trailing characters, infinities and NaN throw.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(value)) {
        throw EncodeFault("not a number: \"" + std::string(text) + "\"");
    }
    // Example: "2.5" gives 2 and "3.5" gives 4.
    const double rounded = std::nearbyint(value);  // half to even
    if (rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max()) {
        throw EncodeFault("number does not fit 32 bits: " + std::string(text));
    }
    return static_cast<int32_t>(rounded);
}

void MessageWriter::reset() {
    outBuffer.clear();
    outCount = 0;
}

void MessageWriter::append(std::span<const uint8_t> bytes) {
    outBuffer.insert(outBuffer.end(), bytes.begin(), bytes.end());
    // outCount cannot wrap here, because each writeField checks the limit before it calls append.
    outCount = static_cast<int16_t>(outCount + bytes.size());
}

void MessageWriter::writeField(int64_t value, FieldKind kind, int width) {
    switch (kind) {
        case FieldKind::Text:
            // A number written as Text becomes its decimal digits in a field of that width; 42 at
            // width 4 gives "42  ".
            writeField(std::to_string(value), kind, width);
            return;
        case FieldKind::Int32:
            if (value < std::numeric_limits<int32_t>::min() ||
                value > std::numeric_limits<int32_t>::max()) {
                throw EncodeFault("value " + std::to_string(value) + " does not fit 32 bits");
            }
            if (outCount + 4 > kMaxMessage) throw EncodeFault("message too long");
            append(int32ToBytes(static_cast<int32_t>(value)));
            return;
        case FieldKind::Int16: {
            if (value < std::numeric_limits<int16_t>::min() ||
                value > std::numeric_limits<int16_t>::max()) {
                throw EncodeFault("value " + std::to_string(value) + " does not fit 16 bits");
            }
            if (outCount + 2 > kMaxMessage) throw EncodeFault("message too long");
            append(int16ToBytes(static_cast<int>(value)));
            return;
        }
        case FieldKind::Byte: {
            if (value < 0 || value > 255) {
                throw EncodeFault("value " + std::to_string(value) + " does not fit a byte");
            }
            if (outCount + 1 > kMaxMessage) throw EncodeFault("message too long");
            const uint8_t byte = static_cast<uint8_t>(value);
            append(std::span<const uint8_t>(&byte, 1));
            return;
        }
    }
    throw EncodeFault("unknown field kind");
}

void MessageWriter::writeField(std::string_view value, FieldKind kind, int width) {
    if (kind != FieldKind::Text) {
        // Text given for a numeric kind is parsed and rounded by textToInt32, then range-checked
        // like any number.
        writeField(static_cast<int64_t>(textToInt32(value)), kind, width);
        return;
    }
    // A negative width means twice the character count; for example, "abc" takes 6 bytes.
    const int64_t w = width < 0 ? 2 * static_cast<int64_t>(textLength(value)) : width;
    if (outCount + w > kMaxMessage) throw EncodeFault("message too long");
    append(textToField(value, static_cast<std::size_t>(w)));
}

void MessageWriter::beginFrame(uint8_t type) {
    reset();
    writeField(int64_t{type}, FieldKind::Byte);
    // The 32-bit value 1 only holds the place of the length, which finishFrame overwrites.
    writeField(int64_t{1}, FieldKind::Int32);
}

std::vector<uint8_t> MessageWriter::finishFrame() {
    if (outCount < static_cast<int16_t>(kFrameHeaderSize)) throw EncodeFault("no frame begun");
    // The length counts the bytes after the header and is written over bytes 1 to 4, just behind
    // the type byte.
    const auto length = int32ToBytes(outCount - static_cast<int32_t>(kFrameHeaderSize));
    std::copy(length.begin(), length.end(), outBuffer.begin() + 1);
    return result();
}

std::vector<uint8_t> MessageWriter::result() const {
    // A copy of the first outCount bytes; the writer keeps its own buffer.
    return {outBuffer.begin(), outBuffer.begin() + outCount};
}

uint8_t byteValue(std::span<const uint8_t> oneByte) {
    if (oneByte.size() != 1) throw DecodeFault("a byte field needs one byte");
    return oneByte[0];
}

int16_t byt2Int(std::span<const uint8_t> twoBytes) {
    if (twoBytes.size() != 2) throw DecodeFault("a 16-bit field needs two bytes");
    // The bytes are read as a big-endian two's-complement value, so FF FE gives -2.
    const int a = twoBytes[0] * 256 + twoBytes[1];
    if (a < 0x8000) return static_cast<int16_t>(a);
    if (a == 0x8000) return 0;  // the servers send 80 00 for zero
    return static_cast<int16_t>(a - 0x10000);
}

int32_t bytesToInt32(std::span<const uint8_t> fourBytes) {
    if (fourBytes.size() != 4) throw DecodeFault("a 32-bit field needs four bytes");
    // The bits go highest byte first and are then reinterpreted as signed, so FF FF FF FF gives
    // -1.
    const uint32_t bits = (uint32_t{fourBytes[0]} << 24) | (uint32_t{fourBytes[1]} << 16) |
                          (uint32_t{fourBytes[2]} << 8) | uint32_t{fourBytes[3]};
    return static_cast<int32_t>(bits);
}

std::string bytesToText(std::span<const uint8_t> bytes) {
    return fromCodePage(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ipFromInt32(int32_t value) {
    const auto b = int32ToBytes(value);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

std::vector<uint8_t> MessageReader::readField(std::size_t n) {
    // A field longer than the bytes left throws, and position_ stays where it was.
    if (n > remaining()) {
        throw DecodeFault("payload ends at " + std::to_string(payload_.size()) + ", field of " +
                          std::to_string(n) + " bytes at " + std::to_string(position_));
    }
    std::vector<uint8_t> field(payload_.begin() + position_, payload_.begin() + position_ + n);
    position_ += n;
    return field;
}

}  // namespace quillor
