#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillor {

// The body of one HTTP answer that arrived in a single chunk, or a single zero byte when the
// answer is not a success (callers dispatch only bodies of 5 bytes or more). A success without a
// blank line after its head has no sound body and is answered the same way.
std::vector<uint8_t> cutHttpAnswer(std::span<const uint8_t> arrival);

}  // namespace quillor
