/*
 * Keeps one QPixmap per character number, loaded from the download folder returned by
 * downloadFolder. load rebuilds the whole vector from the session's characterCount and
 * soundPerson, and loadSlot replaces or adds a single slot later. picture answers lookups, using
 * slot 0 for an unknown number and a shared empty pixmap when there are no slots at all.
 */
#include "ui/character_pictures.h"

#include <QString>
#include <cstdio>

#include "shell/session.h"
#include "update/image_update.h"

namespace quillor {
namespace {

QPixmap readPicture(const std::filesystem::path& file) {
    return QPixmap(QString::fromStdString(file.string()));
}

}  // namespace

void CharacterPictures::load(const Session& session, const std::filesystem::path& programDir) {
    const std::filesystem::path folder = downloadFolder(programDir);
    imgHeads_.clear();
    if (session.characterCount <= 0) {
        imgHeads_.push_back(readPicture(folder / "0100.gif"));
        return;
    }
    const int count = std::min<int>(session.characterCount, kMaxSlots);
    imgHeads_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count && i < static_cast<int>(session.soundPerson.size()); ++i) {
        if (session.soundPerson[static_cast<std::size_t>(i)] >= '2') continue;
        char number[16];
        // For example, i = 7 loads "07.gif" and i = 123 loads "123.gif". Characters whose
        // soundPerson digit is '2' or higher keep an empty pixmap.
        std::snprintf(number, sizeof number, "%02d", i);
        imgHeads_[static_cast<std::size_t>(i)] =
            readPicture(folder / (number + std::string(".gif")));
    }
}

void CharacterPictures::loadSlot(int n, const std::filesystem::path& file) {
    if (n < 0 || n >= kMaxSlots) return;
    // Growing the vector to n + 1 leaves any new slots before n as empty pixmaps.
    if (n >= count()) imgHeads_.resize(static_cast<std::size_t>(n) + 1);
    imgHeads_[static_cast<std::size_t>(n)] = file.empty() ? QPixmap() : readPicture(file);
}

const QPixmap& CharacterPictures::picture(int n) const {
    static const QPixmap none;
    if (imgHeads_.empty()) return none;
    return n >= 0 && n < count() ? imgHeads_[static_cast<std::size_t>(n)] : imgHeads_.front();
}

}  // namespace quillor
