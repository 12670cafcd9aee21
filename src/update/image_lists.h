#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillor {

// The two lists the server publishes for the image data update, "bg.conf" (one background file
// name a line) and "head.csv" (a header line, then one character a line), and the file names they
// carry.

// The file's bytes as program text (code page 932 on disk); empty when it cannot be read.
std::string readTextFile(const std::filesystem::path& path);

// The LF-ended lines of `text`; a last part without its LF is dropped.
std::vector<std::string> splitLines(std::string_view text);

// Every comma-separated field of `line`, the last one included.
std::vector<std::string> splitFields(std::string_view line);

// The character number of a picture file name: the decimal number before the first "." ("26.gif"
// is 26, a name that starts with no digit is 0). nullopt when the name holds no ".".
std::optional<int> characterNumber(std::string_view file);

// Whether `name` can be written as one file inside the download folder: not empty, no path
// separator, no drive, not "." or "..", and no character a file name cannot hold.
bool isSafeFileName(std::string_view name);

}  // namespace quillor
