/*
 * Starts the client. It keeps one running copy per user through a lock file, finds the program
 * folder, reads the settings into the session, and stops when the font check returns "8514".
 * Otherwise it builds the main form and the table window and hands control to the Qt event loop.
 */
#include <QApplication>
#include <QLockFile>
#include <QStandardPaths>

#include "shell/client.h"
#include "shell/settings.h"
#include "ui/frm_use.h"
#include "ui/qt_platform.h"
#include "ui/startup.h"
#include "ui/table/table_window.h"

int main(int argc, char** argv) {
    using namespace quillor;
    QApplication app(argc, argv);
    app.setApplicationName("Quillor");

    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Some platforms give no runtime folder; the temporary folder then holds the lock file
    // instead.
    if (runtime.isEmpty()) runtime = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    std::unique_ptr<QLockFile> instance = lockSingleInstance(runtime);
    if (!instance) return 0;  // another instance runs under this user

    Client client;
    client.programDir = programDirectory(app.arguments(), qEnvironmentVariable("QUILLOR_HOME"),
                                         QCoreApplication::applicationDirPath());
    Session& session = client.session;
    session.blnHomeLoaded = false;
    readSettingsFiles(session, client.programDir);

    QtPlatform platform(client.programDir);
    if (isLargeFontDisplay(desktopFontHeight()) == "8514") {
        platform.messageBox(MsgIcon::Error, "Small font !",
                            "Please choose small font and restart the game", MsgButtons::YesNo);
        return 0;
    }
    session.tableLoaded = false;

    FrmUse frmUse(client, platform);
    TableWindow tableWindow(frmUse);
    platform.letEventsRun();
    frmUse.startUp();
    // The sound device is checked only after the form has started up.
    session.blnSoundDevice = checkSoundDevice();
    return app.exec();
}
