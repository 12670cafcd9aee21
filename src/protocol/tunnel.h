#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shell/session.h"

namespace quillor {

// Through an HTTP proxy every message is the body of its own POST to the game server. Throws
// EncodeFault when the server's host or port would break the request's header lines.
std::vector<uint8_t> wrapForTunnel(std::span<const uint8_t> message, const ServerEntry& server);

}  // namespace quillor
