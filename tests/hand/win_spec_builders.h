#pragma once
// Shorthand for the winning hands of the scoring tables.

#include <utility>
#include <vector>

#include "hand/win_spec.h"

namespace quillor::test {

inline MeldSpec chi(PaiList t) {
    return {MeldKind::Chi, std::move(t), 3};
}
inline MeldSpec pon(int t, int from = 2) {
    return {MeldKind::Pon, {t, t, t}, from};
}
inline MeldSpec ankan(int t) {
    return {MeldKind::Ankan, {t, t, t, t}, 0};
}
inline MeldSpec minkan(int t, int from = 2) {
    return {MeldKind::Minkan, {t, t, t, t}, from};
}
inline MeldSpec kakan(int t, int from = 1) {
    return {MeldKind::Kakan, {t, t, t, t}, from};
}

// seatWind 1 (South) puts the dealer at the left, position 3; seatWind 0 makes us the dealer.
inline WinSpec hand(PaiList concealed, int win, bool tsumo, int seatWind = 1,
                    std::vector<MeldSpec> melds = {}) {
    WinSpec s;
    s.concealed = std::move(concealed);
    s.winTile = win;
    s.tsumo = tsumo;
    s.seatWind = seatWind;
    s.melds = std::move(melds);
    return s;
}

template <typename F>
WinSpec with(WinSpec s, F f) {
    f(s);
    return s;
}

}  // namespace quillor::test
