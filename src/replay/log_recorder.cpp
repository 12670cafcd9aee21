/*
 * Turns the client's game records into replay events as game messages arrive, and writes them to a
 * log file. Each handler builds an event from client.game through a FromRecords helper and passes
 * it to the writer. onGameStart and onTableSnapshot decide when a new log begins. A result or game
 * end triggers save, which rewrites the whole text to one path. Until begin has run, add drops
 * every event.
 */
#include "replay/log_recorder.h"

#include <utility>

#include "game/model.h"
#include "replay/log_files.h"
#include "shell/client.h"

namespace quillor::replay {
namespace {

// Shifts seatOfUser's result down by one, so 1 maps to seat 0.
int seatOf(const GameRecords& g, int32_t userId) {
    return seatOfUser(g, userId) - 1;
}

// Searches the current server's levels for an inclusive start..end range holding the table.
// Returns empty when the server index is absent or no range matches.
std::string levelNameOf(const Session& s, int table) {
    const int server = s.currentUser.serverIndex;
    if (!s.serverList.contains(static_cast<std::size_t>(server))) return {};
    for (const LevelEntry& level : s.serverList[static_cast<std::size_t>(server)].levels)
        if (table >= level.start && table <= level.end) {
            // The name comes as a fixed-width field.
            const auto last = level.name.find_last_not_of(' ');
            // A name of only spaces gives an empty string.
            return last == std::string::npos ? std::string() : level.name.substr(0, last + 1);
        }
    return {};
}

// Keeps the nonzero entries in order, so a list like {5, 0, 0} yields {5}.
std::vector<int16_t> indicators(const std::vector<int16_t>& list) {
    std::vector<int16_t> out;
    for (int16_t t : list)
        if (t != 0) out.push_back(t);
    return out;
}

}  // namespace

Deal dealFromRecords(const Client& client) {
    const GameRecords& g = client.game;
    Deal d;
    d.table = g.tableNo;
    d.roundWind = g.roundWind;
    d.dealer = g.dealerSeat;
    d.honba = g.honba;
    // Uses the first indicator, or 0 when the list is empty.
    d.doraIndicator = g.doraInd.empty() ? 0 : g.doraInd[0];
    d.uraIndicator = g.uraInd.empty() ? 0 : g.uraInd[0];
    d.firstDraw = g.firstDrawTile;
    for (int s = 0; s < kSeats; ++s) {
        d.players[s] = {idNumber(g.userIdOf[s]), g.userNameOf[s], g.ratePt[s], g.headNo[s]};
        d.scores[s] = g.score[s];
        d.hands[s] = g.hand[s];
    }
    return d;
}

Draw drawFromRecords(const Client& client) {
    const GameRecords& g = client.game;
    return {seatOf(g, g.gameEvent.userId), g.gameEvent.tile, g.wallDrawn};
}

Discard discardFromRecords(const Client& client) {
    const GameRecords& g = client.game;
    const int seat = seatOf(g, g.gameEvent.userId);
    // A seat below zero counts as not yet declared.
    const bool declared = seat >= 0 && g.inReach[seat];
    const int16_t flag = g.gameEvent.reachFlag;
    // The flag marks a new declaration only for a seat not already in reach. Flag 1 on a seat
    // whose inReach is false gives true; the same flag on a seat already in reach gives false.
    return {seat, g.gameEvent.tile, !declared && flag > 0, flag};
}

Call callFromRecords(const Client& client, int kind) {
    const GameRecords& g = client.game;
    return {seatOf(g, g.gameEvent.userId), kind, g.gameEvent.tile};
}

Kan kanFromRecords(const Client& client) {
    const GameRecords& g = client.game;
    const GameEvent& e = g.gameEvent;
    return {seatOf(g, e.userId), e.eventKind, e.tile, e.kanDraw, e.newDora, e.newUraDora};
}

Result resultFromRecords(const Client& client) {
    const GameRecords& g = client.game;
    Result r;
    r.kind = g.resultKind;
    r.seat = seatOf(g, g.gameEvent.userId);
    r.roundWind = g.roundWind;
    r.winnerWind = g.myWind;
    r.winTile = g.turn.tile;
    r.dora = indicators(g.doraInd);
    r.ura = indicators(g.uraInd);
    r.gameOver = g.gameOverFlag == 1;
    r.yakuList = g.yakuList;
    r.han = g.resultHan;
    r.fu = g.resultFu;
    r.rateChange = g.rateChange;
    r.ratePt = g.ratePt;
    r.scoreChange = g.scoreChange;
    r.score = g.score;
    return r;
}

GameEnd gameEndFromRecords(const Client& client) {
    const GameRecords& g = client.game;
    return {g.rateChange, g.ratePt, g.leaverSeat};
}

LogRecorder::LogRecorder(const Client& client, std::filesystem::path dir, Clock clock,
                         Notice notice)
    : client_(client), dir_(std::move(dir)), clock_(std::move(clock)), notice_(std::move(notice)) {}

// Clears the path so the next save picks a fresh file from the new stem. Resets failed_ so a new
// log can report its own failure.
void LogRecorder::begin(int16_t table) {
    const std::tm started = clock_();
    writer_.emplace(LogHeader{table, levelNameOf(client_.session, table), logStartText(started)});
    stem_ = logFileStem(started, table);
    path_.clear();
    table_ = table;
    failed_ = false;
}

void LogRecorder::add(const Event& event) {
    if (writer_) writer_->add(event);
}

void LogRecorder::save() {
    // Nothing is written before the first hand finishes.
    if (!writer_ || writer_->finishedHands() == 0) return;
    // The path is chosen once per log, so later saves overwrite the same file.
    if (path_.empty()) path_ = freeLogPath(dir_, stem_);
    const std::string failure = saveLogFile(path_, writer_->text());
    // Only the first failure since begin raises a notice, and a later success does not reset it.
    if (failure.empty() || failed_) return;
    failed_ = true;
    if (notice_) notice_("牌譜を保存できませんでした: " + failure);
}

void LogRecorder::onGameStart() {
    const Deal deal = dealFromRecords(client_);
    // A game goes on only from the hand before it, at the same table and scores.
    const bool sameGame = writer_ && !writer_->gameOver() && writer_->handOver() &&
                          table_ == deal.table &&
                          (writer_->finishedHands() == 0 || writer_->scores() == deal.scores);
    // A deal at another table, or after game over, starts a fresh log.
    if (!sameGame) begin(deal.table);
    add(deal);
}

void LogRecorder::onTableSnapshot() {
    // A snapshot always starts a new log at the selected table, keeping the reach sticks already
    // on it.
    begin(client_.session.selectedTable);
    writer_->setSticks(client_.game.reachSticks);
}

void LogRecorder::onDraw() {
    add(drawFromRecords(client_));
}

void LogRecorder::onDiscard() {
    add(discardFromRecords(client_));
}

void LogRecorder::onChi() {
    add(callFromRecords(client_, kMeldChi));
}

void LogRecorder::onPon() {
    add(callFromRecords(client_, kMeldPon));
}

void LogRecorder::onKan() {
    add(kanFromRecords(client_));
}

void LogRecorder::onRoundResult() {
    // Saving after each result keeps every finished hand on disk.
    add(resultFromRecords(client_));
    save();
}

void LogRecorder::onPointsNotice() {
    add(gameEndFromRecords(client_));
    save();
}

}  // namespace quillor::replay
