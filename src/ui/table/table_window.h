#pragma once

#include <memory>

namespace quillor {

class FrmPlaying;
class FrmUse;
class GameTable;

// The table window joined to the rest of the client: the game table logic behind it, the
// network window's sender on the game connection, and the lobby it returns to. Create one after
// the hidden network window; from then on the game messages reach the table.
class TableWindow {
  public:
    explicit TableWindow(FrmUse& use);
    ~TableWindow();

    FrmPlaying& frmPlaying() { return *frm_; }
    GameTable& table() { return *table_; }

  private:
    FrmUse& use_;
    std::unique_ptr<FrmPlaying> frm_;
    std::unique_ptr<GameTable> table_;
};

}  // namespace quillor
