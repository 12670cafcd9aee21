#pragma once
// The menu entries that open kept games: "牌譜を開く..." and "牌譜フォルダを開く".

class QMenu;
class QWidget;

namespace quillor {

class FrmUse;

void addReplayEntries(QMenu* menu, FrmUse& use, QWidget* owner);

// The two entries' work: a file dialog in the log folder, and the folder in the file manager.
void chooseReplay(FrmUse& use, QWidget* owner);
void openLogFolder(FrmUse& use);

}  // namespace quillor
