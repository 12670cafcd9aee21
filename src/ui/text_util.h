#pragma once

#include <string>

namespace quillor {

// Trims spaces at both ends.
std::string trim(const std::string& text);

// Pads with spaces on the right, or cuts, to `width` characters (not bytes).
std::string padOrCut(const std::string& text, std::size_t width);

// The number in `digits` digits with leading zeros (7 -> "007").
std::string zeroPadded(int number, int digits);

}  // namespace quillor
