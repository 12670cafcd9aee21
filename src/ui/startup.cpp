/*
 * Startup helpers. They take the program directory and a replay file from the command line, keep a
 * second instance out with a lock file, and report the font height and whether any sound device
 * exists.
 */
#include "ui/startup.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLockFile>

#include "ui/sdl_sound.h"

namespace quillor {

QString isLargeFontDisplay(int fontHeightPixels) {
    return fontHeightPixels > 18 ? "8514" : "VGA";
}

int desktopFontHeight() {
    // Qt works in device-independent pixels: a scaled display keeps its logical font size.
    return QFontInfo(QApplication::font()).pixelSize();
}

std::filesystem::path programDirectory(const QStringList& arguments, const QString& environment,
                                       const QString& executableDir) {
    // Starts at 1 to skip the program name and stops one short of the end, so a trailing "--home"
    // with no value is skipped; this form wins over any "--home=" argument.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--home") return arguments[i + 1].toStdString();
    for (const QString& argument : arguments)
        if (argument.startsWith("--home=")) return argument.mid(7).toStdString();
    if (!environment.isEmpty()) return environment.toStdString();
    return executableDir.toStdString();
}

std::optional<std::filesystem::path> replayFile(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--replay" && i + 1 < arguments.size())
            return arguments[i + 1].toStdString();
        // mid(9) drops the nine characters of "--replay=", e.g. "--replay=g.json" gives "g.json";
        // the first matching argument in either form wins.
        if (arguments[i].startsWith("--replay=")) return arguments[i].mid(9).toStdString();
    }
    return std::nullopt;
}

std::unique_ptr<QLockFile> lockSingleInstance(const QString& runtimeDir) {
    QDir().mkpath(runtimeDir);
    auto lock = std::make_unique<QLockFile>(QDir(runtimeDir).filePath("quillor.lock"));
    // A lock left by a crashed instance is taken over (QLockFile checks the process).
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

bool checkSoundDevice() {
    return SdlSound::outputDeviceCount() > 0;
}

}  // namespace quillor
