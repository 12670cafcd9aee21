#include "server/logs/game_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

namespace quillor::server {

namespace {

using Json = nlohmann::ordered_json;

const char* callName(engine::CallKind kind) {
    switch (kind) {
        case engine::CallKind::Chi:
            return "chi";
        case engine::CallKind::Pon:
            return "pon";
        case engine::CallKind::Kan:
            return "kan";
        case engine::CallKind::ConcealedKan:
            return "ankan";
        case engine::CallKind::AddedKan:
            return "kakan";
    }
    return "?";
}

bool isWin(int resultKind) {
    return resultKind == 0 || resultKind == 1;
}

}  // namespace

GameLog::GameLog(const std::string& path, Warn warn) : path_(path), warn_(std::move(warn)) {
    // Non-blocking, so that a pipe nobody reads can never hold up the game.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open game log " + path);
}

GameLog::~GameLog() {
    if (fd_ >= 0) ::close(fd_);
}

void GameLog::writeLine(std::string line) {
    if (brokenLine_) line.insert(line.begin(), '\n');
    line += '\n';
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : EIO;
        brokenLine_ = done > 0;
        if (!failed_ && warn_)
            warn_("game log " + path_ + ": write failed: " + std::strerror(error) +
                  "; lines are being lost");
        failed_ = true;
        return;
    }
    brokenLine_ = false;
}

void GameLog::dealt(const engine::DealtHand& d) {
    Json seats = Json::array();
    for (std::size_t s = 0; s < 4; ++s) {
        const engine::SeatPlayer& p = d.players[s];
        seats.push_back({{"seat", s},
                         {"user", p.userId},
                         {"name", p.nickname},
                         {"bot", p.bot},
                         {"score", d.scores[s]},
                         {"tiles", d.hands[s]}});
    }
    writeLine(Json{{"event", "deal"},
                   {"table", d.table},
                   {"hand", d.hand},
                   {"dealer", d.dealer},
                   {"round", d.roundWind},
                   {"honba", d.honba},
                   {"dora", d.doraIndicator},
                   {"seats", std::move(seats)}}
                  .dump(-1, ' ', false, Json::error_handler_t::replace));
}

void GameLog::drew(int16_t table, int seat, int tile) {
    writeLine(Json{{"event", "draw"}, {"table", table}, {"seat", seat}, {"tile", tile}}.dump());
}

void GameLog::discarded(int16_t table, int seat, int tile, bool riichi, int riverIndex) {
    writeLine(Json{{"event", "discard"},
                   {"table", table},
                   {"seat", seat},
                   {"tile", tile},
                   {"riichi", riichi},
                   {"index", riverIndex}}
                  .dump());
}

void GameLog::called(const engine::CallMade& c) {
    writeLine(Json{
        {"event", "call"},
        {"table", c.table},
        {"seat", c.seat},
        {"kind", callName(c.kind)},
        {"tiles", c.tiles},
        {"tile", c.tile},
        {"from",
         c.from}}.dump());
}

void GameLog::handOver(const engine::HandOutcome& o) {
    const bool win = isWin(o.resultKind);
    writeLine(Json{
        {"event", "result"},
        {"table", o.table},
        {"hand", o.hand},
        {"kind", o.resultKind},
        {"seat", o.seat},
        {"from", o.fromSeat},
        {"han", win ? o.win.resultHan : 0},
        {"fu", win ? o.win.resultFu : 0},
        {"label", win ? o.win.label : 0},
        {"yaku", win ? o.win.ownYakuList : std::vector<int>{}},
        {"changes", o.scoreChange},
        {"scores",
         o.score}}.dump());
}

void GameLog::gameOver(const engine::GameOutcome& g) {
    writeLine(Json{{"event", "end"},
                   {"table", g.table},
                   {"scores", g.finalScore},
                   {"places", g.place},
                   {"rateChange", g.rateChange},
                   {"leaver", g.leaverSeat}}
                  .dump());
}

}  // namespace quillor::server
