#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <stdexcept>
#include <string>
#include <vector>

namespace quillor::assets {

using Args = std::vector<std::string>;

// Debian's Noto CJK families; loaded from their files when fontconfig does not offer them.
QFont sansFont(int weight = QFont::Bold);
QFont serifFont(int weight = QFont::Black);

// A transparent canvas of the given size with antialiasing switched on in `painter`.
QImage canvas(int width, int height);
void prepare(QPainter& painter);

// The outline of `text` scaled to fit `box` (keeping its proportions) and centred in it.
QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box);

// Fills a text path with `fill` after stroking it `outlineWidth` wide in `outline` (if any).
void drawText(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& outline = {},
              double outlineWidth = 0);

QString arg(const Args& args, std::size_t i, const char* what);
int intArg(const Args& args, std::size_t i, const char* what);

[[noreturn]] inline void badArgs(const std::string& why) {
    throw std::invalid_argument(why);
}

// The individual painters, each drawing on a canvas of the entry's pixel size.
QImage paintTile(const Args& args, int width, int height);
QImage paintBack(const Args& args, int width, int height);
QImage paintDark(const Args& args, int width, int height);
QImage paintButton(const Args& args, int width, int height);
QImage paintLabel(const Args& args, int width, int height);
QImage paintDigit(const Args& args, int width, int height);
QImage paintWind(const Args& args, int width, int height);
QImage paintPointWindow(const Args& args, int width, int height);
QImage paintTableIcon(const Args& args, int width, int height);
QImage paintPlate(const Args& args, int width, int height);
QImage paintStick(const Args& args, int width, int height);
QImage paintCursor(const Args& args, int width, int height);
QImage paintTenpaiMark(const Args& args, int width, int height);
QImage paintReachMark(const Args& args, int width, int height);
QImage paintCharacter(const Args& args, int width, int height);
QImage paintFelt(const Args& args, int width, int height);
QImage paintTitle(const Args& args, int width, int height);

}  // namespace quillor::assets
