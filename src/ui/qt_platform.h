#pragma once

#include <filesystem>
#include <memory>

#include "shell/platform.h"
#include "ui/qt_speech.h"
#include "ui/sdl_sound.h"

class QWidget;

namespace quillor {

// The desktop as the program really meets it: Qt message boxes and event loop, the system
// browser, SDL2_mixer sound, the clock.
class QtPlatform : public Platform {
  public:
    explicit QtPlatform(std::filesystem::path programDir) : programDir_(std::move(programDir)) {}

    MsgAnswer messageBox(MsgIcon icon, const std::string& title, const std::string& text,
                         MsgButtons buttons) override;
    void endProgram() override;
    void openPage(const std::string& url) override;
    void playVoiceFile(const std::string& path) override;
    void playMusicFile(const std::string& path) override;
    void stopMusic() override;
    void speak(const std::string& text) override;
    void letEventsRun() override;
    double secondsSinceMidnight() override;
    double monotonicSeconds() override;
    // Whether the background tune still plays: the table starts it again when it has ended.
    bool musicPlaying() const { return sound_.musicPlaying(); }

  private:
    std::filesystem::path programDir_;
    SdlSound sound_;
    std::unique_ptr<QtSpeech> speech_;  // made by the first text
};

}  // namespace quillor
