#pragma once

#include <string>

namespace quillor {

struct Session;
class Platform;

// "sound/man/<name>.wav" or "sound/woman/<name>.wav" by the voice kind of the character.
std::string voicePath(const Session& session, const std::string& name, int character);
// Nothing without a sound device.
void playVoice(Platform& platform, const Session& session, const std::string& name, int character);
// Tune 0 normal, 1 riichi, 2 silence.
void playMusic(Platform& platform, const Session& session, int tune);

}  // namespace quillor
