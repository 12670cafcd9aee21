// quillor-assets: draws every picture and sound of the manifest into a program directory.
//
//   quillor-assets --manifest FILE --out DIR [--contact-sheet PNG] [--espeak PROGRAM]
//
// Needs a Qt platform for fonts; run it with QT_QPA_PLATFORM=offscreen on a machine without
// display.
#include "contact_sheet.h"
#include "gif_writer.h"
#include "manifest.h"
#include "painters.h"
#include "sounds.h"
#include "tunes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <exception>

using namespace quillor::assets;

namespace {

// Returns the argument after name; a missing flag, or one given last with nothing after it, yields
// fallback. Only the first occurrence counts.
QString option(const QStringList& args, const QString& name, const QString& fallback = {}) {
    const auto i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

bool writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    // QSaveFile writes to a temporary file that commit() moves into place, so a failed open or
    // commit returns false and leaves no partial target.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return file.commit();
}

// Writes to a temporary name and renames, so an interrupted build never leaves half a file.
QString makeSound(const ManifestEntry& entry, const QString& target, const QString& espeak) {
    // The painter field names the kind of sound; missing arguments read as empty strings.
    const QString kind = QString::fromStdString(entry.painter);
    auto arg = [&](std::size_t i) {
        return i < entry.args.size() ? QString::fromStdString(entry.args[i]) : QString();
    };
    if (kind == "click")
        return writeBytes(target, encodeWave(synthesizeClick(arg(0), 22050), 22050))
                   ? QString()
                   : "cannot write " + target;
    if (kind == "tune")
        return writeBytes(target, encodeMidi(composeTune(arg(0).toStdString())))
                   ? QString()
                   : "cannot write " + target;
    if (kind == "voice") {
        const QString temporary = target + ".part.wav";
        QString error = speak(espeak, arg(0), arg(1), temporary);
        if (error.isEmpty()) {
            // QFile::rename does not overwrite, so the old target is removed first.
            QFile::remove(target);
            if (!QFile::rename(temporary, target)) error = "cannot write " + target;
        }
        // Runs on every path: after a successful rename the temporary is already gone, after a
        // failure it is cleaned up.
        QFile::remove(temporary);
        return error;
    }
    return "unknown sound maker: " + kind;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString manifestPath = option(args, "--manifest");
    const QString outDir = option(args, "--out");
    const QString sheetPath = option(args, "--contact-sheet");
    const QString espeak = option(args, "--espeak", "espeak-ng");
    if (manifestPath.isEmpty() || outDir.isEmpty()) {
        std::fprintf(stderr,
                     "usage: quillor-assets --manifest FILE --out DIR [--contact-sheet PNG] "
                     "[--espeak PROGRAM]\n");
        // Exit code 2 marks a usage error; 1 marks an invalid manifest or a failed build.
        return 2;
    }
    const Manifest manifest = readManifest(manifestPath.toStdString());
    for (const auto& e : manifest.errors)
        std::fprintf(stderr, "%s: %s\n", qPrintable(manifestPath), e.c_str());
    // Every manifest error is printed before giving up, and nothing is written when there is any.
    if (!manifest.errors.empty()) return 1;

    QElapsedTimer clock;
    clock.start();
    std::vector<SheetItem> sheet;
    int pictures = 0, sounds = 0, failures = 0;
    for (const auto& entry : manifest.entries) {
        const QString relative = QString::fromStdString(entry.path);
        const QString target = QDir(outDir).filePath(relative);
        // Creates the entry's parent folders, e.g. DIR/image/icons for image/icons/a.gif.
        QDir().mkpath(QFileInfo(target).path());
        QString error;
        try {
            if (entry.isPicture()) {
                const QImage image = paintPicture(entry);
                const QString temporary = target + ".part";
                // The GIF goes to target.part and replaces target only once it is complete, the
                // same scheme makeSound uses for voices.
                error = writeGif(image, temporary);
                if (error.isEmpty()) {
                    QFile::remove(target);
                    if (!QFile::rename(temporary, target)) error = "cannot write " + target;
                }
                QFile::remove(temporary);
                // The sheet gets the colour-reduced image, so it shows no more colours than a GIF
                // can hold.
                if (!sheetPath.isEmpty()) sheet.push_back({relative, toPalette(image)});
                ++pictures;
            } else {
                error = makeSound(entry, target, espeak);
                ++sounds;
            }
        } catch (const std::exception& e) {
            // An exception from a painter or sound maker fails only this entry; the loop goes on
            // with the rest.
            error = QString::fromUtf8(e.what());
        }
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s:%d: %s: %s\n", qPrintable(manifestPath), entry.line,
                         entry.path.c_str(), qPrintable(error));
            ++failures;
        }
    }
    // The contact sheet is drawn only when every entry succeeded.
    if (!sheetPath.isEmpty() && failures == 0) {
        QDir().mkpath(QFileInfo(sheetPath).path());
        if (!makeContactSheet(sheet).save(sheetPath, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(sheetPath));
            ++failures;
        }
    }
    std::printf("quillor-assets: %d pictures, %d sounds in %.1f s%s\n", pictures, sounds,
                clock.elapsed() / 1000.0, failures ? " (with failures)" : "");
    return failures ? 1 : 0;
}
