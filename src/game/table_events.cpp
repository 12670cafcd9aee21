// Draws, discards, calls and the small table notices, as the server reports them.
#include <algorithm>
#include <map>

#include "game/model.h"
#include "game/table.h"
#include "game/table_view.h"
#include "game/win_facts.h"
#include "shell/client.h"

namespace quillor {
namespace {

// Checks a 0-based seat from seatOf before it indexes the per-seat arrays.
bool validSeat(int seat) {
    return seat >= 0 && seat < kSeats;
}

}  // namespace

// Handles a draw reported in gameEvent. Every draw updates the turn record and the view, but only
// the own seat's draw arms the discard, moves the cursor to the drawn-tile slot and offers turn
// actions. onGameStart and onTableSnapshot fill gameEvent.userId and gameEvent.tile before calling
// this.
void GameTable::onDraw() {
    GameRecords& g = game_;
    const int s = seatOf(g.gameEvent.userId);
    // A draw ends any pending choice, so the discard, selection and chankan flags left by the
    // previous discard or kan are cleared before the new turn is set.
    g.mustDiscard = g.actionPending = g.chankanChance = false;
    g.chiSelecting = g.kanSelecting = false;
    g.holdsDraw = true;
    view_.drawWallCount();

    // The drawn tile becomes the turn tile, the drawn tile and the tile to send; onKan later
    // compares kan tiles against turn.drawTile.
    g.turn.tile = g.turn.drawTile = g.turn.sendTile = g.gameEvent.tile;
    g.turn.seat = static_cast<int16_t>(s);
    g.turn.userId = userIdAt(s);
    hideCursor();
    // An unknown seat does not count as the own seat, so such a draw only refreshes the helper
    // below.
    const bool own = validSeat(s) && ownSeatIs(s);
    if (own) g.actionTicks = 0;
    helper_.noteDraw(g, s);

    view_.drawTurnMarks();
    voice("getpai", 1);
    view_.drawDrawnTile();
    // Slot 13 counts as visible (see slotVisible) only for the own draw of a nonzero tile, so
    // cursorToLastVisible skips it otherwise.
    drawnTileShown_ = own && g.turn.drawTile != 0;
    showActionButtons(0);
    view_.resetHandBaseLine();
    view_.hideUnderlines();
    if (!own) {
        refreshHelper();
        return;
    }

    // From here it is the own turn; mustDiscard stays true until onDiscard or a call clears it.
    g.actionPending = true;
    g.actionTicks = 0;
    g.mustDiscard = true;
    // Slot 13 is the drawn tile's place, so the cursor starts on the new tile.
    moveCursor(13);
    findCallOptions(g);
    refreshHelper();
    if (narrating()) say(narrator_.ownDraw());
    showActionButtons(1);
}

// Handles a discard by the seat in gameEvent. It moves the tile from the hand to the river. If
// reachFlag is positive and the seat is not yet in riichi, it applies the declaration. When the
// discard is another seat's, it looks for calls the own seat could make.
void GameTable::onDiscard() {
    GameRecords& g = game_;
    g.blinkLastDiscard = true;
    const int s = seatOf(g.gameEvent.userId);
    hideCursor();
    g.mustDiscard = false;
    // For an unknown seat, only the blink flag, the hidden cursor and the cleared mustDiscard take
    // effect.
    if (!validSeat(s)) return;
    const bool own = ownSeatIs(s);
    const int16_t reachFlag = g.gameEvent.reachFlag;
    // newReach is taken before the riichi branch below sets inReach, so the narration still sees
    // the state before the discard.
    const bool newReach = !g.inReach[s] && reachFlag > 0;
    if (own) addAction(!g.inReach[s] && reachFlag > 0 ? 5 : 7);

    g.turn.tile = g.gameEvent.tile;
    g.turn.seat = static_cast<int16_t>(s);
    g.turn.userId = userIdAt(s);
    view_.hideTimeLeft();

    // shownHand takes the hand as it was before this discard changes it.
    g.shownHand[s] = g.hand[s];
    // holdsDraw is set by onDraw and by a kan replacement draw and cleared by applyCall, and it
    // picks which hand update runs here.
    if (g.holdsDraw)
        takeDrawIntoHand(g);
    else
        removeFromHand(g, s, g.turn.tile);  // a discard right after a call comes from the hand

    // A seat already in riichi gets no second declaration, and its own later discard ends the
    // ippatsu chance. A declaration stores reachFlag as reachPos, the 1-based river place that
    // riverOf marks; it also adds one stick and takes 1000 from the score.
    if (g.inReach[s]) {
        if (own) g.ippatsuChance = false;
        voice("droppai", 1);
    } else if (reachFlag <= 0) {
        voice("droppai", 1);
    } else {
        g.reachPos[s] = reachFlag;
        ++g.reachSticks;
        g.inReach[s] = true;
        g.score[s] -= 1000;
        view_.drawStickCounts();
        showCallBox("lizhi", g.gameEvent.userId);
        voice("reach", g.headNo[s]);
        if (!musicOff()) requestMusic(1);
        if (own) g.ippatsuChance = true;
    }

    // After the own riichi, other seats' discards are also kept in afterReachTiles, up to
    // kAfterReachSlots; later ones are not recorded.
    if (!own && g.reachPos[ownSeat()] > 0 && g.afterReachCount < kAfterReachSlots)
        g.afterReachTiles[g.afterReachCount++] = g.turn.tile;
    // When a river is full, further tiles are not recorded there, while the rest of the discard
    // still runs.
    if (g.riverCount[s] < kRiverSlots) g.river[s][g.riverCount[s]++] = g.turn.tile;
    helper_.noteDiscard(g, s);

    view_.drawHand(s);
    view_.hideDrawnTiles();
    drawnTileShown_ = false;
    view_.drawRiver(s);
    view_.markLastDiscard();
    // onKan sets kanDoraPending for an open or added kan; the dead wall is redrawn at the discard
    // that follows, and then the flag is cleared.
    if (g.kanDoraPending) {
        view_.drawDeadWall();
        g.kanDoraPending = false;
    }
    view_.drawReachMarks();
    if (narrating()) say(narrator_.discard(s, newReach));
    showActionButtons(0);
    // Only another seat's discard can be called by the own seat, so call options are searched and
    // the buttons are shown with 2 only then.
    if (!own) {
        findCallOptions(g);
        showActionButtons(2);
    }
    refreshHelper();
}

// Chi (kind 1) and pon (kind 2) differ only in their lists, tiles and names.
void GameTable::applyCall(int kind) {
    // f is the discarder's seat and s the caller's. The call is dropped when the caller is unknown
    // or already holds kMeldSlots melds.
    GameRecords& g = game_;
    const bool chi = kind == kMeldChi;
    const int f = seatOf(g.turn.userId);
    const int s = seatOf(g.gameEvent.userId);
    if (!validSeat(s) || g.meldCount[s] >= kMeldSlots) return;
    const bool own = ownSeatIs(s);

    // meldKind keeps all melds in call order, while chi and pon keep their own counters; meldsOf
    // in the narrator walks them back in step.
    const int m = g.meldCount[s]++;
    g.meldKind[s][m] = static_cast<int16_t>(kind);
    const int index = chi ? g.chiCount[s]++ : g.ponCount[s]++;
    if (chi) g.chiTaken[s][index] = g.turn.tile;

    g.holdsDraw = false;
    g.mustDiscard = false;
    view_.resetHandBaseLine();
    hideCursor();
    if (!chi) view_.hideTimeLeft();
    showCallBox(chi ? "chi" : "peng", g.gameEvent.userId);
    if (own) {
        g.actionTicks = 0;
        g.mustDiscard = true;
        addAction(chi ? 1 : 2);
    }
    // The taken discard is claimed from the discarder's river, and any call clears the single
    // ippatsuChance flag.
    claimLastDiscard(g, f);
    g.ippatsuChance = false;

    const int16_t tile = g.gameEvent.tile;
    int16_t first = tile, second = tile;
    // For chi, gameEvent.tile is the run's lowest tile and turn.tile is the taken discard; first
    // and second are the two tiles that leave the hand. Example: with low 23, taking 24 removes 23
    // and 25, and taking 25 removes 23 and 24.
    if (chi) {
        g.chiLow[s][index] = tile;
        const int16_t taken = g.turn.tile;
        const int16_t low = tile;
        if (taken == low) {
            first = taken + 1;
            second = taken + 2;
        } else if (taken == low + 1) {
            first = taken - 1;
            second = taken + 1;
        } else {
            first = taken - 2;
            second = taken - 1;
        }
    } else {
        g.ponTile[s][index] = tile;
    }
    g.shownHand[s] = g.hand[s];
    removeFromHand(g, s, first);
    removeFromHand(g, s, second);
    // An unknown discarder is stored as seat 0.
    g.meldFrom[s][chi ? kFromChi : kFromPon][index] = static_cast<int16_t>(std::max(f, 0));

    voice(chi ? "chi" : "pon", g.headNo[s]);
    view_.drawHand(s);
    if (own) cursorToLastVisible();
    view_.drawMelds(g.gameEvent.userId);
    if (validSeat(f)) view_.drawRiver(f);
    // turn.seat keeps the discarder: no drawn tile exists for the caller's discard.
    g.turn.userId = g.gameEvent.userId;
    view_.drawTurnMarks();
    if (narrating()) say(narrator_.call(s, kind, f));
    showActionButtons(0);
    helper_.noteCall();
    refreshHelper();
}

void GameTable::onChi() {
    applyCall(kMeldChi);
}

void GameTable::onPon() {
    applyCall(kMeldPon);
}

// Handles the kan kind in gameEvent.eventKind, with f the seat in the turn record and s the kan
// maker. A closed kan takes four copies from the hand and the draw, an open kan claims the
// discard, and an added kan promotes an existing pon. A replacement tile in kanDraw then becomes
// the maker's held draw.
void GameTable::onKan() {
    GameRecords& g = game_;
    const int f = seatOf(g.turn.userId);
    const int s = seatOf(g.gameEvent.userId);
    view_.drawWallCount();
    hideCursor();
    if (!validSeat(s)) return;
    const bool own = ownSeatIs(s);
    const int kind = g.gameEvent.eventKind;
    const int16_t tile = g.gameEvent.tile;
    // An added kan reuses its pon's place; the others need a free meld slot.
    if (kind != kMeldKakan && (g.meldCount[s] >= kMeldSlots || g.kanCount[s] >= kMeldSlots)) return;

    g.mustDiscard = false;
    view_.resetHandBaseLine();
    view_.hideTimeLeft();
    if (own) {
        g.actionTicks = 0;
        // The own seat must discard only when a replacement tile came with the kan.
        g.mustDiscard = g.gameEvent.kanDraw != 0;
        addAction(3);
    }
    g.ippatsuChance = false;
    // A kan that reports a new ura indicator adds one dora and one ura indicator. Both lists are
    // first cut to doraCount, so with doraCount 1 each ends with two entries and doraCount becomes
    // 2.
    if (g.gameEvent.newUraDora != 0) {
        g.doraInd.resize(g.doraCount);
        g.uraInd.resize(g.doraCount);
        ++g.doraCount;
        g.doraInd.push_back(g.gameEvent.newDora);
        g.uraInd.push_back(g.gameEvent.newUraDora);
    }
    g.shownHand[s] = g.hand[s];

    switch (kind) {
        case kMeldAnkan: {
            if (own) ++g.myAnkanCount;
            const int k = g.kanCount[s]++;
            g.meldKind[s][g.meldCount[s]++] = kMeldAnkan;
            g.kanTile[s][k] = tile;
            // Three copies leave the hand. The fourth is either the drawn tile, which is then not
            // added, or a copy in the hand, removed after the drawn tile joins the hand.
            for (int i = 0; i < 3; ++i)
                removeFromHand(g, s, tile);
            if (g.turn.drawTile != tile) {
                addToHand(g, s, g.turn.drawTile);
                removeFromHand(g, s, tile);
            }
            // With no valid turn seat, the closed kan is recorded as coming from the maker itself.
            g.meldFrom[s][kFromKan][k] = static_cast<int16_t>(validSeat(f) ? f : s);
            view_.drawDeadWall();
            break;
        }
        case kMeldMinkan: {
            g.kanDoraPending = true;
            claimLastDiscard(g, f);
            if (own) ++g.myMinkanCount;
            const int k = g.kanCount[s]++;
            g.meldKind[s][g.meldCount[s]++] = kMeldMinkan;
            g.kanTile[s][k] = g.turn.tile;
            // The fourth copy is the claimed discard, so only three copies leave the hand.
            for (int i = 0; i < 3; ++i)
                removeFromHand(g, s, g.turn.tile);
            g.meldFrom[s][kFromKan][k] = static_cast<int16_t>(std::max(f, 0));
            break;
        }
        case kMeldKakan:
            g.kanDoraPending = true;
            if (own) ++g.myMinkanCount;
            promotePonToKan(g, s, tile);
            // The drawn tile joins the hand and one copy of the kan tile leaves it, which covers
            // both a freshly drawn fourth tile and one held from earlier.
            if (g.turn.drawTile != 0) addToHand(g, s, g.turn.drawTile);
            removeFromHand(g, s, tile);
            // Other seats may now claim this added kan's tile, so the chankan chance is opened for
            // them.
            if (!own) g.chankanChance = true;
            break;
        default:
            break;
    }

    voice("kan", g.headNo[s]);
    showCallBox("gang", g.gameEvent.userId);
    view_.drawHand(s);
    view_.drawMelds(g.gameEvent.userId);
    if (validSeat(f)) view_.drawRiver(f);

    // The replacement tile becomes the kan maker's held draw, as in onDraw, so the next discard
    // goes through takeDrawIntoHand.
    if (g.gameEvent.kanDraw != 0) {
        g.holdsDraw = true;
        g.turn.tile = g.turn.drawTile = g.gameEvent.kanDraw;
        g.turn.seat = static_cast<int16_t>(s);
        g.turn.userId = g.gameEvent.userId;
        view_.drawDrawnTile();
        drawnTileShown_ = own;
    } else if (own) {
        drawnTileShown_ = false;
    }
    // This is set again so the turn marks point to the kan maker even when no replacement tile
    // came.
    g.turn.userId = g.gameEvent.userId;
    view_.drawTurnMarks();
    if (narrating()) {
        Narration said = narrator_.kan(s, kind, g.gameEvent.newUraDora != 0);
        // The own replacement draw is read in the same announcement, joined after the kan text.
        if (own && g.gameEvent.kanDraw != 0) {
            const Narration draw = narrator_.ownDraw();
            said.shortText += "。" + draw.shortText;
            said.fullText += "。" + draw.fullText;
        }
        say(said);
    }
    showActionButtons(0);
    helper_.noteCall();
    refreshHelper();

    // Own turn options follow only when a replacement tile arrived. The cursor then moves to the
    // last visible slot, which is slot 13 when the drawn tile shows.
    if (own) {
        if (g.gameEvent.kanDraw != 0) {
            findCallOptions(g);
            showActionButtons(1);
        }
        cursorToLastVisible();
    }
}

// An unknown key keeps the previous caption in boxCaption_. position runs down, right, top, left
// as positionOf orders them and is mapped to a seat through posSeat; a user at no position gets
// head 0.
void GameTable::showCallBox(const std::string& key, int32_t userId) {
    static const std::map<std::string, std::string> captions = {
        {"chi", "チー"},       {"lizhi", "リーチ"}, {"gang", "カン"}, {"peng", "ポン"},
        {"zhahu", "チョンポ"}, {"liuju", "流局"},   {"zimo", "ツモ"}, {"pao", "ロン"}};
    game_.popupShowing = true;
    if (const auto found = captions.find(key); found != captions.end()) boxCaption_ = found->second;
    const int position = positionOf(userId);
    const int32_t head = position >= 0 ? game_.headNo[game_.posSeat[position]] : 0;
    view_.showAnnouncement(boxCaption_, position, head);
}

// Every notice recolours the ready labels, but only a notice naming the own nonzero user id swaps
// the next-game button and hides its countdown.
void GameTable::onNextGameNotice() {
    view_.colourNextOkLabels();
    if (game_.gameEvent.userId != 0 && game_.gameEvent.userId == ownUserId()) {
        view_.hideNextGameButton();
        view_.setNextGameButton("image/b_next.gif", true);
        view_.hideNextCountdown();
    }
}

// Only watchers act on this. The seat's hidden flag comes from the notice and its shown hand is
// reset before all four hands are redrawn.
void GameTable::onWatchSettingNotice() {
    if (!watching()) return;
    const int s = seatOf(game_.gameEvent.userId);
    if (validSeat(s)) {
        game_.handHidden[s] = game_.gameEvent.handShown;
        game_.shownHand[s].fill(100);
    }
    for (int seat = 0; seat < kSeats; ++seat)
        view_.drawHand(seat);
    refreshHelper();
}

}  // namespace quillor
