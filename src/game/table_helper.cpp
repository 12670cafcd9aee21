// The hand helper at the table: its switch, and when it is worked out and drawn.
#include "game/table.h"
#include "game/table_view.h"
#include "shell/client.h"
#include "shell/settings.h"

namespace quillor {
namespace {

// Folder that holds the helper switch pictures.
const std::string kDir = "image/newImg/game/";

// The riichi button's pictures in the action button cache.
constexpr int kReachOff = 5;
constexpr int kReachOn = 12;
constexpr int kReachNotNow = 13;

}  // namespace

bool GameTable::helperOn() const {
    return session_.tableHelper;
}

void GameTable::refreshHelper() {
    if (!helperOn()) return;
    helper_.refresh(game_);
    drawHelper();
}

void GameTable::drawHelper() {
    if (helperOn()) view_.drawHandHelper(helper_.picture(nowLocation_));
}

// The riichi button shows the pressed picture when reachOn is set. It shows the not-now picture
// when the helper is on and finds riichi impossible, and the plain picture otherwise.
int GameTable::reachPicture() const {
    if (game_.reachOn) return kReachOn;
    return helperOn() && !helper_.riichiPossible() ? kReachNotNow : kReachOff;
}

// Index 1 turns an active helper off and index 0 turns an inactive one on; any other index or
// state returns without saving. The riichi picture is refreshed when that button shows, since
// reachPicture depends on the helper.
void GameTable::imgHelpStatusClick(int index) {
    if (index == 1 && helperOn()) {
        view_.setOptionPictures(OptionSwitch::Helper, kDir + "help_off_on.gif",
                                kDir + "help_on_off.gif");
        session_.tableHelper = false;
        view_.drawHandHelper({});
    } else if (index == 0 && !helperOn()) {
        view_.setOptionPictures(OptionSwitch::Helper, kDir + "help_on_on.gif",
                                kDir + "help_off_off.gif");
        session_.tableHelper = true;
        helper_.refresh(game_);
        drawHelper();
    } else {
        return;
    }
    writeUserSetting(client_.programDir, "Table", "helper", helperOn() ? "1" : "0");
    if (buttonShown(5)) view_.setActionButtonPicture(5, reachPicture());
}

}  // namespace quillor
