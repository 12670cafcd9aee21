#pragma once
// One request line of quillor-hand turned into one answer line.

#include <simdjson.h>

#include <string>
#include <string_view>

#include "json_view.h"
#include "request.h"

namespace quillor {

// Answers lines one after another, keeping its parser and records from line to line.
class LineAnswerer {
  public:
    // Appends the answer to `line` (one JSON text, no newline); never throws. The bytes after
    // the line must be readable up to simdjson::SIMDJSON_PADDING further.
    void answer(std::string_view line, std::string& out);

  private:
    simdjson::dom::parser parser_;
    hand_tool::ObjectIndex index_;
    hand_tool::Request request_;
};

// The --help text.
std::string helpText();

}  // namespace quillor
