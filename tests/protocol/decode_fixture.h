#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec.h"
#include "protocol/decode.h"
#include "shell/client.h"
#include "support/recording_handlers.h"

namespace quillor::testing {

// Payload bytes written out: hex for numbers ("0000 0064"), text for fixed-width names.
struct Wire {
    std::vector<uint8_t> bytes;

    Wire& hex(std::string_view digits) {
        int high = -1;
        for (const char c : digits) {
            if (c == ' ') continue;
            const int nibble = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            if (high < 0) {
                high = nibble;
            } else {
                bytes.push_back(static_cast<uint8_t>(high * 16 + nibble));
                high = -1;
            }
        }
        return *this;
    }
    // Raw code-page bytes, padded with spaces to the field width.
    Wire& text(std::string_view raw, std::size_t width) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        bytes.insert(bytes.end(), width - raw.size(), ' ');
        return *this;
    }
    Wire& raw(std::string_view raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // The payload cut short by n bytes.
    std::vector<uint8_t> cut(std::size_t n) const {
        return {bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(n)};
    }
};

// Fresh records, a recording handler and the decoder under test.
struct DecodeBench {
    Client client;
    RecordingHandlers handlers{&client};
    MessageDecoder decoder{client, handlers, handlers};

    // False when the payload took the fault exit.
    bool feed(uint8_t type, const std::vector<uint8_t>& payload) {
        MessageReader reader(payload);
        try {
            decoder.decodeFrame(type, reader);
            return true;
        } catch (const DecodeFault&) {
            return false;
        }
    }
    bool feed(uint8_t type, const Wire& wire) { return feed(type, wire.bytes); }
};

}  // namespace quillor::testing
