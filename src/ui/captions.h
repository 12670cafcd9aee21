#pragma once

class QWidget;

namespace quillor {

// The Japanese texts windows receive when they load, chosen by the window's object name
// ("frmConnect", "frmKeySet", ...). Windows it does not know keep their texts.
void applyCaptions(QWidget* form);

// The key help, lines joined by line breaks.
extern const char* const kKeyHelpText;

}  // namespace quillor
