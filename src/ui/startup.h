#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>

class QLockFile;

namespace quillor {

// "8514" when the desktop's default font is taller than 18 pixels (large fonts), else "VGA".
QString isLargeFontDisplay(int fontHeightPixels);
// The default font's height in device-independent pixels.
int desktopFontHeight();

// The program directory: --home DIR, else QUILLOR_HOME, else the executable's folder.
std::filesystem::path programDirectory(const QStringList& arguments, const QString& environment,
                                       const QString& executableDir);

// The game log named by --replay FILE (or --replay=FILE), when there is one.
std::optional<std::filesystem::path> replayFile(const QStringList& arguments);

// Holds the lock of the one running instance under this user; null when another instance holds
// it already.
std::unique_ptr<QLockFile> lockSingleInstance(const QString& runtimeDir);

// Whether the system reports at least one audio output device.
bool checkSoundDevice();

}  // namespace quillor
