#pragma once
// The one way the table asks a seat that no person plays for a decision: it shows the seat's
// view and the choices the rules leave, and takes one action back, which it then checks like a
// person's request. Our bots stand behind it, and so can an outside program.

#include <cstdint>
#include <vector>

#include "hand/call_options.h"
#include "server/engine/bots/view.h"

namespace quillor::engine::bots {

struct KanChoice {
    int tile = 0;
    bool added = false;  // added to a pon; otherwise a concealed kan
};

// The seat must act: after its draw (`view.drawn` set), or after its chi or pon (no draw).
struct TurnOffer {
    bool mayTsumo = false;  // the drawn tile completes a hand worth a win
    bool mayRiichi =
        false;  // closed, 1000 points and four draws left: a tenpai discard may declare
    std::vector<KanChoice> kans;  // the kans the rules allow now, in the table's order
};

// The concealed and added kans among the hand library's options after a draw, in its order.
inline std::vector<KanChoice> kanChoices(const CallOptions& o) {
    std::vector<KanChoice> kans;
    if (!o.callOptions[kOptionKan]) return kans;
    for (int i = 0; i < o.kanOptionCount; ++i) {
        const int code = o.kanOptions[static_cast<std::size_t>(i)];
        if (code > kAddedKanOffset)
            kans.push_back({code - kAddedKanOffset, true});
        else if (code < kOpenKanOffset)
            kans.push_back({code, false});
    }
    return kans;
}

// Another seat discarded `tile`, or added it to a pon.
struct CallOffer {
    int tile = 0;
    int from = 0;
    bool addedKan = false;  // the tile was added to a pon: only a win can take it
    bool mayRon = false;    // the tile completes a hand worth a win, not in furiten
    bool mayPon = false;
    bool mayKan = false;
    PaiList chiLows;  // the lowest tile of each run a chi can make
};

enum class ActionKind : uint8_t {
    Discard,  // tile: the discard
    Riichi,   // tile: the discard that declares
    Tsumo,
    ConcealedKan,  // tile: the kan's tile
    AddedKan,      // tile: the tile added
    Ron,
    Chi,  // tile: the lowest tile of the run
    Pon,
    Kan,
    Pass,
};

struct SeatAction {
    ActionKind kind = ActionKind::Pass;
    int tile = 0;

    bool operator==(const SeatAction&) const = default;
};

class SeatBrain {
  public:
    virtual ~SeatBrain() = default;
    // An answer the rules do not allow is replaced by the table: a discard of the drawn tile (or
    // of the last tile) on a turn, a pass on a call.
    virtual SeatAction onTurn(const BotView& view, const TurnOffer& offer) = 0;
    virtual SeatAction onCall(const BotView& view, const CallOffer& offer) = 0;
};

}  // namespace quillor::engine::bots
