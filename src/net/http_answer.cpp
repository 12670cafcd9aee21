/*
 * Reads HTTP answers straight from received bytes, viewed as text without copying and with no
 * state kept. httpAnswerAccepted judges success by the status text, and cutHttpAnswer builds on
 * that judgement to return the bytes after the head's blank line. httpAnswerSize uses the head's
 * Content-Length to tell how many of the bytes received so far make one whole answer.
 */
#include "net/http_answer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace quillor {

bool httpAnswerAccepted(std::span<const uint8_t> arrival) {
    std::string_view text(reinterpret_cast<const char*>(arrival.data()), arrival.size());
    // The status text runs up to the last CR LF whose CR lies before the final four bytes; an
    // answer without such a pair has only its first byte as status.
    std::string_view status = text.substr(0, std::min<std::size_t>(1, text.size()));
    // Worked case: "HTTP/1.1 200 OK\r\nA: b\r\n\r\n" has 25 bytes, so limit is 21. The search
    // starts at index 20, which skips the pairs at 21 and 23 and finds the one at 15. The status
    // is then the first 15 bytes.
    if (text.size() > 4) {
        std::size_t limit = text.size() - 4;  // the CR must lie before this index
        std::size_t pos = text.rfind("\r\n", limit - 1);
        if (pos != std::string_view::npos) status = text.substr(0, pos);
    }
    // The status text can span more than the status line, so " 200 OK" is found anywhere in that
    // stretch.
    return status.find(" 200 OK") != std::string_view::npos;
}

std::vector<uint8_t> cutHttpAnswer(std::span<const uint8_t> arrival) {
    const std::vector<uint8_t> failure{0};
    if (!httpAnswerAccepted(arrival)) return failure;
    std::string_view text(reinterpret_cast<const char*>(arrival.data()), arrival.size());
    std::size_t blank = text.find("\r\n\r\n");
    if (blank == std::string_view::npos) return failure;
    // The body starts right after the four bytes of the blank line and may be empty.
    auto body = arrival.subspan(blank + 4);
    return {body.begin(), body.end()};
}

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Only lines after the first CR LF are checked, which skips the status line. The first line that
// begins "content-length:" in any case decides the result: its trimmed value must be all decimal
// digits that fit size_t, or the result is empty.
std::optional<std::size_t> contentLength(std::string_view head) {
    constexpr std::string_view kName = "content-length:";
    for (std::size_t start = head.find("\r\n"); start != std::string_view::npos;) {
        start += 2;
        const std::size_t end = std::min(head.find("\r\n", start), head.size());
        std::string_view line = head.substr(start, end - start);
        if (startsWithNoCase(line, kName)) {
            line.remove_prefix(kName.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.remove_suffix(1);
            std::size_t value = 0;
            const auto [last, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
            if (line.empty() || ec != std::errc() || last != line.data() + line.size())
                return std::nullopt;
            return value;
        }
        // The last line has no CR LF after it, so end was clamped to the head's size and the scan
        // stops.
        if (end == head.size()) break;
        start = end;
    }
    return std::nullopt;
}

}  // namespace

// Example: the head "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n" has its blank line at 34, so
// headSize is 38. With 40 bytes received the result is empty; with 43 or more it is 43.
std::optional<std::size_t> httpAnswerSize(std::span<const uint8_t> received) {
    std::string_view text(reinterpret_cast<const char*>(received.data()), received.size());
    const std::size_t blank = text.find("\r\n\r\n");
    if (blank == std::string_view::npos) return std::nullopt;
    const std::optional<std::size_t> length = contentLength(text.substr(0, blank));
    if (!length) return std::nullopt;
    const std::size_t headSize = blank + 4;
    // Comparing against the bytes left after the head keeps headSize + length from overflowing.
    // received.size() is at least headSize here, because the blank line was found.
    if (*length > received.size() - headSize) return std::nullopt;
    return headSize + *length;
}

}  // namespace quillor
