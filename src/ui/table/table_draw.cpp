// Hands, rivers, melds, the dead wall and the marks of the playing area, drawn from the records.
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>

#include "game/model.h"
#include "game/records.h"
#include "game/table.h"
#include "shell/client.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"
#include "ui/table/table_layout.h"
#include "ui/table/table_places.h"

namespace quillor {

using namespace layout;

namespace {

const QPixmap& tilePicture(const std::array<QPixmap, 50>& set, int tile) {
    static const QPixmap none;
    return tile > 0 && tile < 50 ? set[tile] : none;
}

constexpr int kBackOfHand[4] = {4, 1, 2, 3};

}  // namespace

int FrmPlaying::positionOfUser(int32_t userId) const {
    const GameRecords& g = client_.game;
    if (userId == 0) return -1;
    const int32_t ids[4] = {g.downUserId, g.rightUserId, g.topUserId, g.leftUserId};
    for (int p = 0; p < 4; ++p)
        if (ids[p] == userId) return p;
    return -1;
}

int FrmPlaying::positionOfSeat(int seat) const {
    if (seat < 0 || seat >= kSeats) return -1;
    return positionOfUser(idNumber(client_.game.userIdOf[seat]));
}

// Slot k of a position's hand row (13: the drawn tile, one gap beyond the n-th tile).
void FrmPlaying::placeHandSlot(int p, int k, int16_t tile, bool hidden) {
    const std::array<QPixmap, 50>* faces[4] = {&images_.imgStandPais, &images_.imgLeftPais,
                                               &images_.imgDownPais, &images_.imgRightPais};
    TableItem* slot = hands_[p][k];
    slot->setPicture(hidden ? images_.imgBack[kBackOfHand[p]] : tilePicture(*faces[p], tile));
    int handCount = 0;
    if (k == 13)
        for (int16_t t : client_.game.hand[client_.game.posSeat[p]])
            handCount += t != 0;
    const Point at = handPlace(p, k, handCount, hidden);
    slot->setPos(at.x, at.y);
    slot->show();
}

void FrmPlaying::drawHand(int seat) {
    const int p = positionOfSeat(seat);
    if (p < 0) return;
    const GameRecords& g = client_.game;
    const bool hidden = g.handHidden[seat] == 1;
    for (int i = 0; i < kHandSlots; ++i) {
        // The side hands are walked from the far end.
        const int k = p % 2 == 1 ? kHandSlots - 1 - i : i;
        const int16_t tile = g.hand[seat][k];
        if (tile == 0)
            hands_[p][k]->hide();
        else if (tile != g.shownHand[seat][k] || g.shownHand[seat][k] == 100 ||
                 !hands_[p][k]->isVisible())
            placeHandSlot(p, k, tile, hidden);
    }
}

void FrmPlaying::drawDrawnTile() {
    for (auto& row : hands_)
        row[13]->hide();
    const GameRecords& g = client_.game;
    const int p = positionOfUser(g.turn.userId);
    if (p < 0 || g.turn.tile == 0) return;
    placeHandSlot(p, 13, g.turn.tile, g.handHidden[g.posSeat[p]] == 1);
}

void FrmPlaying::hideDrawnTiles() {
    for (auto& row : hands_) {
        row[13]->hide();
        row[13]->clearPicture();
    }
}

void FrmPlaying::placeRiverTile(int p, int i) {
    const GameRecords& g = client_.game;
    const int seat = g.posSeat[p];
    const int16_t value = g.river[seat][i];
    const bool claimed = value > kClaimedMark;
    const int tile = claimed ? value - kClaimedMark : value;
    const RiverPlace place = riverPlace(p, i, g.reachPos[seat] - 1);
    const std::array<QPixmap, 50>* upright[4] = {&images_.imgTopPais, &images_.imgLeftPais,
                                                 &images_.imgDownPais, &images_.imgRightPais};
    const std::array<QPixmap, 50>* sideways[4] = {&images_.imgLeftPais, &images_.imgDownPais,
                                                  &images_.imgRightPais, &images_.imgTopPais};
    TableItem* slot = rivers_[p][i];
    if (!slot->isVisible()) {
        slot->setPicture(tilePicture(place.sideways ? *sideways[p] : *upright[p], tile));
        slot->setPos(place.x, place.y);
        slot->show();
    }
    TableItem* shade = shades_[p][i];
    if (claimed && !shade->isVisible()) {
        // The shading takes the tile's shape on screen.
        const int w = slot->placeW();
        const int h = slot->placeH();
        shade->setPicture(images_.imgDark[w > h ? 1 : 0], w, h);
        shade->setPos(slot->pos());
        shade->show();
    }
}

void FrmPlaying::drawRiver(int seat) {
    const int p = positionOfSeat(seat);
    if (p < 0) return;
    const GameRecords& g = client_.game;
    const int count = std::min<int>(g.riverCount[seat], 26);
    for (int i = 0; i < count; ++i)
        placeRiverTile(p, i);
}

void FrmPlaying::markLastDiscard() {
    const GameRecords& g = client_.game;
    const int p = positionOfUser(g.turn.userId);
    if (p < 0) return;
    const int seat = g.posSeat[p];
    const int last = std::min<int>(g.riverCount[seat], 26) - 1;
    if (last < 0) return;
    const TableItem* tile = rivers_[p][last];
    const bool wide = tile->placeW() > tile->placeH();
    shpBorder_->setRect(0, 0, wide ? tileH : tileW, wide ? tileW : tileH);
    shpBorder_->setPos(tile->pos());
}

void FrmPlaying::setLastDiscardFrameVisible(bool visible) {
    shpBorder_->setVisible(visible);
}

// Melds run from the owner's right to the owner's left; every meld after the first is set apart by
// a gap, and a sideways tile makes its meld longer by tileH - tileW.
void FrmPlaying::drawMeldsAt(int p, int seat) {
    const GameRecords& g = client_.game;
    for (TableItem* slot : melds_[p])
        slot->hide();
    addedKansDrawn_[p] = 0;
    closedKansDrawn_[p] = 0;
    const std::array<QPixmap, 50>* upright[4] = {&images_.imgTopPais, &images_.imgLeftPais,
                                                 &images_.imgDownPais, &images_.imgRightPais};
    const std::array<QPixmap, 50>* sidewaysSet[4] = {&images_.imgLeftPais, &images_.imgDownPais,
                                                     &images_.imgRightPais, &images_.imgTopPais};
    const Point m0 = meldOrigin[p];
    int chi = 0, pon = 0, kan = 0;
    int s = 0;
    for (int m = 0; m < g.meldCount[seat] && m < kMeldSlots; ++m) {
        const int kind = g.meldKind[seat][m];
        int count = 3;
        std::array<int, 4> tiles{};
        int sidewaysAt = -1;  // index within the meld, counted from the owner's right
        bool backsOutside = false, addedOnTop = false;
        int from = seat;
        if (kind == kMeldChi) {
            const int16_t low = g.chiLow[seat][chi];
            const int16_t taken = g.chiTaken[seat][chi];
            from = g.meldFrom[seat][kFromChi][chi];
            ++chi;
            int others[2], n = 0;
            for (int t = low; t < low + 3; ++t)
                if (t != taken && n < 2) others[n++] = t;
            // Read from the owner's left: the taken tile, then the others ascending.
            tiles = {others[1], others[0], taken, 0};
            sidewaysAt = 2;
        } else if (kind == kMeldPon) {
            tiles.fill(g.ponTile[seat][pon]);
            from = g.meldFrom[seat][kFromPon][pon];
            ++pon;
        } else {
            tiles.fill(g.kanTile[seat][kan]);
            from = g.meldFrom[seat][kFromKan][kan];
            ++kan;
            count = 4;
            backsOutside = kind == kMeldAnkan;
            addedOnTop = kind == kMeldKakan;
        }
        if (kind != kMeldChi && !backsOutside) {
            const int rel = (from - seat + 4) % 4;
            const int columns = addedOnTop ? 3 : count;
            sidewaysAt = rel == 1 ? 0 : rel == 2 ? 1 : columns - 1;
        }

        int c = (s / 3) * 230;
        if (c > 458 && c != 460) c = tileH + 280;
        const int u = addedKansDrawn_[p] * tileW + closedKansDrawn_[p] * 90;
        const int columns = addedOnTop ? 3 : count;
        int sidewaysX = 0, sidewaysY = 0;
        for (int j = 0; j < columns; ++j) {
            const int slotIndex = s + j;
            if (slotIndex >= 16) break;
            const bool side = j == sidewaysAt;
            const int length = side ? tileH : tileW;
            const int t = slotIndex * tileW + c - u + (sidewaysAt >= 0 && j > sidewaysAt ? 90 : 0);
            TableItem* slot = melds_[p][slotIndex];
            const bool back = backsOutside && (j == 0 || j == 3);
            if (back)
                slot->setPicture(images_.imgBack[p % 2 == 0 ? 4 : 5]);
            else
                slot->setPicture(tilePicture(side ? *sidewaysSet[p] : *upright[p], tiles[j]));
            meldSlotTile_[p][slotIndex] = static_cast<int16_t>(back ? 0 : tiles[j]);
            meldSlotMeld_[p][slotIndex] = static_cast<int8_t>(m);
            int x = 0, y = 0;
            switch (p) {
                case 0:
                    x = m0.x + tileW - t - length;
                    y = m0.y + (side ? 95 : 0);
                    break;
                case 1:
                    x = m0.x + (side ? 95 : 0);
                    y = m0.y + t;
                    break;
                case 2:
                    x = m0.x + t;
                    y = m0.y;
                    break;
                default:
                    x = m0.x;
                    y = m0.y + tileW - t - length;
                    break;
            }
            slot->setPos(x, y);
            slot->show();
            if (side) {
                sidewaysX = x;
                sidewaysY = y;
            }
        }
        if (addedOnTop && s + 3 < 16) {
            // The added tile lies on the claimed one, one tile further towards the centre.
            TableItem* slot = melds_[p][s + 3];
            slot->setPicture(tilePicture(*sidewaysSet[p], tiles[3]));
            meldSlotTile_[p][s + 3] = static_cast<int16_t>(tiles[3]);
            meldSlotMeld_[p][s + 3] = static_cast<int8_t>(m);
            const int dx[4] = {0, -tileW, 0, tileW};
            const int dy[4] = {-tileW, 0, tileW, 0};
            slot->setPos(sidewaysX + dx[p], sidewaysY + dy[p]);
            slot->setZValue(melds_[p][s + sidewaysAt]->zValue() + 0.5);
            slot->show();
        }
        s += count;
        if (addedOnTop) ++addedKansDrawn_[p];
        if (backsOutside) ++closedKansDrawn_[p];
    }
}

void FrmPlaying::drawMelds(int32_t userId) {
    const int p = positionOfUser(userId);
    if (p < 0) return;
    drawMeldsAt(p, client_.game.posSeat[p]);
}

void FrmPlaying::drawDeadWall() {
    const GameRecords& g = client_.game;
    for (int i = 0; i < 10; ++i) {
        TableItem* slot = item("imgPlace", i);
        if (i >= 5) {
            slot->setPicture(images_.imgBack[4]);
            slot->setPos(deadWallOrigin.x + (i - 5) * tileW, deadWallOrigin.y + 130);
        } else {
            const bool face =
                i < g.doraCount && i < static_cast<int>(g.doraInd.size()) && g.doraInd[i] != 0;
            slot->setPicture(face ? tilePicture(images_.imgTopPais, g.doraInd[i])
                                  : images_.imgBack[4]);
            slot->setPos(deadWallOrigin.x + i * tileW, deadWallOrigin.y);
        }
        slot->show();
    }
    drawStickCounts();
    drawRoundMark();
}

void FrmPlaying::drawStickCounts() {
    const GameRecords& g = client_.game;
    label("lblPubA1", 0)->setText(QString("x%1").arg(g.reachSticks));
    label("lblPubA1", 1)->setText(QString("x%1").arg(g.honba));
    for (int i = 0; i < 2; ++i) {
        item("imgPubB1", i)->show();
        label("lblPubA1", i)->show();
    }
}

void FrmPlaying::drawRoundMark() {
    const GameRecords& g = client_.game;
    const std::string path = std::string("image/newImg/game/") + (g.roundWind == 1 ? "s0" : "e0") +
                             std::to_string(g.dealerSeat + 1) + ".gif";
    TableItem* mark = item("imgJu");
    mark->setPicture(images_.picture(path));
    mark->show();
}

void FrmPlaying::drawReachMarks() {
    const GameRecords& g = client_.game;
    for (int p = 0; p < 4; ++p) {
        TableItem* mark = item(std::string("img") +
                               (p == 0   ? "Down"
                                : p == 1 ? "Right"
                                : p == 2 ? "Top"
                                         : "Left") +
                               "Reach");
        const bool on = g.reachPos[g.posSeat[p]] > 0;
        if (on && mark->pixmap().isNull())
            mark->setPicture(images_.picture(p % 2 == 0 ? "image/extra/reach_h.gif"
                                                        : "image/extra/reach_v.gif"));
        mark->setPos(reachMarkAt[p].x, reachMarkAt[p].y);
        mark->setVisible(on);
    }
}

void FrmPlaying::drawTurnMarks() {
    const GameRecords& g = client_.game;
    const int32_t actor = g.turn.userId;
    static const char* const names[4] = {"imgDownLoc", "imgRightLoc", "imgTopLoc", "imgLeftLoc"};
    const auto windOf = [&](int seat) { return g.seatWind[seat] - 1; };
    for (int seat = 0; seat < kSeats; ++seat) {
        const int w = windOf(seat);
        TableItem* mark = item("imgLoc_m", seat);
        if (w < 0 || w > 3) continue;
        mark->setPicture(images_.winds[w][idNumber(g.userIdOf[seat]) == actor ? 3 : 2]);
        mark->show();
    }
    const auto setCentre = [&](int p) {
        const int seat = g.posSeat[p];
        const int w = windOf(seat);
        TableItem* mark = item(names[p]);
        if (w < 0 || w > 3) return;
        const int32_t id = idNumber(g.userIdOf[seat]);
        mark->setPicture(images_.winds[w][id != 0 && id == actor ? 1 : 0]);
        mark->setPos(centreWindAt[p].x, centreWindAt[p].y);
        mark->show();
    };
    if (lastActorId_ == 0) {
        for (int p = 0; p < 4; ++p)
            setCentre(p);
    } else {
        const int now = positionOfUser(actor);
        const int before = positionOfUser(lastActorId_);
        if (before >= 0) setCentre(before);
        if (now >= 0) setCentre(now);
    }
    lastActorId_ = actor;
}

void FrmPlaying::drawFirstDealerMark() {
    const GameRecords& g = client_.game;
    // Seat 0 deals the first hand of every game, wherever the table is seen from.
    int p = 0;
    for (int q = 0; q < 4; ++q)
        if (g.posSeat[q] == 0) p = q;
    TableItem* mark = item("imgQijia");
    mark->setPos(firstDealerAt[p].x, firstDealerAt[p].y);
    mark->show();
}

void FrmPlaying::clearTable() {
    for (QGraphicsItem* it : scene_->items()) {
        if (it->data(0).toString() == "lblNextOk") it->hide();
    }
    for (int p = 0; p < 4; ++p) {
        for (TableItem* slot : hands_[p])
            slot->hide();
        for (TableItem* slot : melds_[p])
            slot->hide();
        for (int i = 0; i < 26; ++i) {
            rivers_[p][i]->hide();
            shades_[p][i]->hide();
        }
    }
    for (QGraphicsLineItem* line : lnUnder_)
        line->hide();
    for (int i = 0; i < 10; ++i)
        item("imgPlace", i)->hide();
    for (int i = 0; i < 11; ++i)
        item("imgAction", i)->hide();
    frmHuInfo_->hide();
    frmHuInfo2_->hide();
    for (const char* name : {"imgDownReach", "imgRightReach", "imgTopReach", "imgLeftReach"})
        item(name)->hide();
    picShowTable_->hide();
    item("imgNextGame")->hide();
    picGameMenu_->hide();
    label("lblLiuHu")->setText("");
    shpBorder_->hide();
    addedKansDrawn_.fill(0);
    closedKansDrawn_.fill(0);
    lastActorId_ = 0;
}

void FrmPlaying::drawTable() {
    GameRecords& g = client_.game;
    g.mustDiscard = false;
    for (int p = 0; p < 4; ++p)
        drawHand(g.posSeat[p]);
    for (int seat = 0; seat < kSeats; ++seat) {
        drawMelds(idNumber(g.userIdOf[seat]));
        drawRiver(seat);
    }
    drawPanels();
    drawTurnMarks();
    const bool watching = g.tableState == 4;
    if (watching && table_) table_->showActionButtons(5);
    picGameMenu_->show();
    for (const char* name : {"imgMinStatus", "imgSeeStatus"})
        for (int i = 0; i < 2; ++i)
            item(name, i)->setVisible(!watching);
    item("imgCardCursor")->hide();
    drawDrawnTile();
    drawDeadWall();
    drawReachMarks();
    g.gameOverFlag = 0;
}

}  // namespace quillor
