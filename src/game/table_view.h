#pragma once

#include <string>

namespace quillor {

// The drawing and window calls the table model makes. The real one is the table window; tests use
// a recording fake. Later work adds the calls of the event handlers.
class TableView {
  public:
    virtual ~TableView() = default;

    // Removes every hand, river, meld, mark and dora picture from the playing area.
    virtual void clearTable() = 0;
    virtual void hideNextOkLabels() = 0;
    virtual void hideAnnouncement() = 0;
    virtual void hideResultWindows() = 0;
    virtual void hideNextGameButton() = 0;
    virtual void hideOptionMenu() = 0;
    virtual void hideNextCountdown() = 0;
    // The dora and ura-dora pictures of the result window and the winning-hand tiles.
    virtual void hideResultTiles() = 0;
    // Path below the program directory, e.g. "image/newImg/game/b_player.gif".
    virtual void setResultPlayerPlate(const std::string& path) = 0;
    virtual void clearLobbyChatInput() = 0;
    virtual void hideTimeLeft() = 0;
};

}  // namespace quillor
