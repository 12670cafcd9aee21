#pragma once

#include "midi_writer.h"

namespace quillor::assets {

// The two background tunes: "calm" plays during a hand, "lively" once somebody declared riichi.
// Both are composed here from a fixed seed, so every build writes the same notes.
MidiSong composeTune(const std::string& mood);

}  // namespace quillor::assets
