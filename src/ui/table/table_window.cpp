/*
 * Builds the playing form and the game table behind it. It gives the form hooks that reach the
 * home form through FrmUse. The form is registered as FrmUse's game window for the lifetime of
 * this object.
 */
#include "ui/table/table_window.h"

#include <QLineEdit>
#include <QTextEdit>

#include "game/table.h"
#include "ui/chat.h"
#include "ui/frm_home.h"
#include "ui/frm_use.h"
#include "ui/qt_platform.h"
#include "ui/table/frm_playing.h"

namespace quillor {

TableWindow::TableWindow(FrmUse& use) : use_(use) {
    TableWindowHooks hooks;
    // Each lobby hook looks up the home form on every call and does nothing while frmHome()
    // returns null.
    hooks.showLobby = [&use] {
        if (FrmHome* home = use.frmHome()) {
            home->showHall();
            home->show();
        }
    };
    hooks.hideLobby = [&use] {
        if (FrmHome* home = use.frmHome()) home->hide();
    };
    hooks.clearLobbyChat = [&use] {
        if (FrmHome* home = use.frmHome()) home->txtRInput->clear();
    };
    hooks.appendLobbyNotice = [&use](const std::string& text) {
        if (FrmHome* home = use.frmHome()) home->appendChat(text, kNoticeColour);
    };
    hooks.clearLobbyChatInput = [&use] {
        if (FrmHome* home = use.frmHome()) home->txtInput->clear();
    };
    hooks.sendChat = [&use](const std::string& text) { use.chat().sendChat(text); };
    // musicStopped is set only when the platform is a QtPlatform; on any other platform it is left
    // unset.
    if (auto* desktop = dynamic_cast<QtPlatform*>(&use.platform()))
        hooks.musicStopped = [desktop] { return !desktop->musicPlaying(); };
    hooks.imgHeads = &use.imgHeads();
    frm_ = std::make_unique<FrmPlaying>(use.client(), std::move(hooks));
    // The table is built after the form because it takes the form by reference. The form then gets
    // the table back through setTable.
    table_ = std::make_unique<GameTable>(use.client(), *frm_, use.platform(), use.sender(),
                                         use.winSocket());
    frm_->setTable(table_.get());
    use.setGameWindow(frm_.get());
}

TableWindow::~TableWindow() {
    // The destructor body runs before frm_ and table_ are destroyed, so FrmUse drops its pointer
    // before the form is freed.
    use_.setGameWindow(nullptr);
}

}  // namespace quillor
