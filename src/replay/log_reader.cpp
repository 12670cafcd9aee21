/*
 * Reads a JSON game log into replayable hands. readLog bounds the text's size and nesting, parses
 * it without exceptions, and takes the title, names and the optional "quillor" extras. It then
 * runs one HandReader per entry of "log". header() reads the round, honba and sticks. play()
 * checks the scores, indicators, deals and tile counts, then walks the turns. Along the way it
 * emits Deal, Draw, Discard, Call, Kan and Result events, and emit pairs each event with a
 * RedFives snapshot. A broken rule throws Fault; readLog catches it, records the error, keeps that
 * hand's events made so far and stops reading further hands. Each hand must start from the scores
 * the previous hand's result produced.
 */
#include "replay/log_reader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "hand/tiles.h"
#include "replay/log_tiles.h"
#include "replay/log_yaku.h"

namespace quillor::replay {
namespace {

using Json = nlohmann::json;

// Counted over brackets outside strings, so a thirteenth open level makes shallow refuse the text.
constexpr int kMaxDepth = 12;
// Checked inside the per-hand try, so a longer log keeps its first 200 hands and reports an error
// at the next.
constexpr std::size_t kMaxHands = 200;
constexpr std::size_t kMaxListItems = 64;
// The wall position is liveDraws_ plus kans_. Each kan adds one replacement draw, and passing 70
// is a fault.
constexpr int kLiveWall = 70;  // tiles left to draw once the hands are dealt
// A discard number of 60 means the tile just drawn, whatever it is.
constexpr int kTsumogiri = 60;
constexpr int kMaxKans = 4;

// A broken rule: where in the hand, and what.
struct Fault {
    std::string where;
    std::string what;
};

[[noreturn]] void fail(std::string where, std::string what) {
    throw Fault{std::move(where), std::move(what)};
}

// The item as it stands in the file, shortened for a message.
std::string shown(const Json& item) {
    // The replace handler keeps invalid UTF-8 from throwing while the message is formatted.
    std::string text = item.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= 40) return text;
    std::size_t cut = 40;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut never splits a multi-byte
    // character. If byte 40 continues a character, that whole character is left out.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "…";
}

// Nesting deeper than any log needs is refused before the parser sees it.
bool shallow(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // Escape state makes \" inside a string keep the string open, so its brackets are not
            // counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

int integer(const Json& item, const std::string& where, int low, int high) {
    // Only JSON integers pass, so 3.0 is refused even though it is whole. Both bounds are
    // inclusive.
    if (!item.is_number_integer()) fail(where, "数ではありません: " + shown(item));
    const auto value = item.get<int64_t>();
    if (value < low || value > high) fail(where, "範囲外の数です: " + shown(item));
    return static_cast<int>(value);
}

struct Held {
    int tile = 0;  // 0: nothing
    bool red = false;
    bool operator==(const Held&) const = default;
};

Held tileNumber(int number, const std::string& where, const Json& item) {
    const LogTile t = fromLogTile(number);
    // fromLogTile gives tile 0 for a number that names no tile, and that becomes a fault here.
    if (t.tile == 0) fail(where, "牌の番号ではありません: " + shown(item));
    return {t.tile, t.red};
}

Held tileOf(const Json& item, const std::string& where) {
    // Numbers outside 0..99 fail as out of range before the tile check runs.
    return tileNumber(integer(item, where, 0, 99), where, item);
}

const Json& listOf(const Json& item, const std::string& where, std::size_t low, std::size_t high) {
    if (!item.is_array()) fail(where, "配列ではありません: " + shown(item));
    // Size bounds are inclusive. The same item is returned so that the checked list can be used
    // directly.
    if (item.size() < low || item.size() > high) fail(where, "要素の数が違います: " + shown(item));
    return item;
}

// A call or kan written as two-digit tiles around one letter.
struct CallText {
    char letter = 0;
    int before = 0;  // tiles in front of the letter
    std::vector<Held> tiles;
};

CallText parseCall(const Json& item, const std::string& where) {
    // get_ref throws a JSON type error for a non-string, which readLog catches as a
    // std::exception. Callers in this file check is_string first.
    const std::string& text = item.get_ref<const std::string&>();
    CallText call;
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            continue;
        }
        // Any non-digit counts as the letter. A second one, or an odd number of digits in front of
        // the first, is refused.
        if (call.letter != 0 || digits.size() % 2 != 0)
            fail(where, "読めない文字列です: " + shown(item));
        call.letter = c;
        call.before = static_cast<int>(digits.size() / 2);
    }
    // At most 8 digits, so at most four tiles, and the text must hold exactly one letter.
    if (call.letter == 0 || digits.size() % 2 != 0 || digits.size() > 8)
        fail(where, "読めない文字列です: " + shown(item));
    for (std::size_t i = 0; i < digits.size(); i += 2)
        call.tiles.push_back(tileNumber(std::stoi(digits.substr(i, 2)), where, item));
    return call;
}

bool sameKind(const std::vector<Held>& tiles, std::size_t count) {
    // Red is ignored: a red five matches plain fives of the same tile.
    return tiles.size() == count && std::all_of(tiles.begin(), tiles.end(), [&](const Held& h) {
               return h.tile == tiles[0].tile;
           });
}

std::string handLabel(int k, int honba) {
    // k is 0..7. Values 0..3 get the first wind and 4..7 the second, numbered k % 4 + 1, so k = 5
    // with honba 2 reads as the 南 round 2 with 2 本場.
    return std::string(k < 4 ? "東" : "南") + std::to_string(k % 4 + 1) + "局 " +
           std::to_string(honba) + "本場";
}

struct Meld {
    int kind = 0;
    int tile = 0;
    // How many red fives the meld holds, used for the red marks.
    int8_t red = 0;
};

struct SeatState {
    // takes and discards point into this hand's JSON lists, with take and discard as the next
    // unread index of each.
    const Json* takes = nullptr;
    const Json* discards = nullptr;
    std::size_t take = 0;
    std::size_t discard = 0;
    // Tiles in the concealed hand by tile index. red counts the red fives among them per suit. The
    // drawn tile stays outside these counts until mergeDrawn.
    std::array<int8_t, kPaiIndexMax + 1> count{};
    std::array<int8_t, kSuits> red{};
    Held drawn;
    std::vector<Held> river;
    std::vector<Meld> melds;
    bool riichi = false;

    bool moreTakes() const { return take < takes->size(); }
    bool moreDiscards() const { return discard < discards->size(); }
    // Red fives are counted inside count. With count 2 and one red, both a red and a plain five
    // are in hand. With count 1 and one red, only the red one is.
    bool inHand(const Held& h) const {
        const int suit = suitOfFive(h.tile);
        if (count[static_cast<std::size_t>(h.tile)] == 0) return false;
        if (suit < 0) return true;
        const int reds = red[static_cast<std::size_t>(suit)];
        return h.red ? reds > 0 : count[static_cast<std::size_t>(h.tile)] > reds;
    }
    void add(const Held& h) {
        ++count[static_cast<std::size_t>(h.tile)];
        // Uses suitOfFive as an index, so a red Held is expected to be a five.
        if (h.red) ++red[static_cast<std::size_t>(suitOfFive(h.tile))];
    }
    // After a discard or kan the drawn tile joins the hand, so later inHand checks see it.
    void mergeDrawn() {
        if (drawn.tile != 0) add(drawn);
        drawn = {};
    }
};

// Plays one hand of the log through, making its events.
class HandReader {
  public:
    // `before`: the scores the last hand left, which this one must start from.
    HandReader(const Json& hand, const std::array<LogPlayer, 4>& players,
               std::optional<std::array<int32_t, 4>> before, ReplayHand& out)
        : hand_(hand), players_(players), before_(before), out_(out) {}

    // header() must run before play(): it sets round_, honba_, sticks_, dealer_ and the label that
    // play() and result() rely on.
    void header();
    void play();
    // The scores after the result.
    std::array<int32_t, 4> finalScores() const { return running_; }
    // Any red five seen while reading. readLog drops every red mark when no hand saw one.
    bool sawRedFive() const { return sawRed_; }

  private:
    std::string seatName(int s) const {
        const std::string& name = players_[static_cast<std::size_t>(s)].name;
        // Seats are shown 1-based, with the player's name in brackets when it is known.
        return "席" + std::to_string(s + 1) + (name.empty() ? "" : "（" + name + "）");
    }
    std::string takeWhere(int s) const {
        return seatName(s) + "の取り " + std::to_string(seat(s).take + 1) + "番目";
    }
    std::string discardWhere(int s) const {
        return seatName(s) + "の捨て牌 " + std::to_string(seat(s).discard + 1) + "番目";
    }
    SeatState& seat(int s) { return seats_[static_cast<std::size_t>(s)]; }
    const SeatState& seat(int s) const { return seats_[static_cast<std::size_t>(s)]; }

    void emit(Event event);
    void takeOut(int s, const Held& h, bool fromDrawn, const std::string& where);
    Held drawFor(int s, const std::string& where);
    void discard(int s, const Json& item, const std::string& where);
    void concealedKan(int s, const CallText& call, const std::string& where);
    void addedKan(int s, const CallText& call, const std::string& where);
    // The seat whose next take claims the tile just offered, or -1.
    int caller();
    void call(int s);
    void kanReplacement(int s, Kan kan);
    void result();

    // Every tile read through here updates sawRed_.
    Held tile(const Json& item, const std::string& where) {
        const Held h = tileOf(item, where);
        sawRed_ = sawRed_ || h.red;
        return h;
    }

    const Json& hand_;
    const std::array<LogPlayer, 4>& players_;
    // Empty for the first hand; afterwards it holds the scores the previous hand ended with.
    std::optional<std::array<int32_t, 4>> before_;
    ReplayHand& out_;
    bool sawRed_ = false;

    int round_ = 0;
    int dealer_ = 0;
    int honba_ = 0;
    int sticks_ = 0;
    // Starts as the hand's listed scores and is moved by each settled Result.
    std::array<int32_t, 4> running_{};
    std::vector<Held> dora_;
    std::vector<Held> ura_;
    std::array<SeatState, 4> seats_;
    // Wall draws so far: the dealer's fourteenth tile plus each normal draw. Kan replacements are
    // counted through kans_ instead.
    int liveDraws_ = 0;
    int kans_ = 0;
    // The tile other seats may take: the last discard or an added kan's tile.
    struct Offer {
        int seat = -1;
        Held tile;
        bool riichi = false;
        bool addedKan = false;
    } offer_;
};

void HandReader::emit(Event event) {
    // events and red stay the same length, one snapshot per event. kanReplacement relies on this
    // when it pops both.
    out_.events.push_back(std::move(event));
    RedFives marks;
    for (int s = 0; s < kSeats; ++s) {
        const SeatState& st = seat(s);
        marks.hand[s] = st.red;
        marks.drawn[s] = st.drawn.red;
        // Tiles past kRiverSlots in a river and melds past kMeldSlots get no mark.
        for (std::size_t i = 0; i < st.river.size() && i < kRiverSlots; ++i)
            marks.river[s][i] = st.river[i].red;
        for (std::size_t m = 0; m < st.melds.size() && m < kMeldSlots; ++m)
            marks.meld[s][m] = st.melds[m].red;
    }
    // Marks only the indicators revealed so far, the first plus one per kan, and at most five.
    for (int i = 0; i <= kans_ && i < static_cast<int>(dora_.size()) && i < 5; ++i)
        marks.dora[static_cast<std::size_t>(i)] = dora_[static_cast<std::size_t>(i)].red;
    out_.red.push_back(marks);
}

void HandReader::header() {
    const Json& round = listOf(hand_[0], "局の情報", 3, 3);
    // The round is 0..7. The dealer is round % 4 and the round wind is round / 4, so round 6 has
    // dealer 2 in the second wind.
    round_ = integer(round[0], "局の情報", 0, 7);
    honba_ = integer(round[1], "局の情報", 0, 999);
    sticks_ = integer(round[2], "局の情報", 0, 999);
    dealer_ = round_ % 4;
    out_.label = handLabel(round_, honba_);
}

void HandReader::takeOut(int s, const Held& h, bool fromDrawn, const std::string& where) {
    SeatState& st = seat(s);
    // The drawn tile is used when told to, or when it matches and no such tile is in hand. A red
    // five drawn while holding only plain fives is taken from the drawn slot.
    if (fromDrawn || (st.drawn == h && !st.inHand(h))) {
        if (st.drawn.tile == 0) fail(where, "ツモ牌がありません");
        if (st.drawn.tile != h.tile || st.drawn.red != h.red) fail(where, "ツモ牌と違います");
        st.drawn = {};
        return;
    }
    if (!st.inHand(h)) fail(where, "手にない牌です");
    // Removing a red five lowers both its count and its suit's red count, which keeps inHand
    // consistent.
    --st.count[static_cast<std::size_t>(h.tile)];
    if (h.red) --st.red[static_cast<std::size_t>(suitOfFive(h.tile))];
}

Held HandReader::drawFor(int s, const std::string& where) {
    SeatState& st = seat(s);
    // Callers check moreTakes first. A string here is a call where a draw was expected.
    const Json& item = (*st.takes)[st.take];
    if (!item.is_number()) fail(where, "ツモのはずが鳴きです: " + shown(item));
    const Held h = tile(item, where);
    ++st.take;
    st.drawn = h;
    offer_ = {};  // nobody took the last tile offered
    return h;
}

void HandReader::play() {
    const Json& scores = listOf(hand_[1], "点数", 4, 4);
    for (int s = 0; s < kSeats; ++s)
        running_[static_cast<std::size_t>(s)] =
            integer(scores[static_cast<std::size_t>(s)], "点数", -10'000'000, 10'000'000);
    // Scores that differ from the previous hand's result stop the log.
    if (before_ && *before_ != running_) fail("点数", "前の局の結果と合いません");
    // One to five dora indicators and up to five ura indicators; the first of each goes into the
    // Deal.
    for (const Json& t : listOf(hand_[2], "ドラ表示牌", 1, 5))
        dora_.push_back(tile(t, "ドラ表示牌"));
    for (const Json& t : listOf(hand_[3], "裏ドラ表示牌", 0, 5))
        ura_.push_back(tile(t, "裏ドラ表示牌"));

    Deal deal;
    deal.roundWind = round_ / 4;
    deal.dealer = dealer_;
    deal.honba = honba_;
    deal.sticks = sticks_;
    deal.doraIndicator = dora_[0].tile;
    deal.uraIndicator = ura_.empty() ? 0 : ura_[0].tile;
    deal.scores = running_;
    deal.players = players_;
    // At most four copies of any tile among the indicators, the dealt hands and the drawn tiles
    // (number entries in the takes). Tiles written inside call strings are not counted here.
    std::array<int, kPaiIndexMax + 1> census{};
    const auto count = [&](const Held& h, const std::string& where) {
        if (++census[static_cast<std::size_t>(h.tile)] > 4) fail(where, "同じ牌が5枚以上あります");
    };
    for (const Held& h : dora_)
        count(h, "ドラ表示牌");
    for (const Held& h : ura_)
        count(h, "裏ドラ表示牌");
    for (int s = 0; s < kSeats; ++s) {
        SeatState& st = seat(s);
        const std::string where = seatName(s) + "の配牌";
        std::vector<Held> dealt;
        for (const Json& t : listOf(hand_[static_cast<std::size_t>(4 + 3 * s)], where, 13, 13))
            dealt.push_back(tile(t, where));
        // Sorted by tile, with a red five before plain fives of the same tile.
        std::sort(dealt.begin(), dealt.end(), [](const Held& a, const Held& b) {
            return a.tile != b.tile ? a.tile < b.tile : a.red > b.red;
        });
        for (int i = 0; i < 13; ++i) {
            count(dealt[static_cast<std::size_t>(i)], where);
            st.add(dealt[static_cast<std::size_t>(i)]);
            // Deal hands carry tile indices only; red fives reach the table through the snapshots.
            deal.hands[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
                static_cast<int16_t>(dealt[static_cast<std::size_t>(i)].tile);
        }
        // Seat s uses entries 4+3s (deal), 5+3s (takes) and 6+3s (discards). Seat 3 uses 13, 14
        // and 15, and entry 16 is the result.
        st.takes = &listOf(hand_[static_cast<std::size_t>(5 + 3 * s)], seatName(s) + "の取り", 0,
                           kMaxListItems);
        st.discards = &listOf(hand_[static_cast<std::size_t>(6 + 3 * s)], seatName(s) + "の捨て牌",
                              0, kMaxListItems);
        for (std::size_t i = 0; i < st.takes->size(); ++i) {
            const Json& t = (*st.takes)[i];
            const std::string where = seatName(s) + "の取り " + std::to_string(i + 1) + "番目";
            if (t.is_number()) {
                count(tile(t, where), where);
            } else if (!t.is_string()) {
                fail(where, "牌でも鳴きでもありません: " + shown(t));
            }
        }
    }

    // The dealer's fourteenth tile comes with the deal.
    SeatState& first = seat(dealer_);
    if (!first.moreTakes()) fail(seatName(dealer_) + "の取り", "親の最初のツモがありません");
    deal.firstDraw = drawFor(dealer_, takeWhere(dealer_)).tile;
    // Only the dealer's extra tile counts toward the wall. The 52 dealt tiles are not part of
    // kLiveWall.
    liveDraws_ = 1;
    emit(deal);

    // cur is the seat whose next discard entry is read. A discard string containing 'a' or 'k' is
    // a kan, not a discard.
    int cur = dealer_;
    for (;;) {
        SeatState& st = seat(cur);
        if (!st.moreDiscards()) break;
        const std::string where = discardWhere(cur);
        const Json& item = (*st.discards)[st.discard];
        if (item.is_string() &&
            item.get_ref<const std::string&>().find_first_of("ak") != std::string::npos) {
            const CallText kan = parseCall(item, where);
            ++st.discard;
            if (kan.letter == 'a')
                concealedKan(cur, kan, where);
            else if (kan.letter == 'k')
                addedKan(cur, kan, where);
            else
                fail(where, "読めない文字列です: " + shown(item));
            if (!st.moreTakes()) break;  // a robbed kan, or the log ends
            // The replacement is attached to the Kan just emitted, which is the last event.
            kanReplacement(cur, std::get<Kan>(out_.events.back()));
            continue;
        }
        discard(cur, item, where);
        if (const int s = caller(); s >= 0) {
            call(s);
            // After a call the caller discards next, so turn order skips the seats in between.
            cur = s;
            continue;
        }
        const int next = (cur + 1) % kSeats;
        // The hand ends when the seat whose turn it is has no discard left, or the next seat has
        // no take. result() then insists that every list was used up.
        if (!seat(next).moreTakes()) break;
        const std::string takeAt = takeWhere(next);
        const Held h = drawFor(next, takeAt);
        // For example, with 69 draws and one kan the next draw makes 70 and is allowed, but the
        // one after is refused.
        if (++liveDraws_ + kans_ > kLiveWall) fail(takeAt, "山に牌が残っていません");
        emit(Draw{next, h.tile, liveDraws_ + kans_});
        cur = next;
    }
    result();
}

void HandReader::discard(int s, const Json& item, const std::string& where) {
    SeatState& st = seat(s);
    bool riichi = false;
    int number = 0;
    if (item.is_string()) {
        const std::string& text = item.get_ref<const std::string&>();
        // A riichi discard is "r" plus two digits, so "r60" declares riichi by discarding the tile
        // just drawn.
        if (text.size() != 3 || text[0] != 'r' ||
            !std::isdigit(static_cast<unsigned char>(text[1])) ||
            !std::isdigit(static_cast<unsigned char>(text[2])))
            fail(where, "読めない捨て牌です: " + shown(item));
        riichi = true;
        number = std::stoi(text.substr(1));
    } else {
        number = integer(item, where, 1, 99);
    }
    if (riichi && st.riichi) fail(where, "二度目の立直です");
    const bool fromDrawn = number == kTsumogiri;
    // For 60 the drawn tile is used as is. If there is none, takeOut fails.
    const Held h = fromDrawn ? st.drawn : tileNumber(number, where, item);
    sawRed_ = sawRed_ || h.red;
    takeOut(s, h, fromDrawn, where);
    // Merging after the removal puts a kept drawn tile into the hand.
    st.mergeDrawn();
    ++st.discard;
    st.river.push_back(h);
    if (riichi) st.riichi = true;
    // The discard becomes the offer that caller() tests the other seats' next takes against.
    offer_ = {s, h, riichi, false};
    emit(Discard{s, h.tile, riichi, static_cast<int>(st.river.size())});
}

void HandReader::concealedKan(int s, const CallText& kan, const std::string& where) {
    SeatState& st = seat(s);
    // It must follow a draw and use four equal tiles. Each tile may come from the hand or the
    // drawn slot through takeOut.
    if (!sameKind(kan.tiles, 4)) fail(where, "暗槓の牌が揃っていません");
    if (st.drawn.tile == 0) fail(where, "ツモの後ではありません");
    if (kans_ >= kMaxKans || st.melds.size() >= kMeldSlots) fail(where, "槓が多すぎます");
    int8_t reds = 0;
    for (const Held& h : kan.tiles) {
        takeOut(s, h, false, where);
        reds = static_cast<int8_t>(reds + h.red);
    }
    st.mergeDrawn();
    st.melds.push_back({kMeldAnkan, kan.tiles[0].tile, reds});
    ++kans_;
    // No offer is left after a concealed kan, so nobody can call or ron on it here.
    offer_ = {};
    const int newDora =
        kans_ < static_cast<int>(dora_.size()) ? dora_[static_cast<std::size_t>(kans_)].tile : 0;
    Kan event{s, kMeldAnkan, kan.tiles[0].tile, 0, newDora, 0};
    event.newUra = kans_ < static_cast<int>(ura_.size())
                       ? ura_[static_cast<std::size_t>(kans_)].tile
                       : newDora;
    emit(event);
}

void HandReader::addedKan(int s, const CallText& kan, const std::string& where) {
    SeatState& st = seat(s);
    if (!sameKind(kan.tiles, 4)) fail(where, "加槓の牌が揃っていません");
    if (st.drawn.tile == 0) fail(where, "ツモの後ではありません");
    if (kans_ >= kMaxKans) fail(where, "槓が多すぎます");
    const int tile = kan.tiles[0].tile;
    // The kan needs an existing pon of the same tile. That pon is removed and re-added as an added
    // kan, so it moves to the end of the meld list.
    const auto pon = std::find_if(st.melds.begin(), st.melds.end(), [&](const Meld& m) {
        return m.kind == kMeldPon && m.tile == tile;
    });
    if (pon == st.melds.end()) fail(where, "ポンしていない牌の加槓です");
    // The added tile is the last one written.
    const Held added = kan.tiles.back();
    takeOut(s, added, false, where);
    st.mergeDrawn();
    Meld promoted = *pon;
    st.melds.erase(pon);
    promoted.kind = kMeldKakan;
    promoted.red = static_cast<int8_t>(promoted.red + added.red);
    st.melds.push_back(promoted);
    ++kans_;
    // The added tile stays on offer marked addedKan: caller() ignores it, but result() can take it
    // as a ron when the log ends here.
    offer_ = {s, added, false, true};
    const int newDora =
        kans_ < static_cast<int>(dora_.size()) ? dora_[static_cast<std::size_t>(kans_)].tile : 0;
    Kan event{s, kMeldKakan, tile, 0, newDora, 0};
    event.newUra = kans_ < static_cast<int>(ura_.size())
                       ? ura_[static_cast<std::size_t>(kans_)].tile
                       : newDora;
    emit(event);
}

// The kan's replacement tile, given to the table with the kan as the server gives it.
void HandReader::kanReplacement(int s, Kan kan) {
    const std::string where = takeWhere(s);
    const Held h = drawFor(s, where);
    // liveDraws_ is not raised here; the kan already counted in kans_ accounts for this draw.
    if (liveDraws_ + kans_ > kLiveWall) fail(where, "山に牌が残っていません");
    kan.replacement = h.tile;
    // The Kan event and its snapshot are replaced, so the re-emitted Kan carries the replacement
    // and the snapshot shows the new drawn tile.
    out_.events.pop_back();
    out_.red.pop_back();
    emit(kan);
}

int HandReader::caller() {
    // An added kan's tile is never called; only ron through result() can take it.
    if (offer_.seat < 0 || offer_.addedKan) return -1;
    int chi = -1;
    // Seats are scanned in turn order after the discarder. A pon or kan returns at once, while a
    // chi is only remembered, so a pon or kan by a later seat wins over it.
    for (int k = 1; k < kSeats; ++k) {
        const int s = (offer_.seat + k) % kSeats;
        const SeatState& st = seat(s);
        if (!st.moreTakes() || !(*st.takes)[st.take].is_string()) continue;
        const CallText c = parseCall((*st.takes)[st.take], takeWhere(s));
        if (c.letter == 'c') {
            // A chi must come from the next seat, be written with the letter first, and start with
            // the offered tile, red flag included.
            if (k == 1 && c.before == 0 && !c.tiles.empty() && c.tiles[0] == offer_.tile) chi = s;
            continue;
        }
        const int claimed = c.before;
        if ((c.letter != 'p' && c.letter != 'm') || claimed >= static_cast<int>(c.tiles.size()))
            continue;
        // The letter's place names the seat the tile came from.
        const int from = c.letter == 'p' ? (claimed == 0   ? 3
                                            : claimed == 1 ? 2
                                            : claimed == 2 ? 1
                                                           : -1)
                                         : (claimed == 0   ? 3
                                            : claimed == 1 ? 2
                                            : claimed == 3 ? 1
                                                           : -1);
        if ((s + from) % kSeats == offer_.seat &&
            c.tiles[static_cast<std::size_t>(claimed)] == offer_.tile)
            return s;
    }
    return chi;
}

void HandReader::call(int s) {
    SeatState& st = seat(s);
    const std::string where = takeWhere(s);
    const CallText c = parseCall((*st.takes)[st.take], where);
    // The tile after the letter is the claimed one; every other tile in the text must come out of
    // the caller's hand.
    const Held claimed = c.tiles[static_cast<std::size_t>(c.before)];
    if (st.melds.size() >= kMeldSlots) fail(where, "鳴きが多すぎます");
    std::vector<Held> own = c.tiles;
    own.erase(own.begin() + c.before);
    int8_t reds = claimed.red;
    for (const Held& h : own) {
        takeOut(s, h, false, where);
        reds = static_cast<int8_t>(reds + h.red);
    }
    // The call uses up the caller's take entry, so the next turn reads on from there.
    ++st.take;
    sawRed_ = sawRed_ || reds > 0;
    offer_ = {};
    if (c.letter == 'c') {
        std::vector<int> run;
        for (const Held& h : c.tiles)
            run.push_back(h.tile);
        std::sort(run.begin(), run.end());
        // The three tiles must form a run whose lowest index is below 30. The meld and event use
        // the lowest tile.
        if (run.size() != 3 || run[0] >= 30 || run[1] != run[0] + 1 || run[2] != run[0] + 2)
            fail(where, "チーの牌が順子になっていません");
        st.melds.push_back({kMeldChi, run[0], reds});
        emit(Call{s, kMeldChi, run[0]});
        return;
    }
    if (c.letter == 'p') {
        if (!sameKind(c.tiles, 3)) fail(where, "ポンの牌が揃っていません");
        st.melds.push_back({kMeldPon, claimed.tile, reds});
        emit(Call{s, kMeldPon, claimed.tile});
        return;
    }
    // Any other letter reaching here is treated as an open kan of four equal tiles.
    if (!sameKind(c.tiles, 4)) fail(where, "大明槓の牌が揃っていません");
    if (kans_ >= kMaxKans) fail(where, "槓が多すぎます");
    st.melds.push_back({kMeldMinkan, claimed.tile, reds});
    ++kans_;
    // The discards mark the kan with a 0.
    if (st.moreDiscards()) {
        const Json& mark = (*st.discards)[st.discard];
        if (!mark.is_number_integer() || mark.get<int64_t>() != 0)
            fail(discardWhere(s), "大明槓の後の 0 がありません: " + shown(mark));
        ++st.discard;
    }
    const int newDora =
        kans_ < static_cast<int>(dora_.size()) ? dora_[static_cast<std::size_t>(kans_)].tile : 0;
    Kan event{s, kMeldMinkan, claimed.tile, 0, newDora, 0};
    event.newUra = kans_ < static_cast<int>(ura_.size())
                       ? ura_[static_cast<std::size_t>(kans_)].tile
                       : newDora;
    emit(event);
    // The replacement is drawn only when a take follows; otherwise the Kan keeps replacement 0.
    if (st.moreTakes()) kanReplacement(s, event);
}

void HandReader::result() {
    for (int s = 0; s < kSeats; ++s) {
        const SeatState& st = seat(s);
        // Any entry left unread means the log has more than the hand allowed, so it is a fault.
        if (st.moreTakes()) fail(takeWhere(s), "この取りの前に局が終わっています");
        if (st.moreDiscards()) fail(discardWhere(s), "この捨て牌の前に局が終わっています");
    }
    // Indicators beyond the first need one kan each.
    if (static_cast<int>(dora_.size()) > kans_ + 1) fail("ドラ表示牌", "槓の数より多くあります");
    const Json& items = hand_[16];
    if (!items.is_array() || items.empty() || !items[0].is_string())
        fail("結果", "読めない結果です: " + shown(items));
    const std::string& name = items[0].get_ref<const std::string&>();
    const auto deltasOf = [&](const Json& item) {
        const Json& list = listOf(item, "結果", 4, 4);
        std::array<int32_t, 4> deltas{};
        for (int s = 0; s < kSeats; ++s)
            deltas[static_cast<std::size_t>(s)] =
                integer(list[static_cast<std::size_t>(s)], "結果", -10'000'000, 10'000'000);
        return deltas;
    };
    // A ron needs the 和了 result and a tile still on offer. A draw or a call clears the offer.
    const bool ron = name == "和了" && offer_.seat >= 0;
    // A riichi declaration won on is not paid for; every other one is, once.
    std::array<bool, 4> paid{};
    for (int s = 0; s < kSeats; ++s)
        paid[static_cast<std::size_t>(s)] =
            seat(s).riichi && !(ron && offer_.seat == s && offer_.riichi);
    const auto settle = [&](Result& r, const std::array<int32_t, 4>& deltas) {
        for (int s = 0; s < kSeats; ++s) {
            auto i = static_cast<std::size_t>(s);
            r.scoreChange[i] = deltas[i];
            running_[i] += deltas[i] - (paid[i] ? 1000 : 0);
            // Cleared after the first settle, so with two winners riichi is charged only once.
            paid[i] = false;
            r.score[i] = running_[i];
        }
        r.roundWind = round_ / 4;
        // A Result with no seat of its own gets the dealer's seat.
        r.seat = r.seat < 0 ? dealer_ : r.seat;
        for (int s = 0; s < kSeats; ++s)
            r.ratePt[static_cast<std::size_t>(s)] = players_[static_cast<std::size_t>(s)].rating;
        for (const Held& h : dora_)
            r.dora.push_back(static_cast<int16_t>(h.tile));
        for (const Held& h : ura_)
            r.ura.push_back(static_cast<int16_t>(h.tile));
        emit(r);
    };

    if (name == "和了") {
        // After the name the result holds pairs of score deltas and details, so the item count is
        // odd and at least 3. Each pair emits its own Result.
        if (items.size() < 3 || items.size() % 2 == 0) fail("結果", "和了の項目が足りません");
        for (std::size_t i = 1; i + 1 < items.size(); i += 2) {
            const Json& detail = listOf(items[i + 1], "結果", 4, 40);
            Result r;
            r.seat = integer(detail[0], "結果", 0, 3);
            const int from = integer(detail[1], "結果", 0, 3);
            // A winner equal to the source seat is a tsumo; any other source must be the seat that
            // made the offer.
            const bool tsumo = from == r.seat;
            if (!detail[3].is_string()) fail("結果", "読めない点数です: " + shown(detail[3]));
            std::vector<std::string> yaku;
            for (std::size_t y = 4; y < detail.size(); ++y) {
                if (!detail[y].is_string()) fail("結果", "読めない役です: " + shown(detail[y]));
                yaku.push_back(detail[y].get<std::string>());
            }
            // detail[3] is the score text and entries 4 onward are the yaku names; readWin turns
            // them into yaku, han and fu.
            const ReadWin win = readWin(yaku, detail[3].get_ref<const std::string&>());
            if (tsumo) {
                const SeatState& winner = seat(r.seat);
                if (winner.drawn.tile == 0)
                    fail("結果", seatName(r.seat) + "のツモ和了ですが最後の牌がツモではありません");
                r.kind = 1;
                r.winTile = winner.drawn.tile;
            } else {
                if (from != offer_.seat || offer_.seat < 0)
                    fail("結果",
                         seatName(r.seat) + "のロン和了ですが放銃者が最後に牌を出していません");
                r.kind = 0;
                r.winTile = offer_.tile.tile;
            }
            // Wind relative to the dealer: seat 3 with dealer 1 gives 2.
            r.winnerWind = (r.seat - dealer_ + kSeats) % kSeats;
            r.yakuList = win.yakuList;
            r.han = win.han;
            r.fu = win.fu;
            settle(r, deltasOf(items[i]));
        }
        return;
    }

    Result r;
    r.seat = -1;
    if (name == "流局" || name == "九種九牌" || name == "三家和了" || name == "流し満貫") {
        r.kind = 3;
    } else if (name == "四風連打") {
        r.kind = 8;
    } else if (name == "四家立直") {
        r.kind = 7;
    } else if (name == "四槓散了") {
        r.kind = 4;
    } else {
        fail("結果", "知らない結果です: " + shown(items[0]));
    }
    const std::array<int32_t, 4> deltas =
        items.size() > 1 ? deltasOf(items[1]) : std::array<int32_t, 4>{};
    for (std::size_t i = 2; i < items.size(); ++i) {
        if (items[i] == "チョンボ") {
            r.kind = 2;
            // A 9-ending marker makes it a chombo charged to the lowest delta; on a tie, the first
            // such seat.
            r.seat =
                static_cast<int>(std::min_element(deltas.begin(), deltas.end()) - deltas.begin());
        }
    }
    settle(r, deltas);
}

}  // namespace

bool ReplayHand::whole() const {
    // Only a hand that reached its Result counts as whole.
    return !events.empty() && std::holds_alternative<Result>(events.back());
}

ReplayLog readLog(std::string_view text) {
    ReplayLog log;
    // Default names are used wherever the file gives none.
    log.names = {"A", "B", "C", "D"};
    if (text.size() > kMaxLogBytes) {
        log.error = "ファイルが大きすぎます";
        return log;
    }
    if (!shallow(text)) {
        log.error = "入れ子が深すぎます";
        return log;
    }
    // Parsing without exceptions turns bad JSON into a discarded value instead of a throw.
    const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        log.error = "JSON として読めません";
        return log;
    }
    if (!root.is_object() || !root.contains("log") || !root["log"].is_array()) {
        log.error = "\"log\" がありません";
        return log;
    }
    // Only the first two title entries and the first four names are read, and only those that are
    // strings.
    if (const auto title = root.find("title"); title != root.end() && title->is_array())
        for (std::size_t i = 0; i < title->size() && i < 2; ++i)
            if ((*title)[i].is_string()) log.title[i] = (*title)[i].get<std::string>();
    if (const auto names = root.find("name"); names != root.end() && names->is_array())
        for (std::size_t i = 0; i < names->size() && i < 4; ++i)
            if ((*names)[i].is_string()) log.names[i] = (*names)[i].get<std::string>();

    // Facts of our own logs that the layout has no place for.
    GameEnd end;
    std::array<int16_t, 4> ratings{};
    std::array<int16_t, 4> heads{0, 1, 2, 3};  // other logs: a character of its own for each seat
    if (const auto extra = root.find("quillor"); extra != root.end() && extra->is_object()) {
        // Used only for an array of exactly four. Integers are clamped to int16 and other entries
        // are left as they were.
        const auto read4 = [](const Json& list, std::array<int16_t, 4>& into) {
            if (!list.is_array() || list.size() != 4) return;
            for (std::size_t i = 0; i < 4; ++i)
                if (list[i].is_number_integer())
                    into[i] = static_cast<int16_t>(
                        std::clamp<int64_t>(list[i].get<int64_t>(), -32768, 32767));
        };
        if (extra->contains("ratings")) read4((*extra)["ratings"], ratings);
        if (extra->contains("heads")) read4((*extra)["heads"], heads);
        if (const auto st = extra->find("standings"); st != extra->end() && st->is_object()) {
            if (st->contains("rateChange")) read4((*st)["rateChange"], end.rateChange);
            if (st->contains("ratings")) read4((*st)["ratings"], end.ratePt);
            if (st->contains("leaver") && (*st)["leaver"].is_number_integer()) {
                const auto leaver = (*st)["leaver"].get<int64_t>();
                // A leaver outside 0..3 counts as none.
                end.leaverSeat = leaver >= 0 && leaver < 4 ? static_cast<int>(leaver) : -1;
            }
        }
    }

    std::array<LogPlayer, 4> players;
    // Players get userIds 1 to 4 in seat order.
    for (int i = 0; i < kSeats; ++i)
        players[static_cast<std::size_t>(i)] = {i + 1, log.names[static_cast<std::size_t>(i)],
                                                ratings[static_cast<std::size_t>(i)],
                                                heads[static_cast<std::size_t>(i)]};

    const Json& hands = root["log"];
    std::optional<std::array<int32_t, 4>> before;
    bool red = false;
    // Reading stops at the first hand that sets an error.
    for (std::size_t n = 0; n < hands.size() && log.error.empty(); ++n) {
        ReplayHand hand;
        hand.label = std::to_string(n + 1) + "局目";
        std::string where = "（" + std::to_string(n + 1) + "局目）";
        HandReader reader(hands[n], players, before, hand);
        try {
            if (n >= kMaxHands) fail("", "局が多すぎます");
            // A hand has 17 to 25 entries, so entry 16 (the result) always exists.
            listOf(hands[n], "局", 17, 17 + 8);
            reader.header();
            where = hand.label + where;
            reader.play();
            before = reader.finalScores();
        } catch (const Fault& fault) {
            log.error = where + (fault.where.empty() ? "" : " " + fault.where) + ": " + fault.what;
        } catch (const std::exception& e) {
            log.error = where + ": " + e.what();
        }
        red = red || reader.sawRedFive();
        // A broken hand replays up to its fault.
        if (!hand.events.empty()) log.hands.push_back(std::move(hand));
    }
    if (!red)
        for (ReplayHand& hand : log.hands)
            hand.red.clear();
    // Only an error-free log sets end. Its last hand then ends in a Result, which is marked as
    // game over unless someone left.
    if (log.error.empty() && !log.hands.empty()) {
        log.end = end;
        std::get<Result>(log.hands.back().events.back()).gameOver = end.leaverSeat < 0;
    }
    return log;
}

}  // namespace quillor::replay
