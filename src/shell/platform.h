#pragma once

#include <string>

namespace quillor {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Everything the logic needs from the desktop: message boxes, the end of the program, the
// browser, sound, the event pump and the clock. The real one uses Qt and SDL2_mixer; tests use a
// recording fake that answers message boxes from a script.
class Platform {
  public:
    virtual ~Platform() = default;

    // An empty title shows the box without a title of its own.
    virtual MsgAnswer messageBox(MsgIcon icon, const std::string& title, const std::string& text,
                                 MsgButtons buttons) = 0;
    virtual void endProgram() = 0;
    virtual void openPage(const std::string& url) = 0;

    // Sound files are paths below the program directory ("sound/man/pon.wav"). A new voice cuts
    // off the one still playing; a tune plays once.
    virtual void playVoiceFile(const std::string& path) = 0;
    virtual void playMusicFile(const std::string& path) = 0;
    virtual void stopMusic() = 0;
    // Says a text through the desktop's speech engine after what it is saying now. Without a
    // working engine nothing is said.
    virtual void speak(const std::string& text) = 0;

    virtual void letEventsRun() = 0;
    virtual double secondsSinceMidnight() = 0;
    // Seconds on a clock that only moves forward (not the time of day): for elapsed times that
    // must hold across midnight and clock changes.
    virtual double monotonicSeconds() = 0;
};

}  // namespace quillor
