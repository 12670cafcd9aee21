/*
 * Plays duplicate leagues between two entrants and prints the table of results. For each wall set,
 * four games share one wall seed, and the first entrant's brain sits in a different seat in each
 * game while the other entrant fills the other three seats. An Outcome sink per game keeps the
 * final GameOutcome, the points each seat won or paid in each hand, and the count of refused
 * answers. Tally adds up the first entrant's seat and the other three seats separately over the
 * four games. Figures turns each tally into one sample per wall set, and each Figure reports its
 * mean with a 95% interval. One ShantenCache is shared by every game and every brain of the run.
 */
#include "league.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "server/engine/bots/brains.h"
#include "server/engine/bots/strong_brain.h"
#include "server/engine/table_game.h"

namespace quillor::engine::league {
namespace {

struct Outcome : TableSink {
    std::optional<GameOutcome> game;
    int refused = 0;  // answers of a bot the table did not allow
    // Points each seat won with its wins and paid for its deal-ins, honba and sticks included.
    std::array<double, 4> won{}, paid{};
    void deliver(int32_t, bool, const Frame&) override {}
    void gameOver(const GameOutcome& g) override { game = g; }
    void handOver(const HandOutcome& h) override {
        // Only hands whose resultKind is 0 or 1 feed the won and paid totals; every other kind is
        // ignored here.
        if (h.resultKind != 0 && h.resultKind != 1) return;
        const auto w = static_cast<std::size_t>(h.seat);
        // The gain is measured against the scores at the start of the hand, so honba and sticks
        // are included: starting at 25000 and ending at 33300 adds 8300.
        won[w] += h.score[w] - h.context.score[w];
        // A negative fromSeat charges no seat, so paid grows only when a single payer is named.
        if (h.fromSeat >= 0) {
            const auto f = static_cast<std::size_t>(h.fromSeat);
            paid[f] += h.context.score[f] - h.score[f];
        }
    }
    void debug(const std::string& text) override {
        // Refusals are recognised only by the "not allowed" text in a debug message.
        if (text.find("not allowed") != std::string::npos) ++refused;
    }
};

// An entrant with changed knobs gets a StrongBrain built from its style, and its strength and the
// seed are not used. Otherwise makeBrain builds a brain from the strength, the shared cache and
// the per-seat seed.
std::unique_ptr<bots::SeatBrain> brainFor(const Entrant& e, ShantenCache* cache, uint64_t seed) {
    if (e.style) return std::make_unique<bots::StrongBrain>(*e.style, cache);
    bots::BrainSettings settings;
    settings.strength = e.strength;
    settings.cache = cache;
    settings.seed = seed;
    return bots::makeBrain(settings);
}

// One figure per wall set, summed over the seats an entrant played in it.
struct Tally {
    double rank = 0, points = 0, won = 0, paid = 0;
    int seats = 0;
    int hands = 0, wins = 0, dealIns = 0, riichi = 0, calls = 0;

    // This needs o.game to be set; runLeague calls it only after checking that gameOver arrived.
    void add(const Outcome& o, int s) {
        const GameOutcome& g = *o.game;
        const auto i = static_cast<std::size_t>(s);
        won += o.won[i];
        paid += o.paid[i];
        // The place and the final score are summed here and divided by seats in Figures::add to
        // give a mean per seat.
        rank += g.place[i];
        points += g.finalScore[i];
        ++seats;
        const SeatStats& st = g.stats[i];
        hands += st.hands;
        wins += st.ronWins + st.tsumoWins;
        dealIns += st.dealIns;
        riichi += st.riichi;
        calls += st.handsWithCalls;
    }
};

// Mean and 95% interval of one figure over the wall sets.
struct Figure {
    std::vector<double> samples;
    double mean() const {
        double sum = 0;
        for (double x : samples)
            sum += x;
        // An empty figure reports 0 rather than dividing by zero.
        return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
    }
    double interval() const {
        const double n = static_cast<double>(samples.size());
        if (n < 2) return 0;
        const double m = mean();
        double ss = 0;
        for (double x : samples)
            ss += (x - m) * (x - m);
        // The half-width is 1.96 standard errors. For samples 1, 2 and 3 the mean is 2 and ss is
        // 2, so the variance is 1 and the result is 1.96·√(1/3) ≈ 1.13. Fewer than two samples
        // give 0.
        return 1.96 * std::sqrt(ss / (n - 1) / n);
    }
};

struct Figures {
    Figure rank, points, win, dealIn, riichi, call, winValue, dealInValue;
    void add(const Tally& t) {
        // Clamping to one hand keeps the percentages at 0 rather than dividing by zero when a
        // tally has no hands.
        const double hands = std::max(t.hands, 1);
        // The mean value per win and per deal-in gets a sample only when there were any, so these
        // figures can have fewer samples than there are wall sets.
        if (t.wins > 0) winValue.samples.push_back(t.won / t.wins);
        if (t.dealIns > 0) dealInValue.samples.push_back(t.paid / t.dealIns);
        rank.samples.push_back(t.rank / t.seats);
        points.samples.push_back(t.points / t.seats);
        win.samples.push_back(100.0 * t.wins / hands);
        dealIn.samples.push_back(100.0 * t.dealIns / hands);
        riichi.samples.push_back(100.0 * t.riichi / hands);
        call.samples.push_back(100.0 * t.calls / hands);
    }
};

// The output looks like "2.412 ± 0.083" for three decimals, with the unit after both numbers.
std::string cell(const Figure& f, int decimals, const char* unit = "") {
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << f.mean() << unit << " ± " << f.interval()
      << unit;
    return s.str();
}

}  // namespace

// The whole text becomes the name, and only the part before '@' picks the strength. For
// "3@danger=1.2:chi=0" the base is "3", and each ':'-separated knob starts from styleFor(3).
std::optional<Entrant> parseEntrant(const std::string& text, std::string& error) {
    Entrant e;
    e.name = text;
    const std::size_t at = text.find('@');
    const std::string base = text.substr(0, at);
    if (base == "v0") {
        e.strength = 0;
    } else if (base == "1" || base == "2" || base == "3") {
        e.strength = base[0] - '0';
    } else {
        error = "unknown bot '" + base + "' (v0, 1, 2 or 3)";
        return std::nullopt;
    }
    // Without '@' no style is set, so brainFor falls back to makeBrain.
    if (at == std::string::npos) return e;
    if (e.strength < 2) {
        error = "only strengths 2 and 3 have knobs";
        return std::nullopt;
    }
    bots::Style style = bots::styleFor(e.strength);
    std::istringstream knobs(text.substr(at + 1));
    std::string knob;
    while (std::getline(knobs, knob, ':')) {
        const std::size_t eq = knob.find('=');
        char* end = nullptr;
        // The value counts only if strtod reaches the end of the knob, so "danger=1.2x" is
        // rejected. An unknown name makes style.set fail.
        const double value = eq == std::string::npos ? 0 : std::strtod(knob.c_str() + eq + 1, &end);
        if (eq == std::string::npos || !end || *end != '\0' ||
            !style.set(knob.substr(0, eq), value)) {
            error = "bad knob '" + knob + "'";
            return std::nullopt;
        }
    }
    e.style = style;
    return e;
}

void runLeague(const LeagueOptions& options, std::ostream& out) {
    // The number of games is rounded up to whole wall sets: 10 games give 13/4 = 3 sets, or 12
    // games. Zero or negative counts still play one set.
    const int sets = std::max(1, (options.games + 3) / 4);
    ShantenCache cache;
    Figures first, others;
    int refused = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int w = 0; w < sets; ++w) {
        Tally a, b;
        // All four rotations of a set share this seed, so every seat order deals the same walls.
        // With seed 1 and w 2 the seed is 1000005.
        const uint64_t wallSeed = options.seed * 1000003u + static_cast<uint64_t>(w);
        for (int seat = 0; seat < 4; ++seat) {
            Outcome sink;
            EngineOptions eo;
            eo.seed = wallSeed;
            eo.shantenCache = &cache;
            TableGame game(1, sink, eo);
            std::array<SeatPlayer, 4> players;
            for (int s = 0; s < 4; ++s) {
                players[static_cast<std::size_t>(s)] = {s + 1, "bot", 0, 1500, true};
                const Entrant& e = s == seat ? options.first : options.others;
                // Each seat's brain gets its own seed, wallSeed·8 plus the seat, so the brains'
                // randomness follows the wall set and the seat.
                game.setBrain(s, brainFor(e, &cache, wallSeed * 8 + static_cast<uint64_t>(s)));
            }
            Millis now{0};
            game.startGame(players, now);
            // Time jumps straight to each next wake, so the game runs as fast as it can be
            // computed; it stops when the game ends or nothing more is scheduled.
            while (game.running()) {
                const auto wake = game.nextWake();
                if (!wake) break;
                now = std::max(now, *wake);
                game.advance(now);
            }
            refused += sink.refused;
            // A game that never reported gameOver adds nothing to the figures, but its refusals
            // still count.
            if (!sink.game) continue;
            for (int s = 0; s < 4; ++s)
                (s == seat ? a : b).add(sink, s);
        }
        first.add(a);
        others.add(b);
        // The samples stream pairs the rank and points per wall set, for comparing two runs set by
        // set.
        if (options.samples)
            *options.samples << a.rank / a.seats << ' ' << a.points / a.seats << '\n';
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string& fa = options.first.name;
    const std::string& fb = options.others.name;
    out << "league: " << fa << " against three " << fb << ", " << sets * 4 << " games (" << sets
        << " wall sets, seed " << options.seed << "), 95% intervals\n";
    auto row = [&](const char* name, const Figure& x, const Figure& y, int decimals,
                   const char* unit) {
        out << std::left << std::setw(10) << name << std::setw(24) << cell(x, decimals, unit)
            << cell(y, decimals, unit) << "\n";
    };
    out << std::left << std::setw(10) << "" << std::setw(24) << fa << fb << " (each)\n";
    row("rank", first.rank, others.rank, 3, "");
    row("points", first.points, others.points, 0, "");
    row("win", first.win, others.win, 1, "%");
    row("deal-in", first.dealIn, others.dealIn, 1, "%");
    row("riichi", first.riichi, others.riichi, 1, "%");
    row("call", first.call, others.call, 1, "%");
    row("win pts", first.winValue, others.winValue, 0, "");
    row("deal pts", first.dealInValue, others.dealInValue, 0, "");
    // The rate counts every game played, including any that were skipped for lacking an outcome.
    out << "refused answers: " << refused << "; " << std::fixed << std::setprecision(1)
        << sets * 4 / seconds << " games/s\n";
}

}  // namespace quillor::engine::league
