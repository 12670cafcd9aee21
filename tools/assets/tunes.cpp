/*
 * Two background tunes are composed from a fixed random seed, so each call builds the same song. A
 * Style gives the key, scale, chord cycle and rhythms. phrase walks a ladder of scale steps to
 * write melody bars, and echo replays a phrase later and shifted. calm and lively build their lead
 * track from phrases and echoes, and write the accompaniment bar by bar from the chord cycle. Each
 * phrase call takes draws from the shared Dice, so reordering or adding phrase calls changes every
 * later phrase, while echo takes none.
 */
#include "tunes.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace quillor::assets {
namespace {

// A bar is 4 * kBeat ticks throughout, and an eighth is kBeat / 2.
constexpr std::uint32_t kBeat = MidiSong::kTicksPerQuarter;

// A small fixed generator: the same seed gives the same tune on every machine.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    // This is a linear congruential step. The result uses the bits from 8 up, taken modulo n, so
    // it lies in 0 to n - 1, and n must be positive.
    int below(int n) {
        state_ = state_ * 1664525u + 1013904223u;
        return int((state_ >> 8) % std::uint32_t(n));
    }
    bool chance(int percent) { return below(100) < percent; }

  private:
    std::uint32_t state_;
};

struct Style {
    int tonic;                    // MIDI key of the home note of the melody
    std::vector<int> scale;       // melody scale, semitones above the tonic
    std::vector<int> chordRoots;  // semitones above the tonic, one chord per bar, cycling
    std::vector<bool> chordMinor;
    std::vector<std::vector<int>> rhythms;  // melody rhythms of one bar, in eighths, summing to 8
};

// which 0 is the chord's root, 1 its third (3 semitones if minor, otherwise 4) and 2 its fifth. In
// calm, bar 1 has root 9 and is minor, so its tones are 9, 12 and 16 above the tonic.
int chordTone(const Style& s, int bar, int which) {
    const int root = s.chordRoots[std::size_t(bar) % s.chordRoots.size()];
    const bool minor = s.chordMinor[std::size_t(bar) % s.chordMinor.size()];
    const int steps[3] = {0, minor ? 3 : 4, 7};
    return root + steps[which % 3];
}

// The scale note nearest to a pitch (as an index into an unbounded scale ladder).
int ladderIndex(const Style& s, int pitch) {
    // Indices -20 to 29 are searched. On a tie the lower index stays, because the test is a strict
    // less-than. For calm's five-note scale on 62, pitch 69 gives index 3.
    int best = 0, bestDistance = 1000;
    for (int i = -20; i < 30; ++i) {
        // This is floor division for negative indices. For i = -1 with 5 notes, the octave is (-1
        // - 5 + 1) / 5 = -1 and the degree is 4.
        const int octave = (i >= 0 ? i : i - int(s.scale.size()) + 1) / int(s.scale.size());
        const int degree = i - octave * int(s.scale.size());
        const int p = s.tonic + octave * 12 + s.scale[std::size_t(degree)];
        if (std::abs(p - pitch) < bestDistance) {
            bestDistance = std::abs(p - pitch);
            best = i;
        }
    }
    return best;
}

int ladderPitch(const Style& s, int index) {
    const int n = int(s.scale.size());
    // This is the inverse of ladderIndex: in calm, index 7 gives octave 1 and degree 2, so 62 + 12
    // + 4 = 78.
    const int octave = (index >= 0 ? index : index - n + 1) / n;
    return s.tonic + octave * 12 + s.scale[std::size_t(index - octave * n)];
}

bool isChordTone(const Style& s, int bar, int pitch) {
    for (int v = 0; v < 3; ++v)
        if (((pitch - s.tonic - chordTone(s, bar, v)) % 12 + 12) % 12 == 0) return true;
    return false;
}

// The chord tone of `bar` nearest to ladder position `from` (ties broken by the dice).
int nearestChordTone(const Style& s, Dice& dice, int bar, int from) {
    // The search steps out up to 3 scale steps, and the dice decides which side is tried first. At
    // d = 0 the same spot is tested twice. If nothing is found, from is returned unchanged.
    for (int d = 0; d <= 3; ++d) {
        const int first = dice.chance(50) ? d : -d;
        if (isChordTone(s, bar, ladderPitch(s, from + first))) return from + first;
        if (isChordTone(s, bar, ladderPitch(s, from - first))) return from - first;
    }
    return from;
}

// One phrase of `bars` bars: strong beats land on chord tones, the notes between walk the scale
// and drift back towards the middle of the range, and the phrase ends on the chord's root.
std::vector<MidiNote> phrase(const Style& s, Dice& dice, int firstBar, int bars, int lift,
                             int velocity) {
    // For calm, low is index -1 (pitch 59), high is 7 (78, the nearest to 79), and middle is 3
    // plus lift.
    const int low = ladderIndex(s, s.tonic - 3), high = ladderIndex(s, s.tonic + 17);
    const int middle = ladderIndex(s, s.tonic + 7) + lift;
    std::vector<MidiNote> notes;
    int position = nearestChordTone(s, dice, firstBar, middle);
    int repeats = 0;
    for (int b = 0; b < bars; ++b) {
        const int bar = firstBar + b;
        const auto& rhythm = s.rhythms[std::size_t(dice.below(int(s.rhythms.size())))];
        std::uint32_t at = std::uint32_t(bar) * 4 * kBeat;
        int eighth = 0;
        for (std::size_t k = 0; k < rhythm.size(); ++k) {
            const int before = position;
            // The phrase's final note moves at most 4 steps to the nearest pitch of the bar's
            // chord root, with the lower step winning a tie. It stays put if no such pitch is
            // within reach.
            const bool last = b == bars - 1 && k == rhythm.size() - 1;
            if (last) {
                int best = position, bestDistance = 100;
                for (int d = -4; d <= 4; ++d)
                    if (((ladderPitch(s, position + d) - s.tonic - chordTone(s, bar, 0)) % 12 +
                         12) % 12 ==
                            0 &&
                        std::abs(d) < bestDistance) {
                        best = position + d;
                        bestDistance = std::abs(d);
                    }
                position = best;
            } else {
                // A note more than 2 steps from the middle moves toward it 75% of the time.
                // Otherwise the direction is a coin toss, and the step is 1 (75%) or 2.
                const int towardMiddle = position > middle + 2 ? -1 : position < middle - 2 ? 1 : 0;
                const int up = towardMiddle != 0 ? (dice.chance(75) ? towardMiddle : -towardMiddle)
                                                 : (dice.chance(50) ? 1 : -1);
                position += up * (dice.chance(75) ? 1 : 2);
                // Notes starting on beats 1 and 3, at eighths 0 and 4, are pulled onto a chord
                // tone.
                if (eighth % 4 == 0) position = nearestChordTone(s, dice, bar, position);
            }
            // An out-of-range note lands one step inside the bound rather than on it.
            if (position > high) position = high - 1;
            if (position < low) position = low + 1;
            repeats = position == before ? repeats + 1 : 0;
            // A note that would be the third equal pitch in a row is moved one step toward the
            // middle. The final note is exempt so that it can stay on the root.
            if (repeats >= 2 && !last) {
                position += position > middle ? -1 : 1;
                repeats = 0;
            }
            // The rhythm counts eighths, so 3 gives 1.5 beats. Each note sounds a sixteenth of a
            // beat short, leaving a small gap.
            const std::uint32_t length = std::uint32_t(rhythm[k]) * kBeat / 2;
            // Notes on beats 1 and 3 are 12 louder, and every note loses 0 to 7 at random.
            const int accent = eighth % 4 == 0 ? 12 : 0;
            notes.push_back({at, length - kBeat / 16, std::uint8_t(ladderPitch(s, position)),
                             std::uint8_t(velocity + accent - dice.below(8))});
            at += length;
            eighth += rhythm[k];
        }
    }
    return notes;
}

void append(std::vector<MidiNote>& to, const std::vector<MidiNote>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// A phrase again, later, optionally moved along the scale: sections that return sound familiar.
std::vector<MidiNote> echo(const Style& s, const std::vector<MidiNote>& source, int barShift,
                           int scaleShift) {
    // Phrase pitches are already on the ladder, so ladderIndex maps each one back to its own step
    // before it is shifted by scaleShift.
    std::vector<MidiNote> out;
    for (auto n : source) {
        n.start += std::uint32_t(barShift) * 4 * kBeat;
        n.key = std::uint8_t(ladderPitch(s, ladderIndex(s, n.key) + scaleShift));
        out.push_back(n);
    }
    return out;
}

MidiSong calm() {
    // D major pentatonic over a slow D - Bm - G - A (and Em - A) progression.
    Style s{62,
            {0, 2, 4, 7, 9},
            {0, 9, 5, 7, 0, 9, 2, 7},
            {false, true, false, false, false, true, true, false},
            {{4, 2, 2}, {2, 2, 4}, {3, 1, 4}, {2, 2, 2, 2}, {6, 2}, {8}}};
    Dice dice(0x51a7e);
    const int bars = 36;
    MidiSong song;
    // Tempo is 84 quarters a minute: 60000000 / 84 gives 714285 microseconds per quarter.
    song.microsecondsPerQuarter = 60000000 / 84;

    MidiTrack lead{"flute", 0, 77, 96, 58, {}};
    // intro 2 bars, A 8, B 8, A' 8, C 8, outro 2
    const auto a1 = phrase(s, dice, 2, 4, 0, 76);
    const auto a2 = phrase(s, dice, 6, 4, 0, 76);
    append(lead.notes, a1);
    append(lead.notes, a2);
    const auto b1 = phrase(s, dice, 10, 4, 2, 80);
    append(lead.notes, b1);
    append(lead.notes, echo(s, b1, 4, -1));
    append(lead.notes, echo(s, a1, 16, 0));
    append(lead.notes, phrase(s, dice, 22, 4, 1, 78));
    append(lead.notes, phrase(s, dice, 26, 4, 3, 82));
    append(lead.notes, echo(s, a2, 24, 0));
    lead.notes.push_back({34u * 4 * kBeat, 8 * kBeat, std::uint8_t(s.tonic + 12), 70});

    MidiTrack harp{"koto", 1, 107, 84, 80, {}};
    MidiTrack pad{"strings", 2, 48, 58, 64, {}};
    MidiTrack bass{"bass", 3, 32, 90, 64, {}};
    // The harp pattern lists chord tones (0 root, 1 third, 2 fifth) for the bar's eight eighths.
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < bars; ++bar) {
        const std::uint32_t at = std::uint32_t(bar) * 4 * kBeat;
        // The chord root is placed in the octave below the tonic: in bar 1, 62 - 12 + 9 = 59.
        const int root = s.tonic - 12 + s.chordRoots[std::size_t(bar) % s.chordRoots.size()] % 12;
        for (int k = 0; k < 8; ++k)
            harp.notes.push_back(
                {at + std::uint32_t(k) * kBeat / 2, kBeat,
                 std::uint8_t(root + 12 + chordTone(s, bar, pattern[k]) - chordTone(s, bar, 0)),
                 std::uint8_t(k % 4 == 0 ? 70 : 56)});
        for (int v = 0; v < 3; ++v)
            pad.notes.push_back({at, 4 * kBeat - 20,
                                 std::uint8_t(root + chordTone(s, bar, v) - chordTone(s, bar, 0)),
                                 50});
        // The bass plays the root on beat 1 and the fifth on beat 3, each two beats long minus a
        // small gap.
        bass.notes.push_back({at, 2 * kBeat - 40, std::uint8_t(root - 12), 80});
        bass.notes.push_back({at + 2 * kBeat, 2 * kBeat - 40, std::uint8_t(root - 12 + 7), 70});
    }
    song.tracks = {lead, harp, pad, bass};
    return song;
}

MidiSong lively() {
    // A minor pentatonic, driving: Am - F - G - Em, then Am - G - F - E.
    Style s{69,
            {0, 3, 5, 7, 10},
            {0, 8, 10, 7, 0, 10, 8, 7},
            {true, false, false, true, true, false, false, false},
            {{1, 1, 2, 1, 1, 2},
             {2, 1, 1, 2, 2},
             {1, 1, 1, 1, 2, 2},
             {3, 1, 2, 2},
             {2, 2, 1, 1, 2},
             {1, 1, 2, 4}}};
    Dice dice(0x2ea7c4);
    const int bars = 56;
    MidiSong song;
    // Tempo is 152 quarters a minute.
    song.microsecondsPerQuarter = 60000000 / 152;

    MidiTrack lead{"shamisen", 0, 106, 104, 52, {}};
    MidiTrack brass{"brass", 1, 61, 84, 76, {}};
    // intro 4, A 8, A' 8, B 8, A 8, B' 8, A'' 8, outro 4
    const auto a1 = phrase(s, dice, 4, 4, 0, 92);
    const auto a2 = phrase(s, dice, 8, 4, 0, 92);
    append(lead.notes, a1);
    append(lead.notes, a2);
    append(lead.notes, echo(s, a1, 8, 1));
    append(lead.notes, echo(s, a2, 8, -1));
    const auto b1 = phrase(s, dice, 20, 4, 3, 98);
    const auto b2 = phrase(s, dice, 24, 4, 2, 98);
    append(lead.notes, b1);
    append(lead.notes, b2);
    append(lead.notes, echo(s, a1, 24, 0));
    append(lead.notes, echo(s, a2, 24, 0));
    append(lead.notes, echo(s, b1, 16, 1));
    append(lead.notes, echo(s, b2, 16, 2));
    append(lead.notes, echo(s, a1, 40, 2));
    append(lead.notes, phrase(s, dice, 48, 4, 1, 100));
    lead.notes.push_back({52u * 4 * kBeat, 2 * kBeat, std::uint8_t(s.tonic + 12), 110});

    MidiTrack bass{"bass", 2, 33, 100, 64, {}};
    MidiTrack drums{"drums", 9, 0, 100, 64, {}};
    for (int bar = 0; bar < bars; ++bar) {
        const std::uint32_t at = std::uint32_t(bar) * 4 * kBeat;
        const int root = s.tonic - 24 + s.chordRoots[std::size_t(bar) % s.chordRoots.size()] % 12;
        const bool outro = bar >= bars - 4;
        for (int k = 0; k < 8; ++k) {
            // Across the eight eighths the bass plays the root, with the octave on the 4th and 8th
            // and the fifth on the 7th; offbeats are quieter.
            const int key = root + ((k == 3 || k == 7) ? 12 : (k == 6 ? 7 : 0));
            bass.notes.push_back({at + std::uint32_t(k) * kBeat / 2, kBeat / 2 - 30,
                                  std::uint8_t(key), std::uint8_t(k % 2 ? 82 : 100)});
        }
        // A brass chord falls on the offbeat after beat 4 of every odd bar, between the intro and
        // the outro.
        if (bar >= 4 && !outro && bar % 2 == 1)
            for (int v = 0; v < 3; ++v) {
                // The brass plays the chord tone one octave below its place in the tonic octave.
                // In bar 5 the root is 10 and major, so the keys are 67, 71 and 74.
                const int key = s.tonic + chordTone(s, bar, v) - chordTone(s, bar, 0) +
                                s.chordRoots[std::size_t(bar) % s.chordRoots.size()] % 12 - 12;
                brass.notes.push_back(
                    {at + 3 * kBeat + kBeat / 2, kBeat / 2, std::uint8_t(key), 88});
            }
        for (int k = 0; k < 8; ++k) {
            const std::uint32_t t = at + std::uint32_t(k) * kBeat / 2;
            drums.notes.push_back({t, kBeat / 4, 42, std::uint8_t(k % 2 ? 60 : 80)});  // closed hat
            // Under General MIDI percussion, 36 is the bass drum and 38 the snare; the kick adds
            // an extra hit on the sixth eighth of odd bars.
            if (k == 0 || k == 4 || (k == 5 && bar % 2 == 1))
                drums.notes.push_back({t, kBeat / 4, 36, 108});
            if (k == 2 || k == 6) drums.notes.push_back({t, kBeat / 4, 38, 100});
        }
        // A crash (49) marks bars 4, 12, 20 and so on, which start each eight-bar section, and the
        // last bar.
        if (bar % 8 == 4 || bar == bars - 1) drums.notes.push_back({at, kBeat, 49, 100});
        // Toms (45) play four sixteenths on the last beat of the bar before each section, rising
        // in velocity 80, 88, 96, 104.
        if (bar % 8 == 3)
            for (int k = 0; k < 4; ++k)
                drums.notes.push_back({at + 3 * kBeat + std::uint32_t(k) * kBeat / 4, kBeat / 8, 45,
                                       std::uint8_t(80 + 8 * k)});
    }
    song.tracks = {lead, brass, bass, drums};
    return song;
}

}  // namespace

MidiSong composeTune(const std::string& mood) {
    // Any mood other than these two is rejected with std::invalid_argument.
    if (mood == "calm") return calm();
    if (mood == "lively") return lively();
    throw std::invalid_argument("unknown tune mood: " + mood);
}

}  // namespace quillor::assets
