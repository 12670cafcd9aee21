#pragma once

#include <QPixmap>
#include <filesystem>
#include <vector>

namespace quillor {

struct Session;

// The character pictures (imgHeads) that the lobby, the table and the character dialog show: one
// slot per character number, filled at start-up for the characters in use and by the image data
// update for each new one, so a downloaded character shows without a restart.
class CharacterPictures {
  public:
    // Slots beyond this are not made, whatever number a list names.
    static constexpr int kMaxSlots = 1000;

    // Slot n holds "image/newImg/change/" + n in two digits + ".gif" for every character whose
    // voice digit is below 2; with no known character only slot 0 exists, the stand-in picture.
    void load(const Session& session, const std::filesystem::path& programDir);
    // Creates slot n (and the empty ones before it) and loads it from `file`; an empty path leaves
    // it without a picture.
    void loadSlot(int n, const std::filesystem::path& file);

    // Character n's picture; a number without a slot shows slot 0's.
    const QPixmap& picture(int n) const;
    int count() const { return static_cast<int>(imgHeads_.size()); }

  private:
    std::vector<QPixmap> imgHeads_;
};

}  // namespace quillor
