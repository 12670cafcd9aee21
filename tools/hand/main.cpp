#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "hand_json.h"

namespace {

bool writeAll(const std::string& out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads whatever standard input holds, answers every whole line in it and writes the answers
// at once before it waits for more: one system call each way for many lines, yet each answer
// leaves as soon as its line has come, for interactive use through a pipe.
int pumpLines() {
    constexpr std::size_t kChunk = 1 << 16;
    constexpr std::size_t kPad = simdjson::SIMDJSON_PADDING;
    quillor::LineAnswerer answerer;
    std::vector<char> in(kChunk + kPad);
    std::size_t filled = 0;
    std::string out;
    auto answer = [&](std::size_t begin, std::size_t end) {
        if (end > begin && in[end - 1] == '\r') --end;
        answerer.answer(std::string_view(in.data() + begin, end - begin), out);
        out += '\n';
    };
    for (;;) {
        if (in.size() - filled < kChunk + kPad) in.resize(filled + kChunk + kPad);
        const ssize_t n = ::read(STDIN_FILENO, in.data() + filled, in.size() - filled - kPad);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::cerr << "quillor-hand: cannot read standard input: " << std::strerror(errno)
                      << "\n";
            return 1;
        }
        if (n == 0) {
            if (filled > 0) answer(0, filled);  // a last line without its newline
            return writeAll(out) ? 0 : 1;
        }
        const std::size_t scanFrom = filled;
        filled += static_cast<std::size_t>(n);
        std::size_t begin = 0;
        for (const char* nl; (nl = static_cast<const char*>(
                                  std::memchr(in.data() + std::max(begin, scanFrom), '\n',
                                              filled - std::max(begin, scanFrom)))) != nullptr;) {
            const auto end = static_cast<std::size_t>(nl - in.data());
            answer(begin, end);
            begin = end + 1;
        }
        std::memmove(in.data(), in.data() + begin, filled - begin);
        filled -= begin;
        if (!writeAll(out)) return 1;
        out.clear();
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << quillor::helpText();
            return 0;
        }
        std::cerr << "quillor-hand: unknown option " << arg << " (try --help)\n";
        return 2;
    }
    return pumpLines();
}
