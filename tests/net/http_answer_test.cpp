#include "net/http_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillor {
namespace {

std::vector<uint8_t> cut(const std::string& answer) {
    return cutHttpAnswer(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()));
}

std::vector<uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

using namespace std::string_literals;

TEST(CutHttpAnswer, BodyOfSuccessOtherwiseOneZeroByte) {
    const std::vector<uint8_t> refused{0};
    struct Case {
        std::string answer;
        std::vector<uint8_t> body;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nab\0\1\2c"s,
         bytes(std::string("ab\0\1\2c", 6))},
        // A body holding CR LF pairs of its own is kept whole.
        {"HTTP/1.0 200 OK\r\n\r\nx\r\n\r\nyz\r\n", bytes("x\r\n\r\nyz\r\n")},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\n\r\nhello", refused},
        {"HTTP/1.1 500 Internal Server Error\r\n\r\n200 OK body", refused},
        // Success in the status but no blank line: no sound body.
        {"HTTP/1.1 200 OK\r\nServer: x\r\nabcdefgh", refused},
        {"", refused},
        {"H", refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cut(c.answer), c.body) << c.answer;
}

}  // namespace
}  // namespace quillor
