#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillor {

// The body of one HTTP answer that arrived in a single chunk, or a single zero byte when the
// answer is not a success (callers dispatch only bodies of 5 bytes or more). A success without a
// blank line after its head has no sound body and is answered the same way.
std::vector<uint8_t> cutHttpAnswer(std::span<const uint8_t> arrival);

// Whether cutHttpAnswer takes the answer for a success (its status text holds " 200 OK").
bool httpAnswerAccepted(std::span<const uint8_t> arrival);

// How many of the bytes received so far make one whole HTTP answer: its head and the
// Content-Length bytes of body after it. Empty while more must come; an answer that names no
// (valid) length ends with its connection.
std::optional<std::size_t> httpAnswerSize(std::span<const uint8_t> received);

}  // namespace quillor
