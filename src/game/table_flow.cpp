// Game start, the table snapshot, the window's first load, and the helpers every part of the
// table shares.
#include <algorithm>

#include "game/model.h"
#include "game/sound.h"
#include "game/table.h"
#include "game/table_view.h"
#include "game/win_facts.h"
#include "protocol/build.h"
#include "protocol/send.h"
#include "protocol/send_wait.h"
#include "protocol/transport.h"
#include "shell/client.h"
#include "shell/platform.h"

namespace quillor {
namespace {

// Chat notice for a game start: formLoad adds it unless tableMode is 2, and onGameStart adds it
// when a watcher becomes a player.
const char* const kGameStartsLine = "ゲーム始めまーす！";

}  // namespace

// session_ and game_ are bound to the client's own session and game records, so every part of the
// table shares one state.
GameTable::GameTable(Client& client, TableView& view, Platform& platform, MessageSender& sender,
                     Transport& transport)
    : client_(client),
      session_(client.session),
      game_(client.game),
      view_(view),
      platform_(platform),
      sender_(sender),
      transport_(transport) {}

// mySeatNo is 1-based; the clamp turns 0 or any out-of-range value into an index, so 0 gives seat
// 0 and 6 gives seat 3.
int GameTable::ownSeat() const {
    return std::clamp<int>(game_.mySeatNo - 1, 0, kSeats - 1);
}

// seatOfUser is 1-based. Subtracting one gives the 0-based seat that the per-seat arrays use, and
// callers check the result with validSeat.
int GameTable::seatOf(int32_t userId) const {
    return seatOfUser(game_, userId) - 1;
}

// Screen positions run down, right, top, left; a zero id, or a user at none of them, gives -1.
int GameTable::positionOf(int32_t userId) const {
    if (userId == 0) return -1;
    const std::array<int32_t, 4> ids{game_.downUserId, game_.rightUserId, game_.topUserId,
                                     game_.leftUserId};
    const auto found = std::find(ids.begin(), ids.end(), userId);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

// A seat outside 0 to kSeats-1 yields id 0.
int32_t GameTable::userIdAt(int seat) const {
    return seat >= 0 && seat < kSeats ? idNumber(game_.userIdOf[seat]) : 0;
}

int32_t GameTable::ownUserId() const {
    return idNumber(session_.currentUser.userId);
}

void GameTable::send(int mode) {
    sender_.sendMessage(mode);
}

void GameTable::waitUntilSent() {
    quillor::waitUntilSent(session_, transport_, platform_);
}

void GameTable::voice(const std::string& name, int character) {
    playVoice(platform_, session_, name, character);
}

// The tune is stored in bgmTune before it plays.
void GameTable::requestMusic(int tune) {
    game_.bgmTune = static_cast<int16_t>(tune);
    playMusic(platform_, session_, tune);
}

// Slot 13 is the drawn tile and follows drawnTileShown_. Slots 0 to kHandSlots-1 are own hand
// tiles and count only when nonzero.
bool GameTable::slotVisible(int k) const {
    if (k == 13) return drawnTileShown_;
    return k >= 0 && k < kHandSlots && game_.hand[ownSeat()][k] != 0;
}

// The location is kept even while watching, when no cursor is drawn, because the helper picture is
// drawn for nowLocation_.
void GameTable::moveCursor(int slot) {
    nowLocation_ = slot;
    if (!watching()) {
        view_.showCursor(slot);
        cursorShown_ = true;
    }
    drawHelper();
}

void GameTable::hideCursor() {
    view_.hideCursor();
    cursorShown_ = false;
}

// Searches from the drawn-tile slot down to 0; if no slot is visible, the cursor stays where it
// was.
void GameTable::cursorToLastVisible() {
    for (int k = 13; k >= 0; --k) {
        if (slotVisible(k)) {
            moveCursor(k);
            return;
        }
    }
}

// myActionCount is kept equal to the size of myActions.
void GameTable::addAction(int16_t action) {
    game_.myActions.push_back(action);
    game_.myActionCount = static_cast<int16_t>(game_.myActions.size());
}

void GameTable::onResetTable() {
    resetTableView(view_);
    hideCursor();
    drawnTileShown_ = false;
    buttonShown_.fill(false);
    ownTurnOptions_ = false;
    lastDiscardFrameVisible_ = false;
    helper_.clear();
    drawHelper();
}

void GameTable::formLoad() {
    gActionDone_ = false;
    game_.mustDiscard = false;
    session_.blnInLobby = false;
    view_.hideTimeLeft();
    dealerMoved_ = false;
    view_.appendTableChatNotice(game_.tableMode == 2 ? "" : kGameStartsLine);
    session_.tableLoaded = true;
}

// Starts a hand. It updates the hand and round counters, maps seats, sets up the dealer's first
// draw, reports the dealt hand and shows the table. A tableState of 4 here was left by
// onTableSnapshot.
void GameTable::onGameStart() {
    GameRecords& g = game_;
    // dealerMoved_ becomes true the first time a hand has a dealer other than seat 0, and it stays
    // true.
    if (!dealerMoved_ && g.dealerSeat > 0) dealerMoved_ = true;

    const int32_t ownId = ownUserId();
    // In the snapshot state, a seated own user is either a player back at the own seat or a
    // watcher who has taken a seat.
    if (g.tableState == 4 && ownId != 0 && seatOfUser(g, ownId) > 0) {
        g.tableState = 1;
        if (watchingOwnSeat_) {
            // Back at the own seat: the game goes on where the snapshot left it.
            watchingOwnSeat_ = false;
        } else {
            // A watcher has become a player of this table.
            g.handNo = 0;
            g.roundWind = 0;
            view_.clearTableChat();
            view_.appendTableChatNotice(kGameStartsLine);
        }
    }
    // Example for the check below: the fifth hand, with dealer seat 0, honba 0 and dealerMoved_
    // set, switches roundWind to 1.
    ++g.handNo;
    // The dealer is back at seat 0 after having moved: the south round has begun.
    if (!newGamePending_ && g.honba == 0 && g.dealerSeat == 0 && g.handNo > 4 && dealerMoved_)
        g.roundWind = 1;
    newGamePending_ = false;

    mapSeats(g, session_);
    initHandHidden(g);

    g.holdsDraw = true;
    g.turn.tile = g.turn.drawTile = g.firstDrawTile;
    g.turn.seat = g.dealerSeat;
    g.turn.userId = userIdAt(g.dealerSeat);

    // The dealt hand is built and sent as a hand report before the turn sequence starts at 0.
    buildAfterDiscardHand(g, 13);
    send(kHandReport);
    g.turnSeq = 0;

    setSeatWinds(g, g.dealerSeat);
    if (!session_.tableLoaded) formLoad();
    // A table still in the snapshot state keeps the hidden flags set for watching.
    if (g.tableState == 4)
        g.handHidden = g.watchHandHidden;
    else
        g.tableState = 1;

    view_.hideLobby();
    view_.showTableWindow();
    view_.drawTable();
    if (!musicOff()) requestMusic(0);
    view_.drawWallCount();
    g.actionPending = false;
    if (narrating()) say(narrator_.handStart());

    // The own dealer's first draw goes through onDraw, which reads the user and the tile from
    // gameEvent.
    if (g.mySeatNo == g.dealerSeat + 1) {
        g.gameEvent.userId = g.turn.userId;
        g.gameEvent.tile = g.turn.tile;
        onDraw();
    }

    setMyWind(g);
    if (!watching()) session_.selectedTable = g.tableNo;
    view_.drawCaption();
    if (g.handNo == 1) view_.drawFirstDealerMark();
    g.tableMode = 1;
    session_.blnInLobby = false;
    refreshHelper();
}

// Rebuilds the table from a snapshot: seats, riichi flags, dealer and hand count. It then draws
// the table and replays the shown tile as a draw. The tableState of 4 set here is what onGameStart
// checks next.
void GameTable::onTableSnapshot() {
    GameRecords& g = game_;
    const int32_t ownId = ownUserId();
    watchingOwnSeat_ = ownId != 0 && seatOfUser(g, ownId) > 0;
    if (newGamePending_ || watchingOwnSeat_) {
        newGamePending_ = false;
        // The snapshot says which hands are face down: a player back at the own seat sees only
        // the own hand.
        const auto hidden = g.handHidden;
        mapSeats(g, session_);
        g.handHidden = hidden;
    }
    // The snapshot tells who is in riichi only by the declaration's place.
    for (int s = 0; s < kSeats; ++s)
        g.inReach[s] = g.reachPos[s] > 0;

    g.handNo = 1;
    g.actionPending = true;
    g.holdsDraw = true;
    g.turn.tile = g.turn.drawTile = g.firstDrawTile;
    g.turn.seat = static_cast<int16_t>(seatOf(g.gameEvent.userId));
    g.turn.userId = g.gameEvent.userId;

    // The dealer is the first seat whose seatWindNo is 0; if there is none, dealerSeat keeps its
    // earlier value.
    for (int s = 0; s < kSeats; ++s) {
        if (g.seatWindNo[s] == 0) {
            setSeatWinds(g, s);
            g.dealerSeat = static_cast<int16_t>(s);
            break;
        }
    }

    if (!session_.tableLoaded) formLoad();
    if (watchingOwnSeat_) {
        // The game's hand count is not sent: the fewest hands that bring the deal to this
        // dealer, so that the south round still begins where it should.
        g.handNo = static_cast<int16_t>(g.dealerSeat + 1 + (g.roundWind == 1 ? 4 : 0));
        // Example: dealerSeat 2 with roundWind 1 gives handNo 7. dealerMoved_ is true for any
        // handNo above 1.
        dealerMoved_ = g.handNo > 1;
        session_.selectedTable = g.tableNo;
    }
    view_.clearTableChat();
    g.tableState = 4;
    sortHands(g);

    view_.setLastDiscardFrameVisible(false);
    lastDiscardFrameVisible_ = false;
    view_.hideLobby();
    view_.showTableWindow();
    view_.drawTable();
    view_.drawWallCount();

    // Riichi music plays when any seat's reachPos is nonzero.
    if (!musicOff()) {
        const bool riichi =
            std::any_of(g.reachPos.begin(), g.reachPos.end(), [](int16_t pos) { return pos != 0; });
        requestMusic(riichi ? 1 : 0);
    }

    g.tableMode = 2;
    session_.blnInLobby = false;
    view_.drawCaption();
    if (g.handNo == 1 || watchingOwnSeat_) view_.drawFirstDealerMark();
    if (narrating()) say(narrator_.handStart());

    // onDraw reads gameEvent.tile, so it is set to the snapshot's first draw; a zero tile means
    // there is no draw to show.
    g.gameEvent.tile = g.turn.tile;
    if (g.gameEvent.tile != 0) onDraw();
    refreshHelper();
}

}  // namespace quillor
