#pragma once
// The answer to a request that readRequest accepted, as one line of compact JSON.

#include <string>

#include "request.h"

namespace quillor::hand_tool {

// Appends the answer (no newline); may sort the request's tile lists.
void writeAnswer(Request& r, std::string& out);

}  // namespace quillor::hand_tool
