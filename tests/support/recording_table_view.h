#pragma once

#include <string>
#include <vector>

#include "game/table_view.h"

namespace quillor::testing {

// Records every drawing call by name ("setResultPlayerPlate:<path>" for the one with a value).
class RecordingTableView : public TableView {
  public:
    std::vector<std::string> calls;

    void clearTable() override { calls.emplace_back("clearTable"); }
    void hideNextOkLabels() override { calls.emplace_back("hideNextOkLabels"); }
    void hideAnnouncement() override { calls.emplace_back("hideAnnouncement"); }
    void hideResultWindows() override { calls.emplace_back("hideResultWindows"); }
    void hideNextGameButton() override { calls.emplace_back("hideNextGameButton"); }
    void hideOptionMenu() override { calls.emplace_back("hideOptionMenu"); }
    void hideNextCountdown() override { calls.emplace_back("hideNextCountdown"); }
    void hideResultTiles() override { calls.emplace_back("hideResultTiles"); }
    void setResultPlayerPlate(const std::string& path) override {
        calls.push_back("setResultPlayerPlate:" + path);
    }
    void clearLobbyChatInput() override { calls.emplace_back("clearLobbyChatInput"); }
    void hideTimeLeft() override { calls.emplace_back("hideTimeLeft"); }
};

}  // namespace quillor::testing
