#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace quillor::testing {

// Records every call the logic makes to the platform; message boxes are answered from a script
// (or with the box's first button when the script is empty).
class RecordingPlatform : public Platform {
  public:
    struct Box {
        MsgIcon icon;
        std::string title;
        std::string text;
        MsgButtons buttons;
    };

    std::vector<Box> boxes;
    std::deque<MsgAnswer> answers;
    std::vector<std::string> openedPages;
    std::vector<std::string> voices;
    std::vector<std::string> tunes;  // "" stands for a stop
    std::vector<std::string> spoken;
    int endCount = 0;
    int pumpCount = 0;
    double clock = 0;      // the time of day
    double monotonic = 0;  // the clock of elapsed times
    // Runs on every pass of a wait loop, so that a test can let time pass or the world change.
    std::function<void()> onPump;
    // Runs when the program would end.
    std::function<void()> onEnd;
    // Runs while a box is on screen (a modal box lets events run), before it is answered.
    std::function<void()> onBox;

    MsgAnswer messageBox(MsgIcon icon, const std::string& title, const std::string& text,
                         MsgButtons buttons) override {
        boxes.push_back({icon, title, text, buttons});
        if (onBox) onBox();
        if (!answers.empty()) {
            MsgAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        switch (buttons) {
            case MsgButtons::Ok:
            case MsgButtons::OkCancel:
                return MsgAnswer::Ok;
            default:
                return MsgAnswer::Yes;
        }
    }
    void endProgram() override {
        ++endCount;
        if (onEnd) onEnd();
    }
    void openPage(const std::string& url) override { openedPages.push_back(url); }
    void playVoiceFile(const std::string& path) override { voices.push_back(path); }
    void playMusicFile(const std::string& path) override { tunes.push_back(path); }
    void stopMusic() override { tunes.emplace_back(); }
    void speak(const std::string& text) override { spoken.push_back(text); }
    void letEventsRun() override {
        ++pumpCount;
        if (onPump) onPump();
    }
    double secondsSinceMidnight() override { return clock; }
    double monotonicSeconds() override { return monotonic; }
};

}  // namespace quillor::testing
