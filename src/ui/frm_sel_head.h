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
// left out and the rest close up. OK stores the selected character as the user's own. From the
// keyboard the grid is one Tab stop: the arrow keys, Home and End move through the characters,
// Page Up and Page Down turn the page, Space or Enter chooses. A screen reader hears each as
// "キャラクタ 3 女性", the chosen one with "選択中".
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

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void clickSlot(int j);
    // What a screen reader says for a character, and which slot takes the keyboard with Tab.
    QString characterName(int character) const;
    void nameSlots();
    void takeTabAt(int j);
    void focusGrid();
    int slotOf(const QWidget* widget) const;
    // The shown slot next to slot j in the direction of `key` (an arrow, Home or End); -1 if none.
    int neighbour(int j, int key) const;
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
