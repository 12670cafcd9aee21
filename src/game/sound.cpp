/*
 * Picks and plays character voices and background music through the Platform, and stays silent
 * when the session has no sound device. voicePath chooses the man or woman folder for each
 * character from the soundPerson digits. playMusic maps tune 0 and 1 to two MIDI files and stops
 * the music for any other tune.
 */
#include "game/sound.h"

#include "shell/platform.h"
#include "shell/session.h"

namespace quillor {

std::string voicePath(const Session& session, const std::string& name, int character) {
    bool male = true;
    // With no characters installed every voice is a woman's; a character index outside soundPerson
    // keeps the man's voice, and a '0' digit means a woman.
    if (session.characterCount == 0) {
        male = false;
    } else if (character >= 0 && static_cast<std::size_t>(character) < session.soundPerson.size()) {
        // Digit c + 1, counting from 1, belongs to character c.
        male = session.soundPerson[static_cast<std::size_t>(character)] != '0';
    }
    return std::string(male ? "sound/man/" : "sound/woman/") + name + ".wav";
}

void playVoice(Platform& platform, const Session& session, const std::string& name, int character) {
    if (!session.blnSoundDevice) return;
    platform.playVoiceFile(voicePath(session, name, character));
}

void playMusic(Platform& platform, const Session& session, int tune) {
    if (!session.blnSoundDevice) return;
    if (tune == 0)
        platform.playMusicFile("sound/bg/before.MID");
    else if (tune == 1)
        platform.playMusicFile("sound/bg/after.MID");
    else
        platform.stopMusic();
}

}  // namespace quillor
