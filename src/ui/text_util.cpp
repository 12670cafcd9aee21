/*
 * Small text helpers for trimming, fixed-width fields and zero-padded numbers. Width is counted in
 * QString units.
 */
#include "ui/text_util.h"

#include <QString>

namespace quillor {

std::string trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // An empty or all-space text gives an empty string.
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string padOrCut(const std::string& text, std::size_t width) {
    QString chars = QString::fromStdString(text);
    auto size = static_cast<qsizetype>(width);
    // The text is cut first, then padded. At width 4, "abcdef" becomes "abcd" and "ab" becomes "ab
    // ".
    if (chars.size() > size) chars.truncate(size);
    return chars.leftJustified(size, ' ').toStdString();
}

std::string zeroPadded(int number, int digits) {
    return QString::number(number).rightJustified(digits, '0').toStdString();
}

}  // namespace quillor
