// The generator's own writers and painters: GIF palettes and transparency, MIDI timing, distinct
// tiles.
#include "gif_writer.h"
#include "midi_writer.h"
#include "painters.h"
#include "tunes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace quillor::assets;

// fontconfig keeps a few allocations until exit on purpose; sanitizer builds should not call that
// ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this hook by this exact name, so it needs C linkage; each line of the
    // returned string is one suppression, here any leak whose stack passes through libfontconfig.
    return "leak:libfontconfig\n";
}

namespace {

// Fonts need a running application; the offscreen platform needs no display.
void ensureApp() {
    // The function-local static runs the lambda once, so every test shares one application. The
    // platform variable is set before the constructor reads it. argc and argv are static because
    // QGuiApplication keeps referring to them for its whole lifetime.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "asset_tests";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// transparent stays -1 when the frame has no graphics control block, so a test can tell "no
// transparent entry" apart from index 0.
struct DecodedGif {
    int width = 0, height = 0, transparent = -1;
    std::vector<QRgb> pixels;  // transparent pixels read as 0
};

// Decodes the whole file with giflib and expands its only frame into RGB values. If the open
// fails, the decode fails or the frame count is not one, it returns zero size and no pixels.
DecodedGif readGif(const QString& path) {
    DecodedGif out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
    if (!gif) return out;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
            out.transparent = control.TransparentColor;
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        // Pixels are looked up only in the screen's global colour map.
        const ColorMapObject* map = gif->SColorMap;
        const GifByteType* raster = gif->SavedImages[0].RasterBits;
        for (int i = 0; i < out.width * out.height; ++i) {
            const int index = raster[i];
            // A transparent index and an index past the palette's end both read as 0. Opaque black
            // from qRgb is 0xff000000, not 0, so a 0 never stands for a real colour.
            if (index == out.transparent || index >= map->ColorCount) {
                out.pixels.push_back(0);
            } else {
                const GifColorType c = map->Colors[index];
                out.pixels.push_back(qRgb(c.Red, c.Green, c.Blue));
            }
        }
    }
    // DGifCloseFile frees the decoded structure, so everything needed has already been copied into
    // out.
    DGifCloseFile(gif, &error);
    return out;
}

// Reads back a Standard MIDI File: how long it plays and how many notes it has per track.
struct MidiFacts {
    int tracks = 0;
    double seconds = 0;
    std::vector<int> notesPerTrack;
    bool wellFormed = true;
};

MidiFacts readMidi(const std::vector<std::uint8_t>& bytes) {
    MidiFacts facts;
    // Reads n bytes big-endian from offset at; for example bytes 01 E0 give 480.
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | bytes.at(at + std::size_t(i));
        return v;
    };
    if (bytes.size() < 14 || std::string(bytes.begin(), bytes.begin() + 4) != "MThd")
        return {0, 0, {}, false};
    // Header layout: id, 4-byte length, 2-byte format, 2-byte track count at offset 10, 2-byte
    // division at offset 12, used here as ticks per quarter note.
    facts.tracks = int(be(10, 2));
    const double division = be(12, 2);
    std::size_t at = 14;
    // 500000 µs per quarter is the MIDI default of 120 beats per minute.
    double tempo = 500000;  // microseconds per quarter until the tempo track says otherwise
    for (int t = 0; t < facts.tracks; ++t) {
        if (std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4) != "MTrk")
            return {0, 0, {}, false};
        // A chunk is a 4-byte id, a 4-byte big-endian length, then that many bytes, so end is
        // where the next chunk begins.
        const std::size_t end = at + 8 + be(at + 4, 4);
        at += 8;
        std::uint64_t ticks = 0;
        int notes = 0;
        bool ended = false;
        // Each delta is a variable-length number: 7 bits per byte, with the high bit set on all
        // but the last byte. 200000 arrives as 8C 9A 40, read as ((0x0C << 7 | 0x1A) << 7) | 0x40.
        while (at < end) {
            std::uint32_t delta = 0;
            do
                delta = delta << 7 | (bytes.at(at) & 0x7f);
            while (bytes.at(at++) & 0x80);
            ticks += delta;
            const std::uint8_t status = bytes.at(at++);
            // Meta event: FF, type, variable-length length, data. 0x51 sets the 3-byte tempo.
            // 0x2F, end of track, counts only when its data ends exactly at the chunk end.
            if (status == 0xff) {
                const std::uint8_t type = bytes.at(at++);
                std::uint32_t length = 0;
                do
                    length = length << 7 | (bytes.at(at) & 0x7f);
                while (bytes.at(at++) & 0x80);
                if (type == 0x51) tempo = be(at, 3);
                if (type == 0x2f) ended = at + length == end;
                at += length;
            } else if ((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0) {
                at += 1;
            } else if (status >= 0x80 && status < 0xf0) {
                // A note-on with velocity 0 acts as a note-off, so only non-zero velocities, at at
                // + 1, count as notes.
                if ((status & 0xf0) == 0x90 && bytes.at(at + 1) > 0) ++notes;
                at += 2;
            } else {
                // A byte below 0x80 or from F0 to FE ends the read here, before this track's notes
                // are recorded.
                facts.wellFormed = false;  // we never write running status or sysex
                return facts;
            }
        }
        // A track is well formed only if its last event was end of track and the walk landed
        // exactly on the chunk end. A multi-byte event that overruns leaves at past end.
        facts.wellFormed = facts.wellFormed && ended && at == end;
        // Seconds are ticks / division * tempo / 1e6. For example 480 ticks at division 480 and
        // 600000 µs give 0.6 s. The longest track decides.
        facts.seconds = std::max(facts.seconds, double(ticks) / division * tempo / 1e6);
        facts.notesPerTrack.push_back(notes);
    }
    return facts;
}

}  // namespace

TEST(GifWriter, KeepsFewColoursExactlyAndTransparencyAsOneIndex) {
    QTemporaryDir dir;
    QImage image(40, 30, QImage::Format_ARGB32);
    // Rows 0–4 and 25–29 stay fully transparent. Rows 5–24 hold the gradient, so the writer has to
    // quantize and still keep one palette index for transparency.
    image.fill(Qt::transparent);
    for (int y = 5; y < 25; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x * y) % 200));  // some 800 colours
    const QString path = dir.filePath("a.gif");
    ASSERT_EQ(writeGif(image, path), QString());
    const DecodedGif gif = readGif(path);
    ASSERT_EQ(gif.width, 40);
    ASSERT_EQ(gif.height, 30);
    ASSERT_GE(gif.transparent, 0);
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // readGif lays pixels out row by row, so (x, y) is at y * 40 + x.
            const QRgb want = image.pixel(x, y), got = gif.pixels[std::size_t(y * 40 + x)];
            if (qAlpha(want) == 0) {
                EXPECT_EQ(got, 0u) << x << "," << y;  // stays transparent
                continue;
            }
            // 0 here would mean an opaque pixel came back transparent or off the palette.
            ASSERT_NE(got, 0u) << x << "," << y;
            worst = std::max({worst, std::abs(qRed(want) - qRed(got)),
                              std::abs(qGreen(want) - qGreen(got)),
                              std::abs(qBlue(want) - qBlue(got))});
        }
    // 800 colours squeezed into 255 stay close to the original
    EXPECT_LE(worst, 40);

    // with few colours the palette is exact and no transparency entry is written
    QImage flat(8, 8, QImage::Format_RGB32);
    // Two colours fit the palette without quantizing, so the exact RGB values must come back.
    // RGB32 has no alpha, so the transparent index stays -1.
    flat.fill(qRgb(12, 200, 99));
    flat.setPixel(3, 3, qRgb(250, 1, 2));
    ASSERT_EQ(writeGif(flat, dir.filePath("b.gif")), QString());
    const DecodedGif exact = readGif(dir.filePath("b.gif"));
    EXPECT_EQ(exact.transparent, -1);
    EXPECT_EQ(exact.pixels[3 * 8 + 3], qRgb(250, 1, 2));
    EXPECT_EQ(exact.pixels[0], qRgb(12, 200, 99));
}

// writeGif returns an empty string on success and a message on failure; a folder that does not
// exist and a null image must both fail.
TEST(GifWriter, ReportsAFileItCannotCreate) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_NE(writeGif(image, "/nonexistent-folder/x.gif"), QString());
    EXPECT_NE(writeGif(QImage(), "/tmp/never.gif"), QString());
}

TEST(MidiWriter, LongDeltasAndNotesSurviveAReadBack) {
    MidiSong song;
    song.microsecondsPerQuarter = 600000;
    MidiTrack track{"t", 2, 5, 100, 64, {}};
    track.notes = {{0, 480, 60, 90},
                   {200000, 960, 64, 90},
                   {200000, 480, 67, 90}};  // 200000 ticks needs 3 length bytes
    song.tracks = {track};
    const MidiFacts facts = readMidi(encodeMidi(song));
    EXPECT_TRUE(facts.wellFormed);
    // One track is given but two come back, and the first has no note-ons, so encodeMidi writes an
    // extra leading track.
    EXPECT_EQ(facts.tracks, 2);
    EXPECT_EQ(facts.notesPerTrack, (std::vector<int>{0, 3}));
    // The expected value is 200960 ticks at 480 per quarter and 0.6 s per quarter, which comes to
    // 251.2 s.
    EXPECT_NEAR(facts.seconds, (200000.0 + 960) / 480 * 0.6, 1e-6);
}

TEST(Tunes, EachPlaysOneToTwoMinutesAndTheRiichiTuneIsBusier) {
    const MidiSong calm = composeTune("calm"), lively = composeTune("lively");
    const MidiFacts a = readMidi(encodeMidi(calm)), b = readMidi(encodeMidi(lively));
    for (const MidiFacts* f : {&a, &b}) {
        EXPECT_TRUE(f->wellFormed);
        EXPECT_GE(f->seconds, 60);
        EXPECT_LE(f->seconds, 120);
        EXPECT_GT(f->notesPerTrack.at(1), 60);  // the melody track carries a real tune
    }
    EXPECT_LT(lively.microsecondsPerQuarter, calm.microsecondsPerQuarter);
    // Note density is all note-ons over all tracks, divided by the longest track's play time.
    auto perSecond = [](const MidiFacts& f) {
        int notes = 0;
        for (int n : f.notesPerTrack)
            notes += n;
        return notes / f.seconds;
    };
    EXPECT_GT(perSecond(b), 1.5 * perSecond(a));
    // the same notes on every build
    EXPECT_EQ(encodeMidi(composeTune("calm")), encodeMidi(calm));
    EXPECT_THROW(composeTune("sad"), std::invalid_argument);
}

TEST(Painters, AllTilesDifferInEveryView) {
    ensureApp();
    const int codes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
                         19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 33, 35, 37, 41, 43, 45};
    for (const char* view : {"s", "T", "D", "L", "R"}) {
        // L and R swap width and height to 405×315.
        const bool sideways = view[0] == 'L' || view[0] == 'R';
        std::set<QByteArray> seen;
        for (int code : codes) {
            ManifestEntry e{"image/x.gif", sideways ? 405 : 315,         sideways ? 315 : 405,
                            "tile",        {std::to_string(code), view}, 1};
            // Converting to one format makes the raw bytes comparable, so two pictures count as
            // alike only if every pixel matches.
            const QImage image = paintPicture(e).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(e.widthPixels(), e.heightPixels()));
            // insert returns false in second when the same bytes were already seen.
            EXPECT_TRUE(seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                               image.sizeInBytes()))
                            .second)
                << "tile " << code << view << " looks like another tile";
        }
    }
    // the views of one tile differ too, and L and R are quarter turns of each other's face
    std::set<QByteArray> views;
    // One tile, code 43, painted in all five views; a set of size 5 means no two views share their
    // bytes.
    for (const char* view : {"s", "T", "D", "L", "R"}) {
        const bool sideways = view[0] == 'L' || view[0] == 'R';
        ManifestEntry e{"image/x.gif", sideways ? 405 : 315, sideways ? 315 : 405,
                        "tile",        {"43", view},         1};
        const QImage image = paintPicture(e).convertToFormat(QImage::Format_ARGB32);
        views.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(views.size(), 5u);
}

TEST(Painters, RejectUnknownPaintersAndArguments) {
    ensureApp();
    const ManifestEntry bad[] = {
        {"image/x.gif", 315, 405, "sculpture", {}, 1},
        {"image/x.gif", 315, 405, "tile", {"10", "T"}, 1},  // 10 is no tile
        {"image/x.gif", 315, 405, "tile", {"5", "Q"}, 1},   // no such view
        {"image/x.gif", 315, 405, "tile", {"5"}, 1},        // view missing
        {"image/x.gif", 345, 285, "button", {"action", "sideways", "チー"}, 1},
        {"image/x.gif", 180, 270, "digit", {"score", "12"}, 1},
        {"image/x.gif", 900, 900, "character", {"7a"}, 1},
        {"image/x.gif", 900, 900, "felt", {"tartan"}, 1},
    };
    // Each entry must throw std::invalid_argument, and the painter name is printed to identify
    // which one did not.
    for (const auto& e : bad)
        EXPECT_THROW(paintPicture(e), std::invalid_argument) << e.painter;
}
