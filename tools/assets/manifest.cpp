/*
 * Parses the asset manifest one line at a time into entries and error messages, keeping line
 * numbers. Each non-blank, non-comment line is split into tokens and then checked in order: token
 * count, path, size, duplicate path. A line that fails a check adds one error and is dropped, and
 * parsing goes on, so every problem is reported at once.
 */
#include "manifest.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace quillor::assets {
namespace {

// Splits on blanks; "..." keeps blanks inside one token and allows an empty one.
bool tokenize(const std::string& line, std::vector<std::string>& out) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const auto end = line.find('"', i + 1);
            // An opening quote without a closing one rejects the whole line.
            if (end == std::string::npos) return false;
            out.push_back(line.substr(i + 1, end - i - 1));
            // Parsing resumes right after the closing quote, so a quoted a b followed directly by
            // c yields two tokens.
            i = end + 1;
            continue;
        }
        auto end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

std::optional<int> parseTwips(const std::string& text) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number above zero: 15px, -15 and values too large for int are all
    // rejected.
    if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

bool safePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::istringstream parts(path);
    std::string part;
    // Empty, . and .. segments are refused, which catches doubled slashes such as image//a.gif.
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return path.rfind("image/", 0) == 0 || path.rfind("sound/", 0) == 0 ||
           path.rfind("imagedata/", 0) == 0;
}

}  // namespace

Manifest parseManifest(const std::string& text) {
    Manifest manifest;
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Drops the carriage return of Windows line endings, which survives because the file is
        // read in binary mode.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        // Only a # as the first non-blank character makes a comment.
        if (first == std::string::npos || line[first] == '#') continue;
        auto fail = [&](const std::string& why) {
            manifest.errors.push_back("line " + std::to_string(number) + ": " + why);
        };
        std::vector<std::string> tokens;
        if (!tokenize(line, tokens)) {
            fail("unclosed quote");
            continue;
        }
        if (tokens.size() < 4) {
            fail("expected: path width height painter [arguments]");
            continue;
        }
        ManifestEntry entry;
        entry.path = tokens[0];
        entry.painter = tokens[3];
        entry.args.assign(tokens.begin() + 4, tokens.end());
        entry.line = number;
        if (!safePath(entry.path)) {
            fail("path must be relative, under image/, sound/ or imagedata/, '/' separated: " +
                 entry.path);
            continue;
        }
        // Both sizes must be - for a sound; a single - fails below as a twip count.
        if (tokens[1] == "-" && tokens[2] == "-") {
            // a sound: no place on screen
        } else {
            entry.widthTwips = parseTwips(tokens[1]);
            entry.heightTwips = parseTwips(tokens[2]);
            if (!entry.widthTwips || !entry.heightTwips) {
                fail("size must be two positive twip counts or - -");
                continue;
            }
            // widthPixels is twips × 3 / 15, i.e. twips / 5, so 1500 twips give 300 pixels while
            // 1502 would lose a fraction.
            if (*entry.widthTwips % 5 != 0 || *entry.heightTwips % 5 != 0) {
                fail("twips must be multiples of 5 so the picture has whole pixels");
                continue;
            }
        }
        // Checked last, so a rejected line never claims its path.
        if (!seen.insert(entry.path).second) {
            fail("listed twice: " + entry.path);
            continue;
        }
        manifest.entries.push_back(std::move(entry));
    }
    return manifest;
}

Manifest readManifest(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        Manifest manifest;
        manifest.errors.push_back("cannot read " + filePath);
        return manifest;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseManifest(text.str());
}

}  // namespace quillor::assets
