#include "shell/codepage.h"

#include <gtest/gtest.h>

namespace quillor {
namespace {

TEST(CodePage, RoundTripsJapaneseAndAscii) {
    const std::string text = "予約失敗 abc 東南西北 ①";
    std::string bytes = toCodePage(text);
    EXPECT_EQ(toCodePage("接続"), std::string("\x90\xda\x91\xb1"));
    EXPECT_EQ(fromCodePage(bytes), text);
    EXPECT_EQ(toCodePage("abc"), "abc");
}

TEST(CodePage, UnmappableCharacterBecomesQuestionMark) {
    // An emoji and a Hangul syllable have no code-page form.
    EXPECT_EQ(toCodePage("a\xF0\x9F\x98\x80"
                         "b"),
              "a?b");
    EXPECT_EQ(toCodePage("\xEA\xB0\x80x"), "?x");
    // Malformed UTF-8: a lone continuation byte and a truncated sequence.
    EXPECT_EQ(toCodePage("a\x80"
                         "b"),
              "a?b");
    EXPECT_EQ(toCodePage("a\xE6\x9D"), "a?");
}

TEST(CodePage, InvalidBytesDecodeToReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    // 0x82 is a lead byte; 0x20 cannot follow it. A lone lead byte at the end is cut text.
    EXPECT_EQ(fromCodePage(std::string("\x82\x20"
                                       "a")),
              replacement + " a");
    EXPECT_EQ(fromCodePage(std::string("ab\x82")), "ab" + replacement);
    // A double-byte character cut in half by a field width, then NUL padding kept as it is.
    std::string cut = toCodePage("東").substr(0, 1) + std::string(1, '\0');
    EXPECT_EQ(fromCodePage(cut), replacement + std::string(1, '\0'));
}

}  // namespace
}  // namespace quillor
