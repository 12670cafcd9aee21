// The table's switches: calls, watchers, music, and whether the result window covers the table.
#include <algorithm>

#include "game/table.h"
#include "game/table_view.h"
#include "protocol/build.h"
#include "shell/client.h"

namespace quillor {
namespace {

// Folder of every option picture below; each setOptionPictures call gets one picture per button of
// the switch.
const std::string kDir = "image/newImg/game/";

}  // namespace

// Puts the calls and watchers switches (slots 1 and 2) back to 0, with the pictures a click on
// button 0 sets; nakiOff and watchOff keep their values, nothing is sent, and slots 0 and 3 are
// left alone.
void GameTable::resetOptionSwitches() {
    game_.tableOptions[1] = 0;
    game_.tableOptions[2] = 0;
    view_.setOptionPictures(OptionSwitch::Watchers, kDir + "watch_on_ok.gif",
                            kDir + "watch_off_no.gif");
    view_.setOptionPictures(OptionSwitch::Calls, kDir + "naki_on_ari.gif",
                            kDir + "naki_off_nashi.gif");
}

// Button 1 sets slot 1 and nakiOff to 1, and button 0 sets both back to 0. A watcher, or a click
// on the state already set, returns before anything is sent, so kNakiSettingRequest goes out only
// after a real change is recorded.
void GameTable::imgMinStatusClick(int index) {
    GameRecords& g = game_;
    if (watching()) return;
    if (index == 1 && g.tableOptions[1] == 0) {
        view_.setOptionPictures(OptionSwitch::Calls, kDir + "naki_off_ari.gif",
                                kDir + "naki_on_nashi.gif");
        g.nakiOff = 1;
        g.tableOptions[1] = 1;
    } else if (index == 0 && g.tableOptions[1] == 1) {
        view_.setOptionPictures(OptionSwitch::Calls, kDir + "naki_on_ari.gif",
                                kDir + "naki_off_nashi.gif");
        g.nakiOff = 0;
        g.tableOptions[1] = 0;
    } else {
        return;
    }
    send(kNakiSettingRequest);
}

// Same pattern as the calls switch, on slot 2, watchOff and kWatchSettingRequest.
void GameTable::imgSeeStatusClick(int index) {
    GameRecords& g = game_;
    if (watching()) return;
    if (index == 1 && g.tableOptions[2] == 0) {
        view_.setOptionPictures(OptionSwitch::Watchers, kDir + "watch_off_ok.gif",
                                kDir + "watch_on_no.gif");
        g.tableOptions[2] = 1;
        g.watchOff = 1;
    } else if (index == 0 && g.tableOptions[2] == 1) {
        view_.setOptionPictures(OptionSwitch::Watchers, kDir + "watch_on_ok.gif",
                                kDir + "watch_off_no.gif");
        g.tableOptions[2] = 0;
        g.watchOff = 0;
    } else {
        return;
    }
    send(kWatchSettingRequest);
}

// Music stays local: no request is sent and watchers may use it too. Button 1 sets slot 3 and asks
// for music 2; button 0 clears it and resumes the table's own music.
void GameTable::imgBeepStatusClick(int index) {
    GameRecords& g = game_;
    if (index == 1 && g.tableOptions[3] == 0) {
        view_.setOptionPictures(OptionSwitch::Music, kDir + "bgm_off_on.gif",
                                kDir + "bgm_on_off.gif");
        g.tableOptions[3] = 1;
        requestMusic(2);
    } else if (index == 0 && g.tableOptions[3] == 1) {
        view_.setOptionPictures(OptionSwitch::Music, kDir + "bgm_on_on.gif",
                                kDir + "bgm_off_off.gif");
        g.tableOptions[3] = 0;
        // Any seat with a nonzero riichi position picks music 1: reachPos {0, 0, 7, 0} gives 1,
        // and all zeros give 0.
        const bool riichi =
            std::any_of(g.reachPos.begin(), g.reachPos.end(), [](int16_t pos) { return pos != 0; });
        requestMusic(riichi ? 1 : 0);
    }
}

// Button 0 sets slot 0 to 1 and hides the result windows to show the table; button 1 clears it and
// brings the result back.
void GameTable::imgTableStatusClick(int index) {
    GameRecords& g = game_;
    if (index == 0 && g.tableOptions[0] == 0) {
        view_.setOptionPictures(OptionSwitch::TableView, kDir + "t_on_on.gif",
                                kDir + "t_off_off.gif");
        g.tableOptions[0] = 1;
        view_.hideResultWindows();
    } else if (index == 1 && g.tableOptions[0] == 1) {
        view_.setOptionPictures(OptionSwitch::TableView, kDir + "t_off_on.gif",
                                kDir + "t_on_off.gif");
        g.tableOptions[0] = 0;
        // Wins (kinds 0 and 1) get the large window. For kind 10 the kind before it decides, so
        // resultKind 10 after lastResultKind 1 is large, while after 3 it is the small window with
        // resultText_.
        if (g.resultKind < 2 || (g.resultKind == 10 && g.lastResultKind < 2))
            view_.showLargeResult();
        else
            view_.showSmallResult(resultText_);
    }
}

}  // namespace quillor
