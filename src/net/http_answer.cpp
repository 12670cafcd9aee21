#include "net/http_answer.h"

#include <algorithm>
#include <string_view>

namespace quillor {

std::vector<uint8_t> cutHttpAnswer(std::span<const uint8_t> arrival) {
    const std::vector<uint8_t> failure{0};
    std::string_view text(reinterpret_cast<const char*>(arrival.data()), arrival.size());

    // The status text runs up to the last CR LF whose CR lies before the final four bytes; an
    // answer without such a pair has only its first byte as status.
    std::string_view status = text.substr(0, std::min<std::size_t>(1, text.size()));
    if (text.size() > 4) {
        std::size_t limit = text.size() - 4;  // the CR must lie before this index
        std::size_t pos = text.rfind("\r\n", limit - 1);
        if (pos != std::string_view::npos) status = text.substr(0, pos);
    }
    if (status.find(" 200 OK") == std::string_view::npos) return failure;

    std::size_t blank = text.find("\r\n\r\n");
    if (blank == std::string_view::npos) return failure;
    auto body = arrival.subspan(blank + 4);
    return {body.begin(), body.end()};
}

}  // namespace quillor
