#pragma once

#include <filesystem>
#include <string>

namespace quillor {

// The two players of the program: one channel for voices, the music stream for the tunes. MIDI is
// rendered with the General MIDI soundfont the system provides.
class SdlSound {
  public:
    SdlSound() = default;
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // The number of audio output devices the system reports.
    static int outputDeviceCount();

    // Every failure is silent: a missing file or device just plays nothing.
    void playVoice(const std::filesystem::path& file);
    void playMusic(const std::filesystem::path& file);
    void stopMusic();
    bool musicPlaying() const;
    bool voicePlaying() const;

  private:
    bool open();

    bool opened_ = false;
    bool failed_ = false;
    void* chunk_ = nullptr;  // Mix_Chunk
    void* music_ = nullptr;  // Mix_Music
};

}  // namespace quillor
