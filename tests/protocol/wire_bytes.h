/*
 * Test helpers that turn readable hex text into bytes and back, so expected wire data can be
 * written and printed as spaced hex.
 */
#pragma once

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::testing {

// "02 0000 0025 7573" -> bytes; blanks are only for the reader.
inline std::vector<uint8_t> hexBytes(std::string_view hex) {
    std::vector<uint8_t> out;
    // -1 while no digit is pending; otherwise the high nibble waiting for its partner.
    int high = -1;
    for (const char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("hex digit");
        const int nibble = std::stoi(std::string(1, c), nullptr, 16);
        if (high < 0) {
            high = nibble;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    // A leftover high nibble means the digit count was odd.
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

// Uppercase digits with one space between bytes, so {0x0D, 0xA0} becomes "0D A0" and an empty
// vector gives an empty string.
inline std::string hexText(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

}  // namespace quillor::testing
