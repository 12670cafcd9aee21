#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillor::assets {

// A note in ticks of the file's division (quarter note = kTicksPerQuarter).
struct MidiNote {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint8_t key = 60;
    std::uint8_t velocity = 90;
};

struct MidiTrack {
    std::string name;
    std::uint8_t channel = 0;  // 9 is the percussion channel
    std::uint8_t program = 0;  // General MIDI instrument, 0-based
    std::uint8_t volume = 100;
    std::uint8_t pan = 64;
    std::vector<MidiNote> notes;
};

struct MidiSong {
    static constexpr std::uint16_t kTicksPerQuarter = 480;
    std::uint32_t microsecondsPerQuarter = 500000;
    std::uint8_t beatsPerBar = 4;
    std::vector<MidiTrack> tracks;
};

// A format 1 Standard MIDI File: a tempo track followed by one track per instrument.
std::vector<std::uint8_t> encodeMidi(const MidiSong& song);

}  // namespace quillor::assets
