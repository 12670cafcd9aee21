#include "server/tables/host.h"

#include <algorithm>

#include "server/engine/rating.h"

namespace quillor::server {

namespace {

using engine::Millis;

constexpr auto kTick = std::chrono::milliseconds(100);
constexpr Millis kDemoPause{10000};
constexpr int32_t kBotIdBase = 2'000'000'000;
constexpr std::array<const char*, 8> kBotNames = {"東風くん", "南風さん", "西風くん", "北風さん",
                                                  "白さん",   "發くん",   "中さん",   "一萬くん"};

}  // namespace

EngineHost::EngineHost(boost::asio::io_context& io, Lobby& lobby, RecordKeeper& records,
                       Logger& log, EngineHostOptions options)
    : io_(io), lobby_(lobby), records_(records), log_(log), options_(options), timer_(io) {
    lobby_.attachEngine(this);
}

EngineHost::~EngineHost() {
    lobby_.attachEngine(nullptr);
}

Millis EngineHost::now() const {
    return std::chrono::duration_cast<Millis>(Clock::now().time_since_epoch());
}

void EngineHost::start() {
    for (int i = 0; i < options_.demoTables; ++i) {
        const auto number = static_cast<int16_t>(options_.firstTable + i);
        if (number < 1 || number > kTables) break;
        startGame(lobby_.table(number), {}, true);
    }
    schedule();
}

void EngineHost::stop() {
    stopped_ = true;
    timer_.cancel();
}

void EngineHost::schedule() {
    if (stopped_) return;
    timer_.expires_after(kTick);
    timer_.async_wait([this](boost::system::error_code ec) {
        if (ec || stopped_) return;
        poll(now());
        schedule();
    });
}

engine::TableGame* EngineHost::game(int16_t table) {
    auto it = games_.find(table);
    return it == games_.end() ? nullptr : it->second.game.get();
}

engine::SeatPlayer EngineHost::botPlayer(int index) const {
    engine::SeatPlayer p;
    p.userId = kBotIdBase + index;
    p.nickname = kBotNames[static_cast<std::size_t>(index) % kBotNames.size()];
    p.head = index % 25;
    p.rating = engine::kStartRating;
    p.bot = true;
    return p;
}

void EngineHost::startGame(Table& table, const std::vector<int32_t>& humans, bool demo) {
    std::array<engine::SeatPlayer, 4> players;
    std::size_t seat = 0;
    for (int32_t id : humans) {
        OnlineUser* u = lobby_.user(id);
        if (!u || seat == 4) continue;
        players[seat++] = {id, u->account.nickname, u->head, u->account.points, false};
        u->bookedTable = 0;
        u->seatedTable = table.number;
    }
    while (seat < 4)
        players[seat++] = botPlayer(nextBot_++);
    table.waiting.clear();
    table.players.clear();
    for (const auto& p : players)
        table.players.push_back(p.userId);
    waitingSince_.erase(table.number);
    lobby_.markTablesChanged();

    engine::EngineOptions eo;
    if (options_.seed) eo.seed = *options_.seed * 1000003u + gamesStarted_;
    eo.shantenCache = &cache_;
    eo.botDelayMin = options_.botDelayMin;
    eo.botDelayMax = options_.botDelayMax;
    eo.alwaysPaced = demo;
    eo.watchersMayChat = lobby_.config().watchersMayChat;
    eo.chankan = lobby_.config().chankan;
    const LevelConfig* level = lobby_.config().levelOf(table.number);
    eo.botStrength = options_.botStrength ? *options_.botStrength
                     : level              ? level->botStrength
                                          : botStrengthForRate(0);
    eo.rules = lobby_.config().rules;
    eo.walls = options_.walls;
    ++gamesStarted_;
    Running& r = games_[table.number];
    // Watchers of a demo table stay for the next game.
    std::vector<int32_t> watchers;
    if (r.game) watchers = r.game->watchers();
    engine::TableSink& sink = *this;
    r.game.reset();
    r.programs = {};
    r.game = std::make_unique<engine::TableGame>(table.number, sink, eo);
    r.demo = demo;
    r.restartAt.reset();
    for (int32_t w : watchers)
        r.game->addWatcher(w);
    log_.info("table ", table.number, ": game starts with ", humans.size(), " player(s)");
    std::string command = options_.mjaiBot;
    if (command.empty() && level) command = level->mjaiBot;
    if (!command.empty()) startPrograms(r, table.number, players, command);
    r.game->startGame(players, now());
}

void EngineHost::startPrograms(Running& r, int16_t table,
                               const std::array<engine::SeatPlayer, 4>& players,
                               const std::string& command) {
    std::array<std::string, 4> names;
    for (std::size_t s = 0; s < 4; ++s)
        names[s] = players[s].nickname;
    engine::TableGame* game = r.game.get();
    std::string seats;  // those a program plays
    auto replaced = [this, table](int s, const std::string& reason) {
        log_.warn("table ", table, " seat ", s,
                  ": mjai program replaced by the built-in bot: ", reason);
    };
    for (int s = 0; s < 4; ++s) {
        if (!players[static_cast<std::size_t>(s)].bot) continue;
        MjaiSeat::Hooks hooks;
        hooks.answer = [this, game, s](const engine::bots::SeatAction& a) {
            game->answerFrom(s, a, now());
        };
        hooks.moreTime = [this, game, s](std::chrono::milliseconds least) {
            game->moreTimeFor(s, least, now());
        };
        hooks.failed = [this, game, s, replaced](const std::string& reason, bool tableKnows) {
            replaced(s, reason);
            if (!tableKnows) game->releaseOutsideSeat(s, now());
        };
        hooks.errorLine = [this, table, s](const std::string& text) {
            log_.debug("table ", table, " seat ", s, ": mjai program: ", text);
        };
        auto seat = std::make_unique<MjaiSeat>(s, names, command, std::move(hooks));
        std::string reason;
        if (!seat->start(io_, options_.programFolder, reason)) {
            replaced(s, reason);
            continue;
        }
        game->setOutsideSeat(s, seat.get());
        r.programs[static_cast<std::size_t>(s)] = std::move(seat);
        seats += (seats.empty() ? "" : ", ") + std::to_string(s);
    }
    if (!seats.empty())
        log_.info("table ", table, ": mjai program \"", command, "\" plays seat(s) ", seats);
}

template <typename Tell>
void EngineHost::tellPrograms(int16_t table, Tell tell) {
    auto it = games_.find(table);
    if (it == games_.end()) return;
    for (auto& program : it->second.programs)
        if (program) tell(*program);
}

void EngineHost::onTableFull(Table& table) {
    std::vector<int32_t> humans = table.waiting;
    startGame(table, humans, false);
}

void EngineHost::poll(Millis at) {
    fillWaitingTables(at);
    for (auto& [number, r] : games_) {
        if (r.restartAt && *r.restartAt <= at) {
            startGame(lobby_.table(number), {}, true);
            continue;
        }
        if (auto wake = r.game->nextWake(); wake && *wake <= at) r.game->advance(at);
    }
}

void EngineHost::fillWaitingTables(Millis at) {
    if (options_.botsAfter <= 0) return;
    for (int16_t n = 1; n <= kTables; ++n) {
        Table& t = lobby_.table(n);
        if (t.running() || t.waiting.empty()) {
            waitingSince_.erase(n);
            continue;
        }
        auto [it, added] = waitingSince_.try_emplace(n, at);
        if (!added && at - it->second >= Millis{options_.botsAfter * 1000}) {
            std::vector<int32_t> humans = t.waiting;
            startGame(t, humans, false);
        }
    }
}

void EngineHost::onGameRequest(OnlineUser& user, uint8_t type, quillor::MessageReader& payload) {
    const int16_t number = user.seatedTable ? user.seatedTable : user.watchingTable;
    engine::GameRequest request;
    try {
        request = engine::readGameRequest(type, user.account.userId, payload);
    } catch (const quillor::DecodeFault&) {
        log_.debug("user ", user.account.userId, ": short game request of type ", int{type});
        return;
    }
    if (type == kLeaveTableRequest || type == kLeaveTableTimeoutRequest) {
        leaveTable(user);
        return;
    }
    engine::TableGame* g = number ? game(number) : nullptr;
    if (!g || user.watchingTable) {
        log_.debug("user ", user.account.userId, ": game request of type ", int{type},
                   " without a seat; ignored");
        return;
    }
    g->handle(request, now());
}

void EngineHost::leaveTable(OnlineUser& user) {
    if (user.watchingTable) return onStopWatch(user, lobby_.table(user.watchingTable));
    if (!user.seatedTable) return;
    engine::TableGame* g = game(user.seatedTable);
    // Leaving while the game runs ends it for everybody.
    if (g && g->running()) g->leaveGame(user.account.userId, now());
    user.seatedTable = 0;
}

void EngineHost::onWatch(OnlineUser& user, Table& table) {
    engine::TableGame* g = game(table.number);
    if (!g || !g->running()) {
        lobby_.sendSystemLine(user, "この卓ではゲームが行われていません。");
        return;
    }
    user.watchingTable = table.number;
    if (std::find(table.watchers.begin(), table.watchers.end(), user.account.userId) ==
        table.watchers.end())
        table.watchers.push_back(user.account.userId);
    g->addWatcher(user.account.userId);
}

void EngineHost::onStopWatch(OnlineUser& user, Table& table) {
    std::erase(table.watchers, user.account.userId);
    if (auto* g = game(table.number)) g->removeWatcher(user.account.userId);
    user.watchingTable = 0;
}

void EngineHost::onUserGone(OnlineUser& user) {
    if (user.watchingTable) {
        if (auto* g = game(user.watchingTable)) g->removeWatcher(user.account.userId);
        return;
    }
    if (!user.seatedTable) return;
    if (auto* g = game(user.seatedTable); g && g->running()) {
        log_.info("table ", user.seatedTable, ": user ", user.account.userId,
                  " is gone; a bot plays the seat");
        g->seatToBot(user.account.userId, now());
    }
}

void EngineHost::onLogin(OnlineUser& user) {
    for (auto& [number, r] : games_) {
        if (r.demo || !r.game->seatReturns(user.account.userId)) continue;
        user.seatedTable = number;
        log_.info("table ", number, ": user ", user.account.userId, " is back at the seat");
        return;
    }
}

void EngineHost::deliver(int32_t userId, bool bot, const engine::Frame& frame) {
    if (bot) return;
    if (OnlineUser* u = lobby_.user(userId); u && u->link) u->link->send(frame);
}

void EngineHost::dealt(const engine::DealtHand& deal) {
    tellPrograms(deal.table, [&](MjaiSeat& p) { p.dealt(deal); });
    for (engine::TableSink* log : options_.playLogs)
        log->dealt(deal);
}

void EngineHost::drew(int16_t table, int seat, int tile) {
    tellPrograms(table, [&](MjaiSeat& p) { p.drew(seat, tile); });
    for (engine::TableSink* log : options_.playLogs)
        log->drew(table, seat, tile);
}

void EngineHost::discarded(int16_t table, int seat, int tile, bool riichi, int riverIndex) {
    tellPrograms(table, [&](MjaiSeat& p) { p.discarded(seat, tile, riichi); });
    for (engine::TableSink* log : options_.playLogs)
        log->discarded(table, seat, tile, riichi, riverIndex);
}

void EngineHost::called(const engine::CallMade& call) {
    tellPrograms(call.table, [&](MjaiSeat& p) { p.called(call); });
    for (engine::TableSink* log : options_.playLogs)
        log->called(call);
}

void EngineHost::handOver(const engine::HandOutcome& outcome) {
    tellPrograms(outcome.table, [&](MjaiSeat& p) { p.handOver(outcome); });
    for (engine::TableSink* log : options_.playLogs)
        log->handOver(outcome);
}

void EngineHost::debug(const std::string& text) {
    log_.debug(text);
}

void EngineHost::recordGame(const engine::GameOutcome& g, int seat) {
    const auto s = static_cast<std::size_t>(seat);
    GameResult result;
    result.userId = g.players[s].userId;
    result.pointsChange = g.rateChange[s];
    result.addGame = [st = g.stats[s], place = g.place[s], finalScore = g.finalScore[s],
                      abandoned = g.leaverSeat == seat || g.players[s].away()](PlayRecord& r) {
        ++r.played;
        ++r.places[static_cast<std::size_t>(std::clamp(place, 1, 4) - 1)];
        r.hands += st.hands;
        r.ronWins += st.ronWins;
        r.tsumoWins += st.tsumoWins;
        r.drawnHands += st.drawnHands;
        r.chombo += st.chombo;
        r.dealIns += st.dealIns;
        r.riichi += st.riichi;
        r.handsWithCalls += st.handsWithCalls;
        r.yakumanWins += st.yakumanWins;
        for (std::size_t i = 0; i < r.yakumanByNumber.size(); ++i)
            r.yakumanByNumber[i] += st.yakumanByNumber[i];
        r.tsumoAfterRiichi += st.tsumoAfterRiichi;
        r.ronAfterRiichi += st.ronAfterRiichi;
        r.totalScore += finalScore;
        if (abandoned) ++r.abandoned;
        // Streaks count won hands in a row, across games.
        const int64_t carried = st.wonEveryHand ? r.currentStreak + st.hands : st.trailingWins;
        r.bestStreak = std::max({r.bestStreak, static_cast<int64_t>(st.bestRun),
                                 r.currentStreak + st.leadingWins, carried});
        r.currentStreak = carried;
    };
    records_.add(std::move(result));
    if (OnlineUser* u = lobby_.user(g.players[s].userId)) u->account.points = g.newRating[s];
}

void EngineHost::gameOver(const engine::GameOutcome& g) {
    tellPrograms(g.table, [&](MjaiSeat& p) { p.gameOver(g); });
    for (engine::TableSink* log : options_.playLogs)
        log->gameOver(g);
    auto it = games_.find(g.table);
    const bool demo = it != games_.end() && it->second.demo;
    for (int s = 0; s < 4; ++s) {
        const engine::SeatPlayer& p = g.players[static_cast<std::size_t>(s)];
        if ((!p.bot || p.replaced) && !demo) recordGame(g, s);
    }
    log_.info("table ", g.table, ": game over");
    Table& t = lobby_.table(g.table);
    t.players.clear();
    lobby_.markTablesChanged();
    if (demo) {
        it->second.restartAt = now() + kDemoPause;
        // Keep the table shown as running until the next game starts.
        for (const auto& p : g.players)
            t.players.push_back(p.userId);
    }
}

}  // namespace quillor::server
