/*
 * Tests how Dispatcher cuts a byte stream into frames and hands each one to a FrameDecoder. A
 * frame is one type byte, a 4-byte length and that many payload bytes. The fixture feeds arrivals
 * through dispatchMessage, then inspects what TestDecoder recorded, how many bytes the dispatcher
 * still holds, and the session's blnStartupDone flag. A bad length silently drops everything
 * buffered, while a failure inside a decoder takes the fault exit: it also empties the buffer but
 * sets blnStartupDone. Either way the next arrival starts a fresh stream.
 */
#include "protocol/dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quillor {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a well-formed frame: the type byte, the payload size through int32ToBytes, then the
// payload, so frame(9, {1, 2, 3}) is 1 + 4 + 3 = 8 bytes.
Bytes frame(uint8_t type, const Bytes& payload) {
    Bytes out{type};
    const auto length = int32ToBytes(static_cast<int32_t>(payload.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Builds only a header, with any length at all, so tests can plant zero, negative or oversized
// lengths that frame would never produce.
Bytes header(uint8_t type, int32_t length) {
    Bytes out{type};
    const auto bytes = int32ToBytes(length);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// Concatenates the parts in order, so several frames, or pieces of them, form one arrival.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Type 40 carries a 16-bit value and a byte; its record is stored field by field and handed over
// only when complete, the way the real decoders work. Other types are read whole and recorded.
struct TestDecoder : FrameDecoder {
    struct Record {
        int16_t value = 0;
        uint8_t flag = 0;
    };
    // Every frame other than type 40, as (type, whole payload), in the order the dispatcher
    // delivered them.
    std::vector<std::pair<uint8_t, Bytes>> frames;
    // Filled one field at a time, so after a failed read it keeps whatever was read before the
    // failure.
    Record stored;
    // Copies of stored, pushed only once both fields have been read.
    std::vector<Record> handled;
    // Runs after the frame is recorded, so a hook that throws still leaves its frame in frames; a
    // hook may also feed the dispatcher again from inside dispatch.
    std::function<void(uint8_t)> onFrame;

    void decodeFrame(uint8_t type, MessageReader& payload) override {
        if (type == 40) {
            stored.value = payload.readInt16();
            stored.flag = payload.readByte();
            handled.push_back(stored);
            return;
        }
        // readField(payload.size()) takes the whole payload, so frames of any length are accepted
        // here.
        frames.emplace_back(type, payload.readField(payload.size()));
        if (onFrame) onFrame(type);
    }
};

struct DispatchFixture : ::testing::Test {
    Session session;
    TestDecoder decoder;
    // Declared after session and decoder, so both are constructed before the dispatcher that
    // receives them.
    Dispatcher dispatcher{session, decoder};

    void feed(const Bytes& bytes) { dispatcher.dispatchMessage(bytes); }
};

// A clean run dispatches both frames in stream order, leaves nothing buffered and never sets
// blnStartupDone.
TEST_F(DispatchFixture, TwoFramesInOneArrivalAreBothDispatchedInOrder) {
    feed(join({frame(9, {1, 2, 3}), frame(33, {4})}));
    ASSERT_EQ(decoder.frames.size(), 2u);
    EXPECT_EQ(decoder.frames[0], std::make_pair(uint8_t{9}, Bytes{1, 2, 3}));
    EXPECT_EQ(decoder.frames[1], std::make_pair(uint8_t{33}, Bytes{4}));
    EXPECT_EQ(dispatcher.buffered(), 0u);
    EXPECT_FALSE(session.blnStartupDone);
}

TEST_F(DispatchFixture, AFrameSplitOverTwoOrThreeArrivalsArrivesWhole) {
    const Bytes first = frame(7, {0xAA, 0xBB, 0xCC, 0xDD});
    const Bytes stream = join({first, frame(8, {0x01})});
    // Tries every pair of cut points a <= b over the 15-byte stream (5 + 4 bytes, then 5 + 1),
    // including empty first, middle or last arrivals, with a fresh session, decoder and dispatcher
    // each time so no state carries between cases.
    for (std::size_t a = 0; a <= stream.size(); ++a) {
        for (std::size_t b = a; b <= stream.size(); ++b) {
            Session s;
            TestDecoder d;
            Dispatcher disp(s, d);
            disp.dispatchMessage(std::span(stream).subspan(0, a));
            disp.dispatchMessage(std::span(stream).subspan(a, b - a));
            disp.dispatchMessage(std::span(stream).subspan(b));
            ASSERT_EQ(d.frames.size(), 2u) << "split at " << a << ", " << b;
            EXPECT_EQ(d.frames[0], std::make_pair(uint8_t{7}, Bytes{0xAA, 0xBB, 0xCC, 0xDD}));
            EXPECT_EQ(d.frames[1], std::make_pair(uint8_t{8}, Bytes{0x01}));
            EXPECT_EQ(disp.buffered(), 0u);
            EXPECT_FALSE(s.blnStartupDone);
        }
    }
}

TEST_F(DispatchFixture, StrayBytesAfterAFrameWaitForTheirRest) {
    const Bytes next = frame(13, {5, 6});
    // The arrival ends 3 bytes into frame 13's 5-byte header; those 3 bytes wait until the
    // remaining 2 header bytes and 2 payload bytes come in.
    feed(join({frame(9, {1}), Bytes(next.begin(), next.begin() + 3)}));
    ASSERT_EQ(decoder.frames.size(), 1u);
    EXPECT_EQ(dispatcher.buffered(), 3u);
    feed(Bytes(next.begin() + 3, next.end()));
    ASSERT_EQ(decoder.frames.size(), 2u);
    EXPECT_EQ(decoder.frames[1], std::make_pair(uint8_t{13}, Bytes{5, 6}));
}

TEST_F(DispatchFixture, NonPositiveOrHugeLengthDropsEverythingBuffered) {
    // Zero, negative and above-kMaxPayload lengths are refused; the two valid frames behind the
    // bad header are dropped with it, and unlike a decoder fault this leaves blnStartupDone false.
    for (const int32_t bad : {0, -1, INT32_MIN, kMaxPayload + 1, INT32_MAX}) {
        decoder.frames.clear();
        feed(join({header(9, bad), frame(9, {1, 2}), frame(9, {3})}));
        EXPECT_TRUE(decoder.frames.empty()) << bad;
        EXPECT_EQ(dispatcher.buffered(), 0u) << bad;
        EXPECT_FALSE(session.blnStartupDone) << bad;
        // The stream starts afresh with the next arrival.
        feed(frame(9, {7}));
        ASSERT_EQ(decoder.frames.size(), 1u) << bad;
    }
}

TEST_F(DispatchFixture, ABadLengthInAPartialHeaderIsDroppedOnceTheHeaderIsWhole) {
    const Bytes bad = header(9, 0);
    // Only 2 of the 5 header bytes have arrived, so the length cannot be judged yet and the bytes
    // are kept.
    feed(Bytes(bad.begin(), bad.begin() + 2));
    EXPECT_EQ(dispatcher.buffered(), 2u);
    // Once the header is whole its zero length is seen, and the valid frame that came in the same
    // arrival is dropped too.
    feed(join({Bytes(bad.begin() + 2, bad.end()), frame(9, {1})}));
    EXPECT_TRUE(decoder.frames.empty());
    EXPECT_EQ(dispatcher.buffered(), 0u);
}

TEST_F(DispatchFixture, TheLargestAcceptedFrameWaitsUntilComplete) {
    // kMaxPayload itself is accepted, but the frame is dispatched only when its last byte arrives.
    Bytes payload(kMaxPayload, 0x5A);
    const Bytes whole = frame(9, payload);
    feed(Bytes(whole.begin(), whole.end() - 1));
    EXPECT_TRUE(decoder.frames.empty());
    feed(Bytes(whole.end() - 1, whole.end()));
    ASSERT_EQ(decoder.frames.size(), 1u);
    EXPECT_EQ(decoder.frames[0].second.size(), static_cast<std::size_t>(kMaxPayload));
}

TEST_F(DispatchFixture, ReadingPastThePayloadTakesTheFaultExit) {
    // Type 40 needs 3 bytes; this one carries 2. The frame behind it is dropped with it.
    feed(join({frame(40, {0x01, 0xF4, 9}), frame(40, {0x00, 0x07}), frame(9, {1})}));
    // The first type-40 frame reads 0x01F4 as 500 with flag 9; the second carries only 2 bytes, so
    // readInt16 stores 7 and readByte fails before the record is handed over.
    ASSERT_EQ(decoder.handled.size(), 1u);
    EXPECT_EQ(decoder.handled[0].value, 500);
    EXPECT_EQ(decoder.handled[0].flag, 9);
    EXPECT_EQ(decoder.stored.value, 7);  // what was read before the fault stays stored
    EXPECT_TRUE(decoder.frames.empty());
    // The fault exit sets blnStartupDone and empties the buffer, which discards the trailing frame
    // 9.
    EXPECT_TRUE(session.blnStartupDone);
    EXPECT_EQ(dispatcher.buffered(), 0u);

    // After the fault the dispatcher takes the next arrival as a new stream.
    feed(frame(9, {2}));
    EXPECT_EQ(decoder.frames.size(), 1u);
}

TEST_F(DispatchFixture, AnyFailureInsideAHandlerTakesTheFaultExit) {
    // The first frame is recorded before the hook throws, and the second never reaches the
    // decoder, so exceptions other than payload underruns take the same exit.
    decoder.onFrame = [](uint8_t) { throw std::out_of_range("index"); };
    feed(join({frame(9, {1}), frame(9, {2})}));
    EXPECT_EQ(decoder.frames.size(), 1u);
    EXPECT_TRUE(session.blnStartupDone);
    EXPECT_EQ(dispatcher.buffered(), 0u);
}

TEST_F(DispatchFixture, AHandlerLettingEventsRunMayReceiveTheNextArrival) {
    const Bytes nestedWhole = join({frame(21, {0xEE}), frame(23, {0xF0})});
    bool once = false;
    // While frame 20 is being handled a second arrival is fed in; the expected order shows frame
    // 24 from the first arrival still dispatched before 21 and 23.
    decoder.onFrame = [&](uint8_t type) {
        if (type == 20 && !once) {
            once = true;
            feed(nestedWhole);
        }
    };
    feed(join({frame(20, {1, 2}), frame(24, {3})}));
    ASSERT_EQ(decoder.frames.size(), 4u);
    EXPECT_EQ(decoder.frames[0], std::make_pair(uint8_t{20}, Bytes{1, 2}));
    std::vector<uint8_t> types;
    for (const auto& f : decoder.frames)
        types.push_back(f.first);
    EXPECT_EQ(types, (std::vector<uint8_t>{20, 24, 21, 23}));
    EXPECT_EQ(decoder.frames[2].second, Bytes{0xEE});
    EXPECT_EQ(dispatcher.buffered(), 0u);
}

TEST(ParseFrame, ReportsIncompleteFrameOrBadLength) {
    using S = FrameParse::Status;
    // Empty input and a 4-byte prefix are both shorter than the 5-byte header.
    EXPECT_EQ(parseFrame(Bytes{}).status, S::Incomplete);
    EXPECT_EQ(parseFrame(Bytes{9, 0, 0, 0}).status, S::Incomplete);
    // The header promises 2 payload bytes but only 1 follows.
    EXPECT_EQ(parseFrame(Bytes{9, 0, 0, 0, 2, 1}).status, S::Incomplete);
    const FrameParse ok = parseFrame(Bytes{9, 0, 0, 0, 2, 1, 2, 3});
    EXPECT_EQ(ok.status, S::Frame);
    EXPECT_EQ(ok.type, 9);
    // frameSize counts 1 type byte + 4 length bytes + 2 payload bytes = 7; the trailing 3 belongs
    // to whatever comes next.
    EXPECT_EQ(ok.frameSize(), 7u);
    // Four 0xFF bytes are -1 as an int32, refused as soon as the header is whole.
    EXPECT_EQ(parseFrame(Bytes{9, 0xFF, 0xFF, 0xFF, 0xFF}).status, S::BadLength);
}

}  // namespace
}  // namespace quillor
