#pragma once

#include <string>
#include <string_view>

namespace quillor {

// The one place where program text (UTF-8) meets the code page used on the wire and in the
// settings files (932, Shift_JIS with the vendor extensions).

// A character without a code-page form becomes "?"; so does a malformed UTF-8 sequence.
std::string toCodePage(std::string_view utf8);

// A byte sequence that is no valid code-page text decodes to U+FFFD per offending byte.
std::string fromCodePage(std::string_view bytes);

}  // namespace quillor
