/*
 * Pins the wire codec: big-endian integer encoders and decoders, fixed-width code-page text
 * fields, numeric text parsed into integer fields, dotted IPv4 conversion, MessageWriter framing
 * and MessageReader cursor behaviour. MessageWriter builds a payload in outBuffer while outCount
 * tracks its length, and beginFrame and finishFrame wrap that payload in a type byte and a
 * four-byte length. A rejected write must leave the writer's buffer and count as they were, and a
 * rejected read must leave the reader's position, so callers can fault out with no partial output.
 */
#include "protocol/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillor {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// byt2Int reads two's complement, except that 80 00 yields 0 instead of -32768; 80 01 still gives
// -32767.
TEST(Codec, Byt2IntDecodesTwosComplementExceptTheZeroPattern) {
    struct Case {
        uint8_t hi, lo;
        int16_t expected;
    };
    for (const Case& c : {Case{0xFF, 0xFE, -2}, Case{0x7F, 0xFF, 32767}, Case{0x80, 0x00, 0},
                          Case{0x80, 0x01, -32767}, Case{0xFF, 0xFF, -1}, Case{0x00, 0x00, 0},
                          Case{0x01, 0xF4, 500}}) {
        const uint8_t field[] = {c.hi, c.lo};
        EXPECT_EQ(byt2Int(field), c.expected) << int{c.hi} << " " << int{c.lo};
    }
}

TEST(Codec, IntegerEncodersAreBigEndianTwosComplement) {
    EXPECT_EQ(int16ToBytes(0), (std::array<uint8_t, 2>{0x00, 0x00}));
    EXPECT_EQ(int16ToBytes(-2), (std::array<uint8_t, 2>{0xFF, 0xFE}));
    // -32768 encodes as 80 00, which byt2Int reads back as 0, so this one value does not survive a
    // round trip through these two calls.
    EXPECT_EQ(int16ToBytes(-32768), (std::array<uint8_t, 2>{0x80, 0x00}));
    EXPECT_EQ(int16ToBytes(500), (std::array<uint8_t, 2>{0x01, 0xF4}));
    // The accepted range is -32768..32767, and one past either end throws EncodeFault.
    EXPECT_THROW(int16ToBytes(32768), EncodeFault);
    EXPECT_THROW(int16ToBytes(-32769), EncodeFault);
    // 25000 is 0x61A8, so the two high bytes stay zero.
    EXPECT_EQ(int32ToBytes(25000), (std::array<uint8_t, 4>{0x00, 0x00, 0x61, 0xA8}));
    EXPECT_EQ(int32ToBytes(-1), (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));

    const uint8_t minusTwo[] = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(bytesToInt32(minusTwo), -2);
    const uint8_t big[] = {0x7F, 0x00, 0x00, 0x01};
    EXPECT_EQ(bytesToInt32(big), 0x7F000001);
}

TEST(Codec, TextFieldIsPaddedWithSpacesOrCutAtItsWidth) {
    MessageWriter w;
    w.writeField("abc", FieldKind::Text, 16);
    // Width is counted in bytes: three text bytes plus thirteen spaces make sixteen, and outCount
    // follows.
    EXPECT_EQ(w.result(), bytesOf("abc" + std::string(13, ' ')));
    EXPECT_EQ(w.outCount, 16);

    EXPECT_EQ(textToField("abcdefgh", 4), bytesOf("abcd"));
    // A double-byte character may be cut in half: 日 = 93 FA, 本 = 96 7B.
    EXPECT_EQ(textToField("日本", 3), (Bytes{0x93, 0xFA, 0x96}));
    EXPECT_EQ(textToField("", 2), (Bytes{0x20, 0x20}));
}

TEST(Codec, TextFieldWithoutWidthTakesTwoBytesPerCharacter) {
    MessageWriter w;
    w.writeField("ab日", FieldKind::Text);
    // With no width the field takes two bytes per character: three characters give six bytes, with
    // the two letters and the double-byte character filling four and two spaces filling the rest.
    EXPECT_EQ(w.result(), (Bytes{0x61, 0x62, 0x93, 0xFA, 0x20, 0x20}));
}

TEST(Codec, NumberFieldsReadTheirTextAsANumber) {
    struct Case {
        const char* text;
        Bytes expected;
    };
    for (const Case& c :
         {Case{"25000", {0x00, 0x00, 0x61, 0xA8}}, Case{" 17 ", {0x00, 0x00, 0x00, 0x11}},
          Case{"-1", {0xFF, 0xFF, 0xFF, 0xFF}}, Case{"+2", {0x00, 0x00, 0x00, 0x02}},
          Case{"2.5", {0x00, 0x00, 0x00, 0x02}},  // half to even
          Case{"3.5", {0x00, 0x00, 0x00, 0x04}}, Case{"2147483647", {0x7F, 0xFF, 0xFF, 0xFF}}}) {
        MessageWriter w;
        w.writeField(c.text, FieldKind::Int32);
        EXPECT_EQ(w.result(), c.expected) << c.text;
    }
    // Empty text, trailing letters, values outside int32, inf and nan all throw.
    for (const char* bad : {"", "abc", "12abc", "2147483648", "-2147483649", "inf", "nan"}) {
        MessageWriter w;
        EXPECT_THROW(w.writeField(bad, FieldKind::Int32), EncodeFault) << bad;
    }
}

TEST(Codec, AValueThatDoesNotFitLeavesTheBufferUntouched) {
    MessageWriter w;
    w.writeField(int64_t{7}, FieldKind::Byte);
    const Bytes before = w.result();

    EXPECT_THROW(w.writeField(int64_t{256}, FieldKind::Byte), EncodeFault);
    EXPECT_THROW(w.writeField(int64_t{-1}, FieldKind::Byte), EncodeFault);
    EXPECT_THROW(w.writeField(int64_t{40000}, FieldKind::Int16), EncodeFault);
    EXPECT_THROW(w.writeField(int64_t{1} << 31, FieldKind::Int32), EncodeFault);
    EXPECT_THROW(w.writeField("300", FieldKind::Byte), EncodeFault);
    EXPECT_THROW(w.writeField("x", FieldKind::Int16), EncodeFault);

    // Every rejected write, number or text alike, left only the single byte from the first write.
    EXPECT_EQ(w.outCount, 1);
    EXPECT_EQ(w.outBuffer, before);
}

TEST(Codec, AMessageNeverExceedsTheSixteenBitCount) {
    MessageWriter w;
    // 32766 space bytes plus one byte reach 32767, the largest count a signed 16-bit length holds,
    // so any further byte throws.
    w.writeField("", FieldKind::Text, 32766);
    w.writeField(int64_t{1}, FieldKind::Byte);
    EXPECT_EQ(w.outCount, 32767);
    EXPECT_THROW(w.writeField(int64_t{1}, FieldKind::Byte), EncodeFault);
    EXPECT_THROW(w.writeField("a", FieldKind::Text, 1), EncodeFault);
    EXPECT_EQ(w.outCount, 32767);
    EXPECT_EQ(w.outBuffer.size(), 32767u);

    MessageWriter huge;
    // The width is checked before anything is written, so the count stays zero.
    EXPECT_THROW(huge.writeField("a", FieldKind::Text, 1 << 30), EncodeFault);
    EXPECT_EQ(huge.outCount, 0);
}

TEST(Codec, FrameCarriesTypeAndPayloadLength) {
    MessageWriter w;
    w.beginFrame(13);
    w.writeField("123", FieldKind::Int32);
    w.writeField(int64_t{-2}, FieldKind::Int16);
    // Type 13 becomes 0D, then the payload length 6 as four bytes, then 123 as an Int32 and -2 as
    // an Int16.
    EXPECT_EQ(w.finishFrame(),
              (Bytes{0x0D, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x7B, 0xFF, 0xFE}));

    // A new frame discards the previous payload; 65 is 0x41, here with an empty payload.
    w.beginFrame(65);  // starts over
    EXPECT_EQ(w.finishFrame(), (Bytes{0x41, 0x00, 0x00, 0x00, 0x00}));
}

TEST(Codec, DottedAddresses) {
    EXPECT_EQ(ipToBytes("192.168.0.1"), (std::array<uint8_t, 4>{0xC0, 0xA8, 0x00, 0x01}));
    EXPECT_EQ(ipToBytes("127.0.0.1"), (std::array<uint8_t, 4>{127, 0, 0, 1}));
    // Each of the four parts must be a decimal 0..255 with nothing around it, so missing, extra,
    // empty, signed or named parts throw.
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", "a.b.c.d", "1..3.4", "1.2.3.4.",
                            "-1.2.3.4", "localhost"}) {
        EXPECT_THROW(ipToBytes(bad), EncodeFault) << bad;
    }
    EXPECT_EQ(ipFromInt32(static_cast<int32_t>(0xC0A80001)), "192.168.0.1");
    EXPECT_EQ(ipFromInt32(0x7F000001), "127.0.0.1");
}

TEST(Codec, ReaderWalksThePayloadAndFaultsPastItsEnd) {
    MessageReader r({0x00, 0x00, 0x61, 0xA8, 0x80, 0x00, 0xFE, 'a', ' ', 0x00, 0x93, 0xFA});
    EXPECT_EQ(r.readInt32(), 25000);
    // 80 00 reads as 0 here too, by the same rule as byt2Int.
    EXPECT_EQ(r.readInt16(), 0);
    EXPECT_EQ(r.readByte(), 0xFE);
    // Padding and NUL stay part of the text; trimming is the message's business.
    EXPECT_EQ(r.readText(5), std::string("a \0日", 6));
    EXPECT_EQ(r.remaining(), 0u);

    EXPECT_THROW(r.readByte(), DecodeFault);
    MessageReader shortOne({0x01, 0x02, 0x03});
    EXPECT_THROW(shortOne.readInt32(), DecodeFault);
    // A read that would run past the end throws without moving the cursor, so the next two-byte
    // read still starts at offset 0 and yields 0x0102.
    EXPECT_EQ(shortOne.position(), 0u);
    EXPECT_EQ(shortOne.readInt16(), 0x0102);
    EXPECT_THROW(shortOne.readInt16(), DecodeFault);
}

TEST(Codec, TextLengthCountsCharactersNotBytes) {
    EXPECT_EQ(textLength(""), 0u);
    EXPECT_EQ(textLength("abc"), 3u);
    // Characters are counted, so a double-byte character counts once.
    EXPECT_EQ(textLength("日本a"), 3u);
}

}  // namespace
}  // namespace quillor
