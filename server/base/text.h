#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillor::server {

// True when the UTF-8 text has a code page 932 form (nothing replaced) of at most `width` bytes.
bool fitsCodePageWidth(std::string_view utf8, std::size_t width);

// Leading and trailing spaces, tabs and NUL bytes removed (fixed-width fields are space padded).
std::string trimField(std::string_view text);

// Control characters (line breaks, tabs, escapes, NUL) become spaces; the result is trimmed.
std::string plainLine(std::string_view text);

std::string htmlEscape(std::string_view text);

// application/x-www-form-urlencoded; nullopt when an escape is malformed.
std::optional<std::string> urlDecode(std::string_view text, bool plusIsSpace);
std::map<std::string, std::string> parseForm(std::string_view body);

}  // namespace quillor::server
