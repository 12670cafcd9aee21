#pragma once

#include <array>
#include <filesystem>

#include "ui/picture_chooser.h"

class QLabel;

namespace quillor {

class CharacterPictures;
class ImageButton;
class Platform;
struct ImageUpdateRecords;
struct Session;

// キャラクタ選択: pages of 28 characters on a grid; the characters the user may not choose are
// left out and the rest close up. OK stores the selected character as the user's own.
class FrmSelHead : public PictureChooser {
    Q_OBJECT

  public:
    static constexpr int kSlots = 28;

    FrmSelHead(Session& session, ImageUpdateRecords& records, Platform& platform,
               const std::filesystem::path& programDir, const CharacterPictures& pictures,
               QWidget* parent = nullptr);

    // Shows the characters 28p ... 28p + 27 that exist.
    void showCharacterPage(int p);
    // The top-left corner of grid place j (0-27), in twips.
    static QPoint gridPlace(int j);

    int page() const { return page_; }
    int selected() const { return selected_; }

    std::array<ImageButton*, kSlots> imgHead;
    QLabel* imgShow;

  private:
    void clickSlot(int j);
    void turnPage(int step);
    void preview(int character);
    bool rejected(int character) const;

    Session& session_;
    ImageUpdateRecords& records_;
    const std::filesystem::path programDir_;
    const CharacterPictures& pictures_;
    int page_ = 0;
    int selected_ = 0;
};

}  // namespace quillor
