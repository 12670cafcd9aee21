/*
 * Collects a game's events into per-seat columns and builds one log entry for each hand when its
 * result arrives. A Deal opens a hand. Draws, discards, calls and kans fill the columns only while
 * a hand is open. A Result closes the hand, or, right after a won hand, adds a further winner to
 * that hand's entry. text() wraps the finished hands, the players and the standings into one JSON
 * object.
 */
#include "replay/log_writer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "hand/yaku.h"
#include "replay/log_tiles.h"
#include "replay/log_yaku.h"

namespace quillor::replay {
namespace {

using Json = nlohmann::ordered_json;

// Written in place of the tile number when a seat discards the tile it has just drawn.
constexpr int kTsumogiri = 60;

std::string two(int tile) {
    return std::to_string(toLogTile(tile));
}

std::string repeat(int tile, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += two(tile);
    return text;
}

bool isWin(int kind) {
    return kind == 0 || kind == 1;
}

bool isChombo(int kind) {
    return kind == 2 || kind == 5 || kind == 6;
}

const char* drawnHandName(int kind) {
    switch (kind) {
        case 4:
        case 9:
            return "四槓散了";
        case 7:
            return "四家立直";
        case 8:
            return "四風連打";
        default:
            return "流局";
    }
}

// One seat's columns for the hand under way. takes holds drawn tile numbers and call strings, and
// discards holds numbers, riichi strings and kan strings. pons keeps the text of each pon for a
// later added kan, and takesAtAddedKan marks where the replacement draw of a robbed kan starts.
struct SeatLog {
    Json dealt = Json::array();
    Json takes = Json::array();
    Json discards = Json::array();
    int drawn = 0;  // the tile just drawn; 0 when the turn began with a call
    bool riichi = false;
    bool riichiPaid = false;  // counted in the deltas already
    std::vector<std::pair<int, std::string>> pons;
    std::optional<std::size_t> takesAtAddedKan;
};

// The tile other players may take: the last discard, or the tile of an added kan.
struct Offer {
    int seat = -1;
    int tile = 0;
    bool riichi = false;
    bool addedKan = false;
};

}  // namespace

struct LogWriter::State {
    LogHeader header;
    std::array<LogPlayer, 4> players;
    bool havePlayers = false;
    Json hands = Json::array();
    std::array<int32_t, 4> scores{};
    int sticks = 0;  // on the table at the next deal
    // Riichi discards seen while no hand was open; they are added to the sticks if that hand ends
    // without a win.
    int riichiUnseenHand = 0;
    std::optional<GameEnd> end;

    bool handOpen = false;  // a deal has come and its result has not
    // Lets a Result that follows a won hand be read as another winner on the same discard.
    bool lastHandWon = false;
    int dealer = 0;
    int honba = 0;
    int handSticks = 0;
    std::array<int32_t, 4> startScores{};
    std::array<SeatLog, 4> seats;
    Offer last;

    void deal(const Deal& d);
    void draw(int seat, int tile);
    void discard(const Discard& d);
    void call(const Call& c);
    void kan(const Kan& k);
    void result(const Result& r);
    Json resultItems(const Result& r, const Json& deltas) const;
};

void LogWriter::State::deal(const Deal& d) {
    if (!havePlayers) {
        players = d.players;
        havePlayers = true;
    }
    handOpen = true;
    lastHandWon = false;
    dealer = d.dealer;
    honba = d.honba;
    handSticks = sticks;
    startScores = d.scores;
    scores = d.scores;
    last = {};
    for (int s = 0; s < 4; ++s) {
        SeatLog& seat = seats[static_cast<std::size_t>(s)];
        seat = SeatLog{};
        for (int16_t t : d.hands[static_cast<std::size_t>(s)])
            seat.dealt.push_back(toLogTile(t));
    }
    // A nonzero firstDraw is the dealer's first tile, recorded as a draw.
    if (d.firstDraw != 0) draw(d.dealer, d.firstDraw);
}

void LogWriter::State::draw(int seat, int tile) {
    SeatLog& s = seats[static_cast<std::size_t>(seat)];
    s.takes.push_back(toLogTile(tile));
    s.drawn = tile;
}

void LogWriter::State::discard(const Discard& d) {
    SeatLog& s = seats[static_cast<std::size_t>(d.seat)];
    // Tiles are compared by code only. After a call, drawn is 0, so the discard that follows is
    // always written by its number.
    const bool fromDraw = s.drawn != 0 && s.drawn == d.tile;
    const int number = fromDraw ? kTsumogiri : toLogTile(d.tile);
    // A riichi discard is written as a string: code 5 when it was not just drawn gives "r15", and
    // the drawn tile gives "r60".
    if (d.riichi) {
        s.discards.push_back("r" + std::to_string(number));
        s.riichi = true;
    } else {
        s.discards.push_back(number);
    }
    s.drawn = 0;
    last = {d.seat, d.tile, d.riichi, false};
}

void LogWriter::State::call(const Call& c) {
    // Nothing is on offer, or the offer is an added kan, which result() handles instead.
    if (last.seat < 0 || last.addedKan) return;
    SeatLog& s = seats[static_cast<std::size_t>(c.seat)];
    const int taken = last.tile;
    std::string text;
    // Kind 1 is a chi: the taken tile comes first, then the other two tiles of the run. Taking
    // code 3 into the run that starts at 2 gives "c131214".
    if (c.kind == 1) {
        text = "c" + two(taken);
        for (int t = c.tile; t < c.tile + 3; ++t)
            if (t != taken) text += two(t);
    } else {
        // The place of the taken copy marks its source: "p151515" from the previous seat,
        // "15p1515" from the seat opposite, "1515p15" from the next seat.
        const int from = (last.seat - c.seat + 4) % 4;  // 3 the previous seat, 2 opposite, 1 next
        const int before = from == 3 ? 0 : from == 2 ? 1 : 2;
        text = repeat(taken, before) + "p" + repeat(taken, 3 - before);
        s.pons.emplace_back(taken, text);
    }
    s.takes.push_back(text);
    s.drawn = 0;
    // Cleared so that the same discard cannot be called twice.
    last = {};
}

void LogWriter::State::kan(const Kan& k) {
    SeatLog& s = seats[static_cast<std::size_t>(k.seat)];
    if (k.kind == 3) {
        // Kind 3, a concealed kan, goes into the discards: code 5 gives "151515a15".
        s.discards.push_back(repeat(k.tile, 3) + "a" + two(k.tile));
    } else if (k.kind == 4) {
        if (last.seat < 0) return;
        const int from = (last.seat - k.seat + 4) % 4;
        // From the next seat the taken copy goes last, as in "151515m15", and the discard column
        // for that turn gets a 0.
        const int before = from == 3 ? 0 : from == 2 ? 1 : 3;
        s.takes.push_back(repeat(k.tile, before) + "m" + repeat(k.tile, 4 - before));
        s.discards.push_back(0);
    } else {
        // Any other kind is an added kan. The pon's text has its p turned to k and the fourth tile
        // appended, so "15p1515" becomes "15k151515" in the discards. With no pon on record, the
        // pon is written as coming from the previous seat.
        const auto pon = std::find_if(s.pons.begin(), s.pons.end(),
                                      [&](const auto& p) { return p.first == k.tile; });
        std::string text = pon == s.pons.end() ? "p" + repeat(k.tile, 3) : pon->second;
        text[text.find('p')] = 'k';
        s.discards.push_back(text + two(k.tile));
        s.takesAtAddedKan = s.takes.size();
    }
    s.drawn = 0;
    // Only kind 5 leaves an offer. It is marked as an added kan, so a ron on it reads as a robbed
    // kan.
    last = k.kind == 5 ? Offer{k.seat, k.tile, false, true} : Offer{};
    if (k.replacement != 0) draw(k.seat, k.replacement);
}

Json LogWriter::State::resultItems(const Result& r, const Json& deltas) const {
    if (isWin(r.kind)) {
        const bool tsumo = r.kind == 1;
        const int from = tsumo ? r.seat : last.seat;
        // The detail holds the winner, the seat it won from (itself on tsumo, otherwise the last
        // discarder or kan declarer), the winner again, the value line, and then the yaku items.
        Json detail = {r.seat, from, r.seat,
                       valueText(r.han, r.fu, r.seat == dealer, tsumo, r.yakumanCount)};
        for (std::string& item : yakuItems(r.yakuList, r.han))
            detail.push_back(std::move(item));
        return Json::array({"和了", deltas, detail});
    }
    if (isChombo(r.kind)) return Json::array({"流局", deltas, "チョンボ"});
    return Json::array({drawnHandName(r.kind), deltas});
}

void LogWriter::State::result(const Result& r) {
    const bool win = isWin(r.kind);
    // Example: with 1 stick on the table and two riichi seen in a partly seen hand that ends
    // drawn, the sticks become 3; a win sets them to 0.
    if (!handOpen && !lastHandWon) {
        // The result of a hand seen only in part: only the sticks it leaves matter.
        sticks = win ? 0 : sticks + riichiUnseenHand;
        riichiUnseenHand = 0;
        scores = r.score;
        return;
    }
    // A Result that follows a won hand counts only as another winner; a non-win result there is
    // dropped.
    const bool second = !handOpen;  // another winner on the same discard
    if (second && !win) return;

    // A robbed kan gets no replacement tile.
    if (win && r.kind == 0 && last.addedKan) {
        SeatLog& s = seats[static_cast<std::size_t>(last.seat)];
        if (s.takesAtAddedKan && s.takes.size() > *s.takesAtAddedKan)
            s.takes.erase(s.takes.size() - 1);
    }
    Json deltas = Json::array();
    int accepted = 0;
    for (int i = 0; i < 4; ++i) {
        SeatLog& s = seats[static_cast<std::size_t>(i)];
        // A ron on the riichi discard itself: that seat's stick is not counted.
        const bool wonOnDeclaration =
            r.kind == 0 && last.seat == i && last.riichi && !last.addedKan;
        int paid = 0;
        // Each riichi is counted only once. Its 1000 is added back so the delta leaves the stick
        // out: 24000 - 25000 + 1000 = 0 for a riichi seat that paid nothing else.
        if (s.riichi && !s.riichiPaid && !wonOnDeclaration) {
            paid = 1000;
            ++accepted;
        }
        s.riichiPaid = s.riichiPaid || s.riichi;
        deltas.push_back(r.score[static_cast<std::size_t>(i)] -
                         scores[static_cast<std::size_t>(i)] + paid);
    }
    scores = r.score;

    Json ura = Json::array();
    if (win && seats[static_cast<std::size_t>(r.seat)].riichi)
        for (int16_t t : r.ura)
            if (t != 0) ura.push_back(toLogTile(t));
    // Another winner: its deltas and detail are appended to the hand's result entry, which sits at
    // index 16, after the four header entries and the twelve seat columns.
    if (second) {
        Json& hand = hands.back();
        if (hand[3].empty()) hand[3] = ura;
        const Json items = resultItems(r, deltas);
        hand[16].push_back(items[1]);
        hand[16].push_back(items[2]);
        return;
    }

    Json dora = Json::array();
    for (int16_t t : r.dora)
        if (t != 0) dora.push_back(toLogTile(t));
    Json hand = Json::array();
    hand.push_back({r.roundWind * 4 + dealer, honba, handSticks});
    hand.push_back(startScores);
    hand.push_back(dora);
    hand.push_back(ura);
    for (const SeatLog& s : seats) {
        hand.push_back(s.dealt);
        hand.push_back(s.takes);
        hand.push_back(s.discards);
    }
    hand.push_back(resultItems(r, deltas));
    hands.push_back(std::move(hand));

    // A win takes the sticks. Otherwise the sticks of the deal plus the riichi newly counted stay
    // for the next deal.
    sticks = win ? 0 : handSticks + accepted;
    handOpen = false;
    lastHandWon = win;
}

LogWriter::LogWriter(LogHeader header) : state_(std::make_unique<State>()) {
    state_->header = std::move(header);
    state_->scores.fill(25000);
}

LogWriter::~LogWriter() = default;
LogWriter::LogWriter(LogWriter&&) noexcept = default;
LogWriter& LogWriter::operator=(LogWriter&&) noexcept = default;

void LogWriter::setSticks(int sticks) {
    state_->sticks = sticks;
}

// Deal, Result and GameEnd are handled whether or not a hand is open; all other events only inside
// an open hand.
void LogWriter::add(const Event& event) {
    State& s = *state_;
    if (const auto* d = std::get_if<Deal>(&event)) {
        s.deal(*d);
        return;
    }
    if (const auto* r = std::get_if<Result>(&event)) {
        s.result(*r);
        return;
    }
    if (const auto* e = std::get_if<GameEnd>(&event)) {
        s.end = *e;
        s.handOpen = false;
        return;
    }
    if (!s.handOpen) {
        // Play of a hand whose deal this log never saw.
        if (const auto* d = std::get_if<Discard>(&event); d && d->riichi) ++s.riichiUnseenHand;
        return;
    }
    if (const auto* d = std::get_if<Draw>(&event))
        s.draw(d->seat, d->tile);
    else if (const auto* d = std::get_if<Discard>(&event))
        s.discard(*d);
    else if (const auto* c = std::get_if<Call>(&event))
        s.call(*c);
    else if (const auto* k = std::get_if<Kan>(&event))
        s.kan(*k);
}

int LogWriter::finishedHands() const {
    return static_cast<int>(state_->hands.size());
}

bool LogWriter::gameOver() const {
    return state_->end.has_value();
}

bool LogWriter::handOver() const {
    return !state_->handOpen;
}

const std::array<int32_t, 4>& LogWriter::scores() const {
    return state_->scores;
}

std::string logTitle(const LogHeader& header) {
    std::string title = "Quillor " + std::to_string(header.table);
    if (!header.levelName.empty()) title += " " + header.levelName;
    return title;
}

std::string LogWriter::text() const {
    const State& s = *state_;
    Json names = Json::array(), ids = Json::array(), ratings = Json::array(), heads = Json::array();
    for (const LogPlayer& p : s.players) {
        names.push_back(p.name);
        ids.push_back(p.userId);
        ratings.push_back(p.rating);
        heads.push_back(p.head);
    }
    Json extra = {
        {"table", s.header.table}, {"userIds", ids}, {"ratings", ratings}, {"heads", heads}};
    if (s.end) {
        Json ranks = Json::array();
        // Rank is one plus the number of seats with more points, with ties going to the lower
        // seat: with 30000 in both seats 0 and 1, seat 1 is second.
        for (int i = 0; i < 4; ++i) {
            int rank = 1;
            for (int j = 0; j < 4; ++j) {
                const auto a = s.scores[static_cast<std::size_t>(i)];
                const auto b = s.scores[static_cast<std::size_t>(j)];
                rank += b > a || (b == a && j < i);
            }
            ranks.push_back(rank);
        }
        extra["standings"] = {{"scores", s.scores},
                              {"ranks", ranks},
                              {"rateChange", s.end->rateChange},
                              {"ratings", s.end->ratePt},
                              {"leaver", s.end->leaverSeat}};
    }
    Json log = {{"title", {logTitle(s.header), s.header.started}},
                {"name", names},
                {"rule", {{"disp", "東喰"}, {"aka", 0}}},
                {"log", s.hands},
                {"quillor", extra}};
    // Output is compact, non-ASCII text is kept as it is, and invalid UTF-8 is replaced instead of
    // throwing.
    return log.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quillor::replay
