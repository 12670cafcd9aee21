/*
 * Turns a request that has already been read and checked into its one-line JSON answer.
 * writeAnswer picks one of four writers by the request's mode. Each writer calls the hand library
 * (judgeHand, findWaits, discardChoices, valueWin or evaluateWin) and streams the result through
 * Writer, which appends straight to the caller's string, so no JSON tree is built. judge and waits
 * pass the tiles through sortPais, which is why they take the request as non-const.
 */
#include "answer_writer.h"

#include <charconv>

#include "hand/decompose.h"
#include "hand/discard_choices.h"
#include "hand/official_win.h"

namespace quillor::hand_tool {
namespace {

// Compact JSON as nlohmann's dump writes it: object keys in byte order, no blanks. Every text
// written is the program's own, so nothing needs escaping.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}
    Writer& raw(std::string_view s) {
        out_ += s;
        return *this;
    }
    // Formats through std::to_chars, which needs no locale and no allocation. 24 bytes hold any
    // long long, since the longest, the minimum with its sign, takes 20 characters, so the
    // conversion cannot run out of room.
    Writer& num(long long v) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        out_.append(buf, end);
        return *this;
    }
    // Writes each element of any range, converted to int, as a JSON array; an empty range gives
    // [].
    template <typename List>
    Writer& list(const List& values) {
        out_ += '[';
        bool first = true;
        for (int v : values) {
            if (!first) out_ += ',';
            first = false;
            num(v);
        }
        out_ += ']';
        return *this;
    }
    // For fixed arrays of which only the first count entries are in use, such as a reading's runs
    // and triplets; a count of 0 gives [].
    Writer& list(const int* begin, int count) {
        out_ += '[';
        for (int i = 0; i < count; ++i) {
            if (i) out_ += ',';
            num(begin[i]);
        }
        out_ += ']';
        return *this;
    }

  private:
    std::string& out_;
};

// Lists the readings in the order judgeHand returns them, then the hand shape; a hand with no
// reading gives "readings":[].
void judge(Request& r, std::string& out) {
    const HandJudgement j = judgeHand(sortPais(r.tiles));
    Writer w(out);
    w.raw("{\"readings\":[");
    bool first = true;
    for (const Reading& reading : j.decompList) {
        // The comma goes before every element but the first, so the array never ends in a trailing
        // comma; pair, runs and triplets are written in that key order.
        w.raw(first ? "{\"pair\":" : ",{\"pair\":").num(reading.pair).raw(",\"runs\":");
        w.list(reading.runs.data(), reading.runCount).raw(",\"triplets\":");
        w.list(reading.triplets.data(), reading.tripletCount).raw("}");
        first = false;
    }
    w.raw("],\"shape\":").num(j.handShape).raw("}");
}

void waits(Request& r, std::string& out) {
    Writer(out).raw("{\"waits\":").list(findWaits(sortPais(r.tiles))).raw("}");
}

// Counts the tiles from the own melds and from the visible list, then hands that count to
// discardChoices along with the concealed tiles; the concealed tiles are not added to seen here.
void discards(const Request& r, std::string& out) {
    TileCounts seen{};
    for (int i = 0; i < r.meldCount; ++i)
        for (int t : r.melds[static_cast<std::size_t>(i)].tiles)
            ++seen[t];
    for (int t : r.visible)
        ++seen[t];
    Writer w(out);
    w.raw("{\"choices\":[");
    bool first = true;
    for (const DiscardChoice& c : discardChoices(r.tiles, seen)) {
        w.raw(first ? "{\"discard\":" : ",{\"discard\":").num(c.discard);
        w.raw(",\"total\":").num(c.total).raw(",\"waits\":[");
        // Each wait is written as left, then tile, the byte order of those two keys.
        for (std::size_t i = 0; i < c.waits.size(); ++i)
            w.raw(i ? ",{\"left\":" : "{\"left\":")
                .num(c.waits[i].left)
                .raw(",\"tile\":")
                .num(c.waits[i].tile)
                .raw("}");
        w.raw("]}");
        first = false;
    }
    w.raw("]}");
}

// A name with no ideographic space is kept whole, since find then returns npos and substr stops at
// the end of the text.
std::string_view trimmedName(std::string_view text) {
    // Names are padded with ideographic spaces; the han text after them is given separately.
    return text.substr(0, text.find("\u3000"));
}

// Under client rules, evaluateWin's result is assigned into the WinResult part of the OfficialWin,
// and the other members keep their default values. Under server rules, valueWin fills the whole
// record from the default RuleOptions and the table facts.
void score(const Request& r, std::string& out) {
    const RuleOptions options;
    OfficialWin win;
    if (r.serverRules)
        win = valueWin(toWinContext(r.win), options, r.table);
    else
        static_cast<WinResult&>(win) = evaluateWin(toWinContext(r.win));
    const bool valid = win.valid();
    Writer w(out);
    // Dora and the yaku list are read from yakuFlags only for a valid win, so an invalid one
    // reports 0 dora and no yaku. Fu, han and the score arrays are written as they stand either
    // way.
    w.raw("{\"dora\":").num(valid ? win.yakuFlags[kFlagDora] : 0);
    w.raw(",\"fu\":").num(win.resultFu).raw(",\"han\":").num(win.resultHan);
    // A label of 0 is reported as kLabelNone, so the answer uses one code for no label.
    w.raw(",\"label\":").num(win.label == 0 ? kLabelNone : win.label);
    w.raw(",\"ownYakuList\":").list(win.ownYakuList);
    w.raw(",\"resultKind\":").num(win.resultKind);
    w.raw(",\"score\":").list(win.score).raw(",\"scoreChange\":").list(win.scoreChange);
    w.raw(",\"shape\":").num(win.handShape).raw(valid ? ",\"valid\":true" : ",\"valid\":false");
    w.raw(",\"yaku\":[");
    bool first = true;
    // Flags run from 1 up to but not including kFlagDora, and the loop never starts for an invalid
    // win. The answer's index is one less than the flag, its position in yakuNames: flag 27 is
    // written as index 26.
    for (int k = 1; k < kFlagDora && valid; ++k) {
        if (win.yakuFlags[k] == 0) continue;
        w.raw(first ? "{\"han\":" : ",{\"han\":").num(officialYakuHan(win, options, k));
        w.raw(",\"index\":").num(k - 1).raw(",\"name\":\"");
        // Flag 2 is named 人和 whenever the win's renhou is set, in place of its yakuNames entry.
        w.raw(k == 2 && win.renhou ? "人和" : trimmedName(yakuNames[k - 1])).raw("\"}");
        first = false;
    }
    w.raw("]}");
}

}  // namespace

// The switch has no default, so a mode outside the four would append nothing.
void writeAnswer(Request& r, std::string& out) {
    switch (r.mode) {
        case Mode::Judge:
            judge(r, out);
            return;
        case Mode::Waits:
            waits(r, out);
            return;
        case Mode::Score:
            score(r, out);
            return;
        case Mode::Discards:
            discards(r, out);
            return;
    }
}

}  // namespace quillor::hand_tool
