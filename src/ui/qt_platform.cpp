/*
 * Implements the Platform calls on the desktop. Message boxes go through QMessageBox, and pages
 * open through the system's URL handler. Voices and tunes play through the SdlSound member, with
 * paths taken relative to the program directory. Speech goes through a QtSpeech made on first use,
 * and times come from QTime and steady_clock. Wait loops elsewhere call letEventsRun again and
 * again, which keeps Qt events flowing between their checks.
 */
#include "ui/qt_platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quillor {

MsgAnswer QtPlatform::messageBox(MsgIcon icon, const std::string& title, const std::string& text,
                                 MsgButtons buttons) {
    QMessageBox box;
    // An empty title falls back to the application name, so every box has a caption.
    box.setWindowTitle(title.empty() ? QApplication::applicationName()
                                     : QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    // MsgIcon::None leaves the box without an icon, as no case sets one.
    switch (icon) {
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::None:
            break;
    }
    switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // exec blocks in its own event loop until the box closes; any result other than Yes, No or
    // Cancel, such as Ok, maps to MsgAnswer::Ok.
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

void QtPlatform::endProgram() {
    // The program ends at once, as from any point of a wait loop; settings are already on disk.
    std::fflush(nullptr);
    std::_Exit(0);
}

void QtPlatform::openPage(const std::string& url) {
    // fromUserInput also takes text without a scheme, such as a bare host name or a local path,
    // and adds the scheme it lacks.
    QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(url)));
}

void QtPlatform::playVoiceFile(const std::string& path) {
    // The path is joined onto programDir_ with std::filesystem's operator/, so "a/b.wav" plays
    // programDir_/a/b.wav, while an absolute path replaces programDir_ altogether.
    sound_.playVoice(programDir_ / path);
}

void QtPlatform::playMusicFile(const std::string& path) {
    sound_.playMusic(programDir_ / path);
}

void QtPlatform::stopMusic() {
    sound_.stopMusic();
}

void QtPlatform::speak(const std::string& text) {
    // The speech object is only created here, so a run that never speaks never starts a
    // text-to-speech engine.
    if (!speech_) speech_ = std::make_unique<QtSpeech>();
    speech_->speak(QString::fromStdString(text));
}

void QtPlatform::letEventsRun() {
    // Waits briefly for something to happen, so that wait loops do not spin the processor.
    QEventLoop loop;
    // The single-shot timer quits the local loop after 10 ms; meanwhile queued events, timers and
    // speech state changes are handled, so one call takes about 10 ms whether or not anything
    // arrived.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

double QtPlatform::secondsSinceMidnight() {
    // Local wall-clock time in seconds, e.g. 13:30:15.250 gives 48615.25; it drops back to 0 at
    // midnight, which monotonicSeconds never does.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}
double QtPlatform::monotonicSeconds() {
    // steady_clock never runs backward, so the difference of two readings is the elapsed time in
    // seconds; its zero point is unspecified, so only differences mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace quillor
