// Writes a seeded corpus of quillor-hand request lines, the same on every run: the input of the
// whole-process benchmark and of the before/after comparison of the program's answers.
//
//   hand_tool_corpus [--mode mixed|score|waits] [--count N] [--seed S]
//
// mixed: mostly score and waits lines, some of them with "rules": "server", and a few judge,
// discards and faulty lines.

#include <array>
#include <iostream>
#include <random>
#include <string>

#include "corpus.h"
#include "hand/win_spec.h"

namespace quillor::bench {
namespace {

// Masking with 3 maps any value into 0 to 3; for example, ronFrom 1 becomes "right".
const char* positionName(int p) {
    static constexpr std::array<const char*, 4> names = {"self", "right", "opposite", "left"};
    return names[static_cast<std::size_t>(p & 3)];
}

const char* meldKindName(MeldKind k) {
    switch (k) {
        case MeldKind::Chi:
            return "chi";
        case MeldKind::Pon:
            return "pon";
        case MeldKind::Ankan:
            return "ankan";
        case MeldKind::Minkan:
            return "minkan";
        case MeldKind::Kakan:
            return "kakan";
    }
    // A value outside the enum's cases falls back to "pon".
    return "pon";
}

// Writes JSON by hand; `spaced` puts a blank after each separator, as hand-written lines have.
class Line {
  public:
    explicit Line(bool spaced) : sep_(spaced ? ", " : ","), colon_(spaced ? ": " : ":") {}
    // A separator goes before every key except the first.
    Line& key(const char* k) {
        if (!first_) out_ += sep_;
        first_ = false;
        out_ += '"';
        out_ += k;
        out_ += '"';
        out_ += colon_;
        return *this;
    }
    Line& raw(const std::string& v) {
        out_ += v;
        return *this;
    }
    // The value is put in quotes with no escaping, so it must not contain quotes.
    Line& str(const char* k, const char* v) { return key(k).raw(std::string("\"") + v + '"'); }
    Line& num(const char* k, int v) { return key(k).raw(std::to_string(v)); }
    Line& flag(const char* k, bool v) { return key(k).raw(v ? "true" : "false"); }
    Line& tiles(const char* k, const PaiList& t) { return key(k).raw(list(t)); }
    std::string list(const PaiList& t) const {
        std::string s = "[";
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (i) s += sep_;
            s += std::to_string(t[i]);
        }
        return s + "]";
    }
    std::string melds(const std::vector<MeldSpec>& melds) {
        std::string s = "[";
        for (std::size_t i = 0; i < melds.size(); ++i) {
            if (i) s += sep_;
            // A nested meld object uses the same spacing as its parent, found from the length of
            // the separator.
            Line m(sep_.size() > 1);
            m.str("kind", meldKindName(melds[i].kind)).tiles("tiles", melds[i].tiles);
            // Ankans at odd positions leave out "from", while every other meld writes it.
            if (melds[i].kind != MeldKind::Ankan || i % 2 == 0)
                m.str("from", positionName(melds[i].from));
            s += m.done();
        }
        return s + "]";
    }
    std::string done() const { return "{" + out_ + "}"; }

  private:
    std::string sep_, colon_, out_;
    bool first_ = true;
};

std::string scoreLine(const WinSpec& s, std::mt19937& rng, bool serverRules) {
    // One line in eight uses the spaced form.
    Line l(rng() % 8 == 0);
    l.str("mode", "score").tiles("concealed", s.concealed).num("winTile", s.winTile);
    // Melds are always written when there are any, and otherwise appear as an empty list half the
    // time. The || short-circuits, so the number of rng draws depends on the spec, which still
    // gives the same output for a given seed.
    if (!s.melds.empty() || rng() % 2) l.key("melds").raw(l.melds(s.melds));
    // tsumo is written whenever it is true, and as false in one line in three.
    if (s.tsumo || rng() % 3 == 0) l.flag("tsumo", s.tsumo);
    if (!s.tsumo) l.str("ronFrom", positionName(s.ronFrom));
    l.num("seatWind", s.seatWind);
    if (s.roundWind || rng() % 2) l.num("roundWind", s.roundWind);
    if (s.riichi) l.flag("riichi", true);
    // ippatsu is only written together with riichi.
    if (s.riichi && rng() % 4 == 0) l.flag("ippatsu", true);
    if (rng() % 20 == 0) l.flag("lastTile", true);
    l.tiles("dora", s.dora);
    // ura is always written with riichi, and otherwise in one line in four.
    if (s.riichi || rng() % 4 == 0) l.tiles("ura", s.ura);
    if (s.honba) l.num("honba", s.honba);
    if (s.sticks) l.num("sticks", s.sticks);
    if (rng() % 3 == 0) {
        PaiList river;
        // One line in three gets a river of 0 to 8 random kinds.
        for (int i = 0, n = static_cast<int>(rng() % 9); i < n; ++i)
            river.push_back(allKinds[rng() % kKindCount]);
        l.tiles("river", river);
    }
    if (rng() % 6 == 0) {
        std::string scores = "[";
        for (int i = 0; i < 4; ++i)
            scores += (i ? "," : "") + std::to_string(15000 + 100 * static_cast<int>(rng() % 200));
        l.key("scores").raw(scores + "]");
    }
    if (serverRules) l.str("rules", "server");
    return l.done();
}

std::string waitsLine(const WinSpec& s, std::mt19937& rng) {
    Line l(rng() % 8 == 0);
    l.str("mode", "waits").tiles("concealed", s.concealed);
    if (!s.melds.empty() || rng() % 2) l.key("melds").raw(l.melds(s.melds));
    return l.done();
}

std::string plainWaitsLine(const PaiList& thirteen, std::mt19937& rng) {
    Line l(rng() % 8 == 0);
    return l.str("mode", "waits").tiles("concealed", thirteen).done();
}

// Malformed or inconsistent lines that mixed mode picks at random.
const std::array<const char*, 6> kFaulty = {
    R"({"mode":"score","concealed":[1,2],"winTile":3})",
    R"({"mode":"waits","concealed":[1,2,3]})",
    R"(}{ not json)",
    R"({"mode":"guess"})",
    R"({"mode":"score","concealed":[1,2,3,4,5,6,7,8,9,11,12,13,14],"winTile":14,"ronFrom":"up"})",
    R"([1,2,3])",
};

int run(const std::string& mode, int count, unsigned seed) {
    std::mt19937 rng(seed);
    const std::vector<WinSpec> wins = winSpecs(count, seed);
    const std::vector<PaiList> thirteens = thirteenTileHands(count, seed + 1);
    const std::vector<SeenHand> fourteens = fourteenTileHands(count / 50 + 1, seed + 2);
    std::string out;
    for (int i = 0; i < count; ++i) {
        const WinSpec& w = wins[static_cast<std::size_t>(i)];
        std::string line;
        if (mode == "score") {
            line = scoreLine(w, rng, false);
        } else if (mode == "waits") {
            // In waits mode, odd lines come from a win spec with its melds and even lines from a
            // bare 13-tile hand.
            line = i % 2 ? waitsLine(w, rng) : plainWaitsLine(thirteens[i], rng);
        } else {
            // In mixed mode 35% are score lines, 15% score lines with server rules, 20% waits from
            // a spec, 20% plain waits, 4% judge, 3% discards and 3% faulty.
            const unsigned pick = rng() % 100;
            if (pick < 35)
                line = scoreLine(w, rng, false);
            else if (pick < 50)
                line = scoreLine(w, rng, true);
            else if (pick < 70)
                line = waitsLine(w, rng);
            else if (pick < 90)
                line = plainWaitsLine(thirteens[i], rng);
            else if (pick < 94)
                line = Line(false)
                           .str("mode", "judge")
                           .tiles("tiles", completeHands(1, rng())[0])
                           .done();
            else if (pick < 97)
                line =
                    Line(false)
                        .str("mode", "discards")
                        .tiles("concealed", fourteens[static_cast<std::size_t>(i / 50)].concealed)
                        .done();
            else
                line = kFaulty[rng() % kFaulty.size()];
        }
        out += line;
        out += '\n';
    }
    // The whole corpus is built in memory and written once.
    std::cout << out;
    return 0;
}

}  // namespace
}  // namespace quillor::bench

int main(int argc, char** argv) {
    std::string mode = "mixed";
    int count = 20000;
    unsigned seed = 24;
    // Arguments are read in flag and value pairs, and unknown flags are skipped along with their
    // value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--mode")
            mode = argv[i + 1];
        else if (a == "--count")
            count = std::stoi(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
    }
    // An even argc means a flag was left without a value, so the usage message is printed and the
    // program exits with 2; so does an unknown mode or a count below 1.
    if ((mode != "mixed" && mode != "score" && mode != "waits") || count < 1 || argc % 2 == 0) {
        std::cerr << "usage: hand_tool_corpus [--mode mixed|score|waits] [--count N] [--seed S]\n";
        return 2;
    }
    return quillor::bench::run(mode, count, seed);
}
