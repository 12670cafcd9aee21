/*
 * Adds two checkable entries bound to session.speechOn and session.speechFull. Each toggle writes
 * its switch into the session and saves the speech settings. Each time the menu opens, the
 * switches are first copied back into the checks.
 */
#include "ui/speech_menu.h"

#include <QAction>
#include <QMenu>

#include "shell/session.h"
#include "shell/settings.h"

namespace quillor {

void addSpeechEntries(QMenu* menu, Session& session, const std::filesystem::path& programDir) {
    menu->addSeparator();
    QAction* speech = menu->addAction("読み上げ(&Y)");
    speech->setObjectName("mnuSpeech");
    speech->setCheckable(true);
    QAction* full = menu->addAction("読み上げを詳しく(&D)");
    full->setObjectName("mnuSpeechFull");
    full->setCheckable(true);
    // The table's keys change the same switches: the entries show them as they are now.
    const auto refresh = [speech, full, &session] {
        speech->setChecked(session.speechOn);
        full->setChecked(session.speechFull);
    };
    refresh();
    QObject::connect(menu, &QMenu::aboutToShow, menu, refresh);
    // programDir is captured by value, but session is captured by reference, so the session must
    // outlive the menu.
    QObject::connect(speech, &QAction::toggled, menu, [&session, programDir](bool on) {
        // A refresh sets the check from the session and so emits toggled with the value already
        // stored; this early return keeps that from saving the settings again.
        if (session.speechOn == on) return;
        session.speechOn = on;
        saveSpeechSettings(session, programDir);
    });
    QObject::connect(full, &QAction::toggled, menu, [&session, programDir](bool on) {
        if (session.speechFull == on) return;
        session.speechFull = on;
        saveSpeechSettings(session, programDir);
    });
}

}  // namespace quillor
