#pragma once
// One request line of quillor-hand turned into one answer line.

#include <string>

namespace quillor {

// Answers one input line with one JSON text (no newline); never throws.
std::string answerLine(const std::string& line);
// The --help text.
std::string helpText();

}  // namespace quillor
