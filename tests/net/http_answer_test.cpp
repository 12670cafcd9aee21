/*
 * Checks two HTTP answer helpers against literal answers. cutHttpAnswer must give the whole body
 * of an answer whose status line says 200 and whose head ends in a blank line, and a single zero
 * byte for anything else. httpAnswerSize must find from the head and its Content-Length how many
 * bytes make one whole answer, and give nothing while fewer have arrived or when no usable length
 * is present.
 */
#include "net/http_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillor {
namespace {

// Views the string's bytes as the span cutHttpAnswer takes, embedded zero bytes included.
std::vector<uint8_t> cut(const std::string& answer) {
    return cutHttpAnswer(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()));
}

std::vector<uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

using namespace std::string_literals;

TEST(CutHttpAnswer, BodyOfSuccessOtherwiseOneZeroByte) {
    // The expected result for every refused or unsound answer: one byte of value zero, never an
    // empty vector.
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

TEST(HttpAnswerSize, WholeAtItsContentLengthAndNotBeforeAtAnySplit) {
    struct Case {
        std::string received;
        std::optional<std::size_t> size;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcNEXT", 41},
        {"HTTP/1.0 200 OK\r\ncontent-length:0\r\n\r\n", 37},
        {"HTTP/1.1 404 Not Found\r\nServer: x\r\nCONTENT-LENGTH:  2 \r\n\r\nno", 60},
        // No length, or one that is no number: the answer ends with the connection.
        {"HTTP/1.0 200 OK\r\n\r\nbody", std::nullopt},
        {"HTTP/1.0 200 OK\r\nContent-Length: x3\r\n\r\nabc", std::nullopt},
        {"HTTP/1.0 200 OK\r\nX-Content-Length: 1\r\n\r\nabc", std::nullopt},
    };
    // Worked example: in the first case the head is 17 + 19 + 2 = 38 bytes and the length adds 3,
    // so 41, and the trailing NEXT is left for whatever follows; in the second case 17 + 18 + 2 +
    // 0 gives 37.
    for (const Case& c : cases) {
        const std::vector<uint8_t> all = bytes(c.received);
        EXPECT_EQ(httpAnswerSize(all), c.size) << c.received;
        if (!c.size) continue;
        // Every prefix shorter than the whole answer, from zero bytes up, must still give no size.
        for (std::size_t cut = 0; cut < *c.size; ++cut)
            EXPECT_EQ(httpAnswerSize(std::span(all).first(cut)), std::nullopt) << c.received << cut;
    }
}

}  // namespace
}  // namespace quillor
