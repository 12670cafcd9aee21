#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/records.h"

namespace quillor {

struct Session;
class TableView;

// 1-based seat number of the user, 0 when nobody at the table has that id. Ids compare as
// numbers; an empty seat matches no id.
// A user id as the records keep it (text, blanks around it) as a number; 0 when it is none.
int32_t idNumber(const std::string& text);
int16_t seatOfUser(const GameRecords& game, int32_t userId);

// Finds the own user at the table and fills mySeatNo, posSeat and the four position user ids.
// A user who is not at the table watches from seat 0.
void mapSeats(GameRecords& game, const Session& session);

// Face up for the own seat, face down for the others; a watcher's settings stay.
void initHandHidden(GameRecords& game);

void setSeatWinds(GameRecords& game, int dealerSeat);
void setMyWind(GameRecords& game);

// The record part of clearing the table for a new hand or for leaving it.
void resetTableRecords(GameRecords& game);
// The window part: empties the playing area and hides every result and countdown.
void resetTableView(TableView& view);
void resetTable(GameRecords& game, TableView& view);

void sortHands(GameRecords& game);
// Removes the first copy of the tile from the seat's hand and packs the rest to the front.
void removeFromHand(GameRecords& game, int seat, int16_t tile);
// Adds the tile and sorts; a full hand (which the server never causes) takes nothing more.
void addToHand(GameRecords& game, int seat, int16_t tile);
// After turn.seat discarded turn.tile: the drawn tile takes the discarded tile's slot, unless the
// drawn tile itself was discarded.
void takeDrawIntoHand(GameRecords& game);
// The own hand as it will be after discarding slot k (13 = the drawn tile), packed and sorted,
// into afterDiscardHand; tenpaiFlag and tenpaiWaits follow from it.
void buildAfterDiscardHand(GameRecords& game, int k);

// An added kan: the seat's pon of the tile leaves the pon list (later pons move up), the kan keeps
// the pon's source seat, and the pon's place in the call order moves to the end as kind 5; the
// meld count stays.
void promotePonToKan(GameRecords& game, int seat, int16_t tile);

// A call took the seat's last discard: it keeps its place, marked, and the river its count.
void claimLastDiscard(GameRecords& game, int seat);

// The caption of the live wall: "残り" + the tiles left + "枚".
std::string remainingWallText(int wallDrawn);

// Whether the character number is one of the ";"-separated entries ("7" or "07").
bool isRejectedHead(std::string_view rejectHead, int32_t head);
// A character number as the pictures installed allow it to be shown.
int32_t normaliseHead(int32_t head, int characterCount, std::string_view rejectHead);

}  // namespace quillor
