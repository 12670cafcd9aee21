#pragma once

#include <filesystem>

class QMenu;

namespace quillor {

struct Session;

// The "読み上げ" entries of a window's menu: speaking the table aloud (also the V key at the
// table) and its full wording (Shift+V there), kept in the user settings.
void addSpeechEntries(QMenu* menu, Session& session, const std::filesystem::path& programDir);

}  // namespace quillor
