// Speaking the table: what the narrator says goes to the screen reader and, while "読み上げ" is
// on, to the speech engine; the reading keys and the switch.
#include "game/table.h"
#include "game/table_view.h"
#include "shell/client.h"
#include "shell/platform.h"
#include "shell/settings.h"

namespace quillor {

bool GameTable::narrating() const {
    return session_.speechOn || view_.announcing();
}

void GameTable::say(const Narration& narration) {
    if (narration.empty()) return;
    lastSaid_ = narration;
    const std::string& text = narration.in(session_.speechFull ? Wording::Full : Wording::Short);
    if (view_.announcing()) view_.announce(text);
    if (session_.speechOn) platform_.speak(text);
}

OfferedActions GameTable::offeredNow() const {
    OfferedActions actions;
    // As the buttons' pictures: the win button is a tsumo while the own seat holds the turn.
    actions.ownTurn = game_.turn.seat == ownSeat();
    actions.resultState = game_.tableState == 2;
    for (int b : {1, 2, 3, 4, 5, 6, 0})
        if (buttonShown(b)) actions.buttons.push_back(b);
    return actions;
}

void GameTable::sayOffered() {
    if (!narrating() || watching()) return;
    OfferedActions actions = offeredNow();
    const bool riichiPossible = helperOn() && helper_.riichiPossible();
    std::erase_if(actions.buttons, [&](int b) { return b == 5 && !riichiPossible; });
    say(narrator_.offered(actions));
}

void GameTable::readAloud(TableReading what) {
    const HelperPicture picture = helper_.picture(nowLocation_);
    say(narrator_.reading(what, offeredNow(), helperOn() ? &picture.box : nullptr));
}

void GameTable::repeatLast() {
    const Narration again = lastSaid_;
    say(again);
}

void GameTable::toggleSpeech() {
    session_.speechOn = !session_.speechOn;
    saveSpeechSettings(session_, client_.programDir);
    // Said after the switch: the engine says that it is on, the screen reader both.
    say(session_.speechOn ? Narration{"ヨミアゲ オン", "ヨミアゲ オン"}
                          : Narration{"ヨミアゲ オフ", "ヨミアゲ オフ"});
}

void GameTable::toggleSpeechWording() {
    session_.speechFull = !session_.speechFull;
    saveSpeechSettings(session_, client_.programDir);
    say({"ミジカク", "クワシク"});
}

}  // namespace quillor
