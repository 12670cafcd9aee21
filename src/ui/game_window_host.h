#pragma once

#include <QColor>
#include <string>

#include "protocol/handlers.h"

namespace quillor {

// What the game window does with the game messages, and its chat view. The table window
// registers itself with the network window; until then game messages change only the records.
class GameWindowHost : public GameHandlers {
  public:
    // A line for the table's chat view.
    virtual void appendTableChat(const std::string& text, const QColor& colour) = 0;
    // The tunnel's idle limit is reached: the window closes with the time-out message instead of
    // asking, and the program ends.
    virtual void closeForIdleness() = 0;
};

}  // namespace quillor
