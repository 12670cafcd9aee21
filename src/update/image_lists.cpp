/*
 * Reads the downloaded list files and takes them apart. A file is decoded from its code page
 * whole, then split into lines and each line into comma fields. It also gets character numbers
 * from picture names and checks whether a name can be one file in the download folder.
 */
#include "update/image_lists.h"

#include <fstream>
#include <limits>
#include <sstream>

#include "shell/codepage.h"
#include "shell/settings.h"

namespace quillor {

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives empty text.
    if (!in) return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return fromCodePage(bytes.str());
}

std::vector<std::string> splitLines(std::string_view text) {
    return splitList(text, '\n');
}

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    while (true) {
        const std::size_t comma = line.find(',');
        // substr with npos takes the rest of the line. "a,,b" gives three fields, and an empty
        // line gives one empty field.
        fields.emplace_back(line.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

std::optional<int> characterNumber(std::string_view file) {
    const std::size_t dot = file.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    long long number = 0;
    for (char c : file.substr(0, dot)) {
        if (c < '0' || c > '9') break;
        // Reading stops at the first non-digit and the value is capped at INT_MAX, so "26a.gif"
        // gives 26.
        number = std::min<long long>(number * 10 + (c - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(number);
}

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        // Any of these characters makes the name a path, a drive or a pattern instead of a plain
        // name.
        if (std::string_view("/\\:<>\"|?*").find(c) != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace quillor
