#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/codec.h"

namespace quillor::decode {

// The text of a field without the spaces at either end (NULs stay: they are data).
inline std::string trimSpaces(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// A 32-bit field for a 16-bit record; a value that does not fit is a broken message.
inline int16_t narrow16(int32_t value) {
    if (value < INT16_MIN || value > INT16_MAX) throw DecodeFault("value does not fit its record");
    return static_cast<int16_t>(value);
}

// A byte that names a seat.
inline int16_t seatByte(MessageReader& in) {
    const uint8_t seat = in.readByte();
    if (seat > 3) throw DecodeFault("seat out of range");
    return seat;
}

}  // namespace quillor::decode
