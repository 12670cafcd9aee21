/*
 * Puts the two replay entries on a menu. Both first make sure the log folder exists. One then
 * opens a file dialog there and passes the chosen path to use.openReplay. The other hands the
 * folder as a file URL to openPage.
 */
#include "ui/replay_menu.h"

#include <QFileDialog>
#include <QMenu>
#include <QUrl>
#include <system_error>

#include "ui/frm_use.h"

namespace quillor {
namespace {

// The log folder, made when missing; false (having said so) when it cannot be.
bool logFolderReady(FrmUse& use) {
    std::error_code ec;
    // The error_code overload reports failure in ec rather than throwing; a folder that already
    // exists leaves ec clear.
    std::filesystem::create_directories(use.logFolder(), ec);
    if (!ec) return true;
    use.platform().messageBox(
        MsgIcon::Error, "牌譜",
        "牌譜フォルダを作れません。\r\n" + use.logFolder().string() + "\r\n" + ec.message(),
        MsgButtons::Ok);
    return false;
}

}  // namespace

void chooseReplay(FrmUse& use, QWidget* owner) {
    logFolderReady(use);
    const QString file = QFileDialog::getOpenFileName(
        owner, "牌譜を開く", QString::fromStdString(use.logFolder().string()),
        "牌譜 (*.json);;すべてのファイル (*)");
    // A cancelled dialog gives an empty name, and nothing happens then, nor when no openReplay
    // handler is set.
    if (!file.isEmpty() && use.openReplay)
        use.openReplay(std::filesystem::path(file.toStdString()), owner);
}

void openLogFolder(FrmUse& use) {
    if (!logFolderReady(use)) return;
    const QString dir = QString::fromStdString(use.logFolder().string());
    use.platform().openPage(QUrl::fromLocalFile(dir).toString().toStdString());
}

void addReplayEntries(QMenu* menu, FrmUse& use, QWidget* owner) {
    // Both lambdas keep a reference to use, so use must outlive the menu and its actions.
    menu->addAction("牌譜を開く...", owner, [&use, owner] { chooseReplay(use, owner); });
    menu->addAction("牌譜フォルダを開く", owner, [&use] { openLogFolder(use); });
}

}  // namespace quillor
