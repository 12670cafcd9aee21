/*
 * Turns an image into an 8-bit indexed one and writes it as a GIF89a file through giflib.
 * toPalette counts the opaque colours, then either uses them directly as the palette or buckets
 * them and runs a median cut, mapping each original colour to its nearest palette entry. Pixels
 * under kAlphaCut share one extra, fully transparent entry at the end. writeGif pads the colour
 * table to a power of two, marks the zero-alpha entry in a graphics control extension and streams
 * the rows; on a giflib failure it closes the file and returns a message.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quillor::assets {
namespace {

// Alpha below this counts as fully transparent, at or above it as fully opaque.
constexpr int kAlphaCut = 128;

struct Colour {
    QRgb rgb;
    std::uint32_t count;
};

int channel(QRgb c, int axis) {
    return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c);
}

// A group of colours for the median cut; weight, longestAxis and range are valid only after
// measure() and must be refreshed whenever colours changes.
struct Box {
    std::vector<Colour> colours;
    std::uint64_t weight = 0;
    int longestAxis = 0;
    int range = 0;

    void measure() {
        weight = 0;
        std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
        for (const auto& c : colours) {
            weight += c.count;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], channel(c.rgb, a));
                hi[a] = std::max(hi[a], channel(c.rgb, a));
            }
        }
        // Starting at -1 lets a box whose colours all match still pick axis 0 with range 0; on
        // equal spreads the earlier axis wins, red before green before blue.
        range = -1;
        for (int a = 0; a < 3; ++a)
            if (hi[a] - lo[a] > range) {
                range = hi[a] - lo[a];
                longestAxis = a;
            }
    }

    QRgb mean() const {
        std::array<std::uint64_t, 3> sum{};
        for (const auto& c : colours)
            for (int a = 0; a < 3; ++a)
                sum[a] += std::uint64_t(channel(c.rgb, a)) * c.count;
        // Each channel is rounded to the nearest integer; raising the weight to 1 avoids dividing
        // by zero for a box with no pixels.
        const auto w = std::max<std::uint64_t>(weight, 1);
        return qRgb(int((sum[0] + w / 2) / w), int((sum[1] + w / 2) / w),
                    int((sum[2] + w / 2) / w));
    }
};

std::vector<QRgb> medianCut(std::vector<Colour> colours, int maxColours) {
    std::vector<Box> boxes(1);
    boxes[0].colours = std::move(colours);
    boxes[0].measure();
    while (int(boxes.size()) < maxColours) {
        // Split the box that spreads widest, weighted by how many pixels it covers.
        int pick = -1;
        double best = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].colours.size() < 2 || boxes[i].range == 0) continue;
            const double score = double(boxes[i].range) * std::sqrt(double(boxes[i].weight));
            if (score > best) {
                best = score;
                pick = i;
            }
        }
        // Boxes with one colour or no spread cannot be split; when none is left the loop ends
        // early and the palette has fewer than maxColours entries.
        if (pick < 0) break;
        Box& box = boxes[pick];
        const int axis = box.longestAxis;
        std::sort(box.colours.begin(), box.colours.end(), [axis](const Colour& a, const Colour& b) {
            return channel(a.rgb, axis) < channel(b.rgb, axis);
        });
        std::uint64_t half = 0;
        std::size_t cut = 0;
        // Colours move into the lower half while its pixel count stays within half the box weight,
        // e.g. counts 1,1,1,1 give cut 2. The cut never reaches the last colour and is raised to
        // at least 1, so both halves keep a colour, as with counts 5,1,1,1 where the first colour
        // alone exceeds half.
        while (cut + 1 < box.colours.size() && half + box.colours[cut].count <= box.weight / 2)
            half += box.colours[cut++].count;
        cut = std::max<std::size_t>(cut, 1);
        Box upper;
        upper.colours.assign(box.colours.begin() + long(cut), box.colours.end());
        box.colours.resize(cut);
        box.measure();
        upper.measure();
        boxes.push_back(std::move(upper));
    }
    std::vector<QRgb> palette;
    for (const auto& b : boxes)
        palette.push_back(b.mean());
    return palette;
}

int nearest(const std::vector<QRgb>& palette, QRgb c) {
    int best = 0;
    // Larger than any weighted distance, which is at most 9 × 255².
    int bestDistance = 1 << 30;
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                  db = qBlue(c) - qBlue(palette[i]);
        // Green weighs most for the eye.
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // Strict less-than keeps the lowest index on ties.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

QImage toPalette(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    bool transparent = false;
    std::unordered_map<QRgb, std::uint32_t> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) < kAlphaCut)
                transparent = true;
            else
                ++histogram[row[x] | 0xff000000u];
        }
    }
    // One slot is held back for the transparent entry.
    const int room = transparent ? 255 : 256;
    std::vector<QRgb> palette;
    std::unordered_map<QRgb, int> index;
    if (int(histogram.size()) <= room) {
        for (const auto& [rgb, count] : histogram) {
            index[rgb] = int(palette.size());
            palette.push_back(rgb);
        }
    } else {
        // Bucket to 5 bits per channel first so the cut and the mapping stay cheap on big images.
        std::unordered_map<QRgb, std::uint32_t> coarse;
        for (const auto& [rgb, count] : histogram)
            coarse[rgb & 0xfff8f8f8u] += count;
        std::vector<Colour> colours;
        for (const auto& [rgb, count] : coarse)
            colours.push_back({rgb, count});
        palette = medianCut(std::move(colours), room);
        // Every original colour, not only its bucket, is matched to the nearest palette entry, so
        // every opaque pixel has a key for the at() lookup below.
        for (const auto& [rgb, count] : histogram)
            index[rgb] = nearest(palette, rgb);
    }
    // Taken before the transparent entry is added, so it points at that entry when there is one.
    const int transparentIndex = int(palette.size());
    if (transparent) palette.push_back(qRgba(0, 0, 0, 0));
    // Only an image with no pixels reaches this, and the colour table still gets one entry.
    if (palette.empty()) palette.push_back(qRgb(0, 0, 0));

    QImage out(image.size(), QImage::Format_Indexed8);
    QList<QRgb> table(palette.begin(), palette.end());
    out.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            dst[x] = uchar(qAlpha(row[x]) < kAlphaCut ? transparentIndex
                                                      : index.at(row[x] | 0xff000000u));
    }
    return out;
}

QString writeGif(const QImage& source, const QString& path) {
    if (source.isNull()) return QStringLiteral("empty picture");
    const QImage image = source.format() == QImage::Format_Indexed8 ? source : toPalette(source);
    const QList<QRgb> table = image.colorTable();

    int bits = 1;
    // Smallest power of two, at least 2, that holds the table: 5 entries give bits 3 and 8
    // colours, the rest padded black.
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(std::size_t(1) << bits, GifColorType{0, 0, 0});
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (int i = 0; i < table.size(); ++i) {
        colours[std::size_t(i)] =
            GifColorType{GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                         GifByteType(qBlue(table[i]))};
        // The last zero-alpha entry becomes the transparent index; toPalette puts it at the end.
        if (qAlpha(table[i]) == 0) transparentIndex = i;
    }

    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    if (!gif)
        return QStringLiteral("cannot create %1: %2")
            .arg(path, QString::fromUtf8(GifErrorString(error)));
    // The message is built before closing because EGifCloseFile also frees gif, whose Error field
    // it reads.
    auto fail = [&](const char* step) {
        const QString why =
            QStringLiteral("%1 failed for %2: %3")
                .arg(QString::fromUtf8(step), path, QString::fromUtf8(GifErrorString(gif->Error)));
        EGifCloseFile(gif, &error);
        return why;
    };
    // Transparency uses a graphics control extension, which needs the GIF89a version.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    const int screen = EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map);
    // The map is released right after the call and before its result is checked, so it is freed on
    // both paths.
    GifFreeMapObject(map);
    if (screen == GIF_ERROR) return fail("screen descriptor");
    if (transparentIndex != NO_TRANSPARENT_COLOR) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            return fail("transparency");
    }
    if (EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_ERROR)
        return fail("image descriptor");
    // Each row is copied into a writable buffer of exactly width bytes, because EGifPutLine takes
    // a non-const pointer and scan lines can be padded past the width.
    std::vector<GifPixelType> line(std::size_t(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        std::copy_n(image.constScanLine(y), image.width(), line.begin());
        if (EGifPutLine(gif, line.data(), image.width()) == GIF_ERROR) return fail("pixel data");
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        return QStringLiteral("closing %1: %2").arg(path, QString::fromUtf8(GifErrorString(error)));
    return {};
}

}  // namespace quillor::assets
