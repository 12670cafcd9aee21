#include "server/logs/table_logs.h"

#include <algorithm>

#include <utility>

#include "game/records.h"
#include "replay/log_files.h"

namespace quillor::server {

using namespace quillor::replay;

TableLogs::TableLogs(std::filesystem::path dir, LevelName levelName, Warn warn)
    : dir_(std::move(dir)), levelName_(std::move(levelName)), warn_(std::move(warn)) {}

void TableLogs::add(int16_t table, const Event& event) {
    if (auto it = games_.find(table); it != games_.end()) it->second.writer.add(event);
}

void TableLogs::save(int16_t table) {
    auto it = games_.find(table);
    if (it == games_.end()) return;
    Game& game = it->second;
    if (game.writer.finishedHands() == 0) return;
    if (game.path.empty()) game.path = freeLogPath(dir_, game.stem);
    const std::string failure = saveLogFile(game.path, game.writer.text());
    if (failure.empty() || game.failed) return;
    game.failed = true;
    if (warn_) warn_("game log not written: " + failure);
}

void TableLogs::dealt(const engine::DealtHand& d) {
    if (d.hand == 1 || !games_.contains(d.table)) {
        const std::tm started = localNow();
        LogHeader header{d.table, levelName_ ? levelName_(d.table) : "", logStartText(started)};
        games_.insert_or_assign(d.table,
                                Game{LogWriter(header), logFileStem(started, d.table), {}, false});
    }
    Deal deal;
    deal.table = d.table;
    deal.roundWind = d.roundWind;
    deal.dealer = d.dealer;
    deal.honba = d.honba;
    deal.doraIndicator = d.doraIndicator;
    deal.scores = d.scores;
    for (std::size_t s = 0; s < 4; ++s) {
        const engine::SeatPlayer& p = d.players[s];
        deal.players[s] = {p.userId, p.nickname, p.rating, p.head};
        for (std::size_t i = 0; i < 13 && i < d.hands[s].size(); ++i)
            deal.hands[s][i] = static_cast<int16_t>(d.hands[s][i]);
    }
    add(d.table, deal);
}

void TableLogs::drew(int16_t table, int seat, int tile) {
    add(table, Draw{seat, tile, 0});
}

void TableLogs::discarded(int16_t table, int seat, int tile, bool riichi, int riverIndex) {
    add(table, Discard{seat, tile, riichi, riverIndex + 1});
}

void TableLogs::called(const engine::CallMade& c) {
    switch (c.kind) {
        case engine::CallKind::Chi:
            add(c.table, Call{c.seat, kMeldChi, c.tiles.empty() ? c.tile : c.tiles.front()});
            break;
        case engine::CallKind::Pon:
            add(c.table, Call{c.seat, kMeldPon, c.tile});
            break;
        case engine::CallKind::ConcealedKan:
            add(c.table, Kan{c.seat, kMeldAnkan, c.tile, 0, 0, 0});
            break;
        case engine::CallKind::Kan:
            add(c.table, Kan{c.seat, kMeldMinkan, c.tile, 0, 0, 0});
            break;
        case engine::CallKind::AddedKan:
            add(c.table, Kan{c.seat, kMeldKakan, c.tile, 0, 0, 0});
            break;
    }
}

void TableLogs::handOver(const engine::HandOutcome& o) {
    Result r;
    r.kind = o.resultKind;
    r.seat = o.seat;
    r.roundWind = o.roundWind;
    r.winTile = o.winTile;
    r.dora.assign(o.doraInd.begin(), o.doraInd.end());
    r.ura.assign(o.uraInd.begin(), o.uraInd.end());
    r.gameOver = o.gameOver;
    if (o.resultKind == 0 || o.resultKind == 1) {
        r.yakuList.assign(o.win.ownYakuList.begin(), o.win.ownYakuList.end());
        r.han = o.win.resultHan;
        r.fu = o.win.resultFu;
        r.yakumanCount = std::max(1, o.win.yakumanCount);
    }
    r.scoreChange = o.scoreChange;
    r.score = o.score;
    add(o.table, r);
    save(o.table);
}

void TableLogs::gameOver(const engine::GameOutcome& g) {
    add(g.table, GameEnd{g.rateChange, g.newRating, g.leaverSeat});
    save(g.table);
}

std::filesystem::path TableLogs::fileOf(int16_t table) const {
    const auto it = games_.find(table);
    return it == games_.end() ? std::filesystem::path() : it->second.path;
}

}  // namespace quillor::server
