/*
 * Serialises a MidiSong as a format 1 Standard MIDI File: a header chunk, a tempo track holding
 * tempo and time signature, then one track chunk per instrument. Each track is gathered as events
 * at absolute ticks, sorted, and written with delta times and an end-of-track marker.
 */
#include "midi_writer.h"

#include <algorithm>

namespace quillor::assets {
namespace {

// MIDI stores fixed-size numbers big-endian.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

// Variable-length quantity: seven bits per byte, most significant group first, top bit set on all
// but the last byte, e.g. 200 becomes 0x81 0x48; five bytes cover 32 bits.
void putVarLength(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = std::uint8_t(v & 0x7f);
    while (v >>= 7)
        bytes[n++] = std::uint8_t(0x80 | (v & 0x7f));
    while (n > 0)
        out.push_back(bytes[--n]);
}

struct Event {
    std::uint32_t time;
    int order;  // note-offs before note-ons at the same tick, so repeated keys restart cleanly
    std::vector<std::uint8_t> bytes;
};

void putChunk(std::vector<std::uint8_t>& out, std::vector<Event> events) {
    // The stable sort keeps insertion order among events with equal time and order, so name,
    // program, volume and pan stay in that order at tick 0.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const auto& e : events) {
        putVarLength(body, e.time - now);
        now = e.time;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    putVarLength(body, 0);
    // Every chunk ends with the end-of-track meta event after a zero delta.
    body.insert(body.end(), {0xff, 0x2f, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The chunk length is known only once the body is built.
    put32(out, std::uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> metaText(std::uint8_t kind, const std::string& text) {
    std::vector<std::uint8_t> bytes{0xff, kind};
    putVarLength(bytes, std::uint32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodeMidi(const MidiSong& song) {
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    put32(out, 6);
    put16(out, 1);
    // One more than the instrument tracks, for the tempo track.
    put16(out, std::uint32_t(song.tracks.size() + 1));
    put16(out, MidiSong::kTicksPerQuarter);

    const std::uint32_t tempo = song.microsecondsPerQuarter;
    putChunk(out, {{0,
                    0,
                    {0xff, 0x51, 0x03, std::uint8_t(tempo >> 16), std::uint8_t(tempo >> 8),
                     std::uint8_t(tempo)}},
                   {0, 0, {0xff, 0x58, 0x04, song.beatsPerBar, 2, 24, 8}}});

    for (const auto& track : song.tracks) {
        const std::uint8_t ch = track.channel & 0x0f;
        std::vector<Event> events;
        events.push_back({0, 0, metaText(0x03, track.name)});
        // Channel 9 plays percussion, so no program change is sent there.
        if (ch != 9)
            events.push_back({0, 0, {std::uint8_t(0xc0 | ch), std::uint8_t(track.program & 0x7f)}});
        events.push_back({0, 0, {std::uint8_t(0xb0 | ch), 7, std::uint8_t(track.volume & 0x7f)}});
        events.push_back({0, 0, {std::uint8_t(0xb0 | ch), 10, std::uint8_t(track.pan & 0x7f)}});
        for (const auto& n : track.notes) {
            const std::uint8_t key = n.key & 0x7f;
            events.push_back({n.start,
                              1,
                              {std::uint8_t(0x90 | ch), key,
                               std::uint8_t(std::max<int>(1, n.velocity & 0x7f))}});
            // A zero length is stretched to one tick so the note-off sorts after its own note-on.
            events.push_back({n.start + std::max<std::uint32_t>(n.length, 1),
                              0,
                              {std::uint8_t(0x80 | ch), key, 0}});
        }
        putChunk(out, std::move(events));
    }
    return out;
}

}  // namespace quillor::assets
