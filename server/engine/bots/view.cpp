#include "server/engine/bots/view.h"

#include <algorithm>

namespace quillor::engine::bots {

bool BotView::closed() const {
    const auto& melds = self().melds;
    return std::none_of(melds.begin(), melds.end(), [](const Meld& m) { return m.open(); });
}

int BotView::discardsSoFar() const {
    int n = 0;
    for (const SeatView& s : seats)
        n += static_cast<int>(s.river.size());
    return n;
}

}  // namespace quillor::engine::bots
