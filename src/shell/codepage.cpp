#include "shell/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace quillor {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; skipFailed(in) is called for input that cannot be converted and
    // returns how many bytes to skip and what to write instead.
    template <typename OnFailure>
    std::string run(std::string_view input, OnFailure onFailure) {
        std::string out;
        out.reserve(input.size() * 2);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t rc = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence at the end): replace and resynchronise.
            auto [skip, replacement] = onFailure(std::string_view(in, inLeft));
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
            out += replacement;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

  private:
    iconv_t cd_;
};

}  // namespace

std::string toCodePage(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    Converter converter("CP932", "UTF-8");
    return converter.run(utf8, [](std::string_view rest) {
        std::size_t length = utf8Length(static_cast<unsigned char>(rest.front()));
        // A malformed sequence is skipped one byte at a time.
        for (std::size_t i = 1; i < length && i < rest.size(); ++i) {
            if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return std::pair{i, "?"};
        }
        return std::pair{length, "?"};
    });
}

std::string fromCodePage(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    Converter converter("UTF-8", "CP932");
    return converter.run(bytes, [](std::string_view) {
        return std::pair<std::size_t, const char*>{1, "\xEF\xBF\xBD"};
    });
}

}  // namespace quillor
