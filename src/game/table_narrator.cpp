/*
 * Turns the shared GameRecords into Narration pairs, a short text and a full text, for the table's
 * spoken notices and for readings asked for by kind. Every TableNarrator method here is const and
 * reads game_ without changing it. Most methods build a list of parts and join them with joined,
 * which skips empty parts, so a tile or name that cannot be read drops out. tileSpeech names
 * tiles, and who names a seat by screen position for a player or by seat wind when tableMode is 2.
 * reading dispatches a TableReading to the matching method.
 */
#include "game/table_narrator.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/model.h"
#include "game/result_text.h"
#include "hand/tiles.h"
#include "hand/yaku.h"

namespace quillor {
namespace {

// A scoreChange equal to this is read as a change of 0. result reads it so, and panel shows it as
// 0 where a plain 0 shows nothing.
constexpr int32_t kZeroChange = 1000000;
// When the last yaku list entry equals this, result reads han and fu instead of a name.
constexpr int kFuHanMarker = 255;
// wallLeft subtracts wallDrawn from this and never goes below 0.
constexpr int kWallTiles = 70;

// Indexed by a suited tile's last digit minus one.
constexpr std::array<const char*, 9> kNumbers = {"イー", "リャン", "サン", "スー",  "ウー",
                                                 "ロー", "チー",   "パー", "キュー"};
// Indexed by seat wind minus one, and by roundWind in handStart.
constexpr std::array<const char*, 4> kWinds = {"トン", "ナン", "シャー", "ペー"};
// Indexed by a seat's offset from the own seat, posSeat[0].
constexpr std::array<const char*, 4> kPositions = {"ジブン", "シモチャ", "トイメン", "カミチャ"};

// The yaku name table read aloud, by the same index.
constexpr std::array<const char*, kYakuNameCount> kYakuReadings = {"テンホー",
                                                                   "チーホー",
                                                                   "スーカンツ",
                                                                   "スーアンコー",
                                                                   "コクシムソウ",
                                                                   "リューイーソー",
                                                                   "チューレンポートー",
                                                                   "チンロートー",
                                                                   "ツーイーソー",
                                                                   "ダイスーシー",
                                                                   "ショウスーシー",
                                                                   "ダイサンゲン",
                                                                   "チートイツ",
                                                                   "トイトイ",
                                                                   "ホンロートー",
                                                                   "サンショクドウコー",
                                                                   "サンアンコー",
                                                                   "サンカンツ",
                                                                   "ショウサンゲン",
                                                                   "バカゼ",
                                                                   "ジカゼ",
                                                                   "ハク",
                                                                   "ハツ",
                                                                   "チュン",
                                                                   "リンシャンカイホー",
                                                                   "チャンカン",
                                                                   "タンヤオ",
                                                                   "チャンタ",
                                                                   "チャンタ",
                                                                   "ジュンチャン",
                                                                   "ジュンチャン",
                                                                   "イッツー",
                                                                   "イッツー",
                                                                   "ホンイツ",
                                                                   "ホンイツ",
                                                                   "リーチ",
                                                                   "ダブルリーチ",
                                                                   "イッパツ",
                                                                   "メンゼンツモ",
                                                                   "ピンフ",
                                                                   "リャンペーコー",
                                                                   "イーペーコー",
                                                                   "サンショク",
                                                                   "サンショク",
                                                                   "チンイツ",
                                                                   "チンイツ",
                                                                   "ハイテイ",
                                                                   "ホウテイ",
                                                                   "ドラ",
                                                                   "ヤクマン",
                                                                   "ハン",
                                                                   "マンガン",
                                                                   "ハネマン",
                                                                   "バイマン",
                                                                   "サンバイマン",
                                                                   "フ",
                                                                   "ツモ",
                                                                   "ロン"};

// Empty parts are skipped, so no separator is doubled: a, empty and b joined with a comma give
// a,b.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// Only positive values get a plus sign; 0 stays unsigned and negative values keep their minus.
std::string signedNumber(int32_t value) {
    return (value > 0 ? "+" : "") + std::to_string(value);
}

std::string meldName(int kind) {
    switch (kind) {
        case kMeldChi:
            return "チー";
        case kMeldPon:
            return "ポン";
        case kMeldAnkan:
            return "アンカン";
        case kMeldMinkan:
            return "カン";
        case kMeldKakan:
            return "カカン";
        default:
            return {};
    }
}

// Trims only spaces at both ends; an all-space name gives an empty string, which joined then
// drops.
std::string trimmedName(const std::string& name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool validSeat(int seat) {
    return seat >= 0 && seat < kSeats;
}

// The button's name and the key that presses it.
std::string actionName(int button, const OfferedActions& actions) {
    // Button 1 has a different name in a result state, and button 4 depends on whether it is the
    // own turn; an unknown button gives an empty name.
    switch (button) {
        case 0:
            return "オーケー";
        case 1:
            return actions.resultState ? "ツギノキョク" : "チー";
        case 2:
            return "ポン";
        case 3:
            return "カン";
        case 4:
            return actions.ownTurn ? "ツモ" : "ロン";
        case 5:
            return "リーチ";
        case 6:
            return "パス";
        default:
            return {};
    }
}

// "3プン", "1プン 30ビョウ", "10ビョウ".
std::string duration(int seconds) {
    // Negative seconds read as 0, and whole minutes leave out the seconds part.
    seconds = std::max(seconds, 0);
    if (seconds < 60) return std::to_string(seconds) + "ビョウ";
    const std::string minutes = std::to_string(seconds / 60) + "プン";
    return seconds % 60 == 0 ? minutes : minutes + " " + std::to_string(seconds % 60) + "ビョウ";
}

// Button 0 is F3 and the rest are offset by three, so button 1 is F4 and button 6 is F9.
std::string actionKey(int button) {
    return button == 0 ? "F3" : "F" + std::to_string(button + 3);
}

}  // namespace

// Returns an empty name for a tile it cannot read, so callers that join names drop it. A suited
// tile below 30 takes its number from the last digit and its suit from the tens: 23 gives
// kNumbers[2] with the third suit. Winds and dragons step by two from 31 and 41, so 35 gives
// kWinds[2].
std::string tileSpeech(int tile, bool red) {
    // A value above 100 has kClaimedMark taken off first, so a marked river tile reads as its
    // plain tile.
    if (tile > 100) tile -= kClaimedMark;
    if (tile < 0 || tile > kPaiIndexMax || paiCode[static_cast<std::size_t>(tile)] == 0) return {};
    std::string name;
    if (tile < 30) {
        static constexpr std::array<const char*, 3> suits = {"マン", "ピン", "ソー"};
        name = std::string(kNumbers[static_cast<std::size_t>(tile % 10 - 1)]) +
               suits[static_cast<std::size_t>(tile / 10)];
    } else if (tile < 40) {
        name = kWinds[static_cast<std::size_t>((tile - 31) / 2)];
    } else {
        static constexpr std::array<const char*, 3> dragons = {"ハク", "ハツ", "チュン"};
        name = dragons[static_cast<std::size_t>((tile - 41) / 2)];
    }
    return red ? "アカ" + name : name;
}

std::string tilesSpeech(const std::vector<int>& tiles) {
    std::vector<std::string> names;
    for (int tile : tiles)
        names.push_back(tileSpeech(tile));
    return joined(names, " ");
}

// A watcher hears winds, and a player hears positions relative to the own seat. With posSeat[0] 2,
// seat 1 gives (1-2+4)%4 = 3, the last entry of kPositions.
std::string TableNarrator::who(int seat) const {
    if (!validSeat(seat)) return {};
    if (game_.tableMode == 2) return seatWind(seat);
    const int position = (seat - game_.posSeat[0] + kSeats) % kSeats;
    return kPositions[static_cast<std::size_t>(position)];
}

// A wind outside 1 to 4 gives an empty name.
std::string TableNarrator::seatWind(int seat) const {
    if (!validSeat(seat)) return {};
    const int wind = game_.seatWind[static_cast<std::size_t>(seat)];
    if (wind < 1 || wind > 4) return {};
    return std::string(kWinds[static_cast<std::size_t>(wind - 1)]) + "チャ";
}

int TableNarrator::wallLeft() const {
    return std::max(0, kWallTiles - game_.wallDrawn);
}

// roundWind 1 reads the second wind and any other value the first. The hand number is dealerSeat
// plus one. A tableMode 2 table leaves out the own wind and score.
Narration TableNarrator::handStart() const {
    const std::string round = kWinds[game_.roundWind == 1 ? 1 : 0];
    const std::string hand = std::to_string(game_.dealerSeat + 1) + "キョク";
    const std::string honba = std::to_string(game_.honba) + "ホンバ";
    const int own = game_.posSeat[0];
    // The dora are worked out from the indicators by doraList.
    const std::vector<int> dora = doraList(PaiList(game_.doraInd.begin(), game_.doraInd.end()));
    Narration n;
    if (game_.tableMode == 2) {
        n.shortText = round + hand + " " + honba + "、カンセン";
        n.fullText = round + "バ " + hand + " " + honba + "。カンセンチュウ。ドラ " +
                     tilesSpeech(dora) + "。";
        return n;
    }
    n.shortText = round + hand + " " + honba + "、" + seatWind(own);
    n.fullText = round + "バ " + hand + " " + honba + "。ジブンハ " + seatWind(own) + " " +
                 std::to_string(game_.score[static_cast<std::size_t>(own)]) + "テン。ドラ " +
                 tilesSpeech(dora) + "。";
    return n;
}

// Reads turn.drawTile, which onDraw and onKan set before calling this.
Narration TableNarrator::ownDraw() const {
    const std::string tile = tileSpeech(game_.turn.drawTile);
    return {"ツモ " + tile, "ツモ " + tile + "、ノコリ " + std::to_string(wallLeft()) + "マイ"};
}

Narration TableNarrator::discard(int seat, bool riichi) const {
    const std::string tile = tileSpeech(game_.turn.tile);
    // A declaring discard carries the riichi word in both texts.
    if (riichi) return {who(seat) + " リーチ " + tile, who(seat) + " リーチ、センゲンハイ " + tile};
    return {who(seat) + " " + tile, who(seat) + "ノ ステハイ " + tile};
}

// A chi reads the run from gameEvent.tile, its lowest tile, as applyCall stores it; other kinds
// read the called tile once. The full text adds the discarder and the taken turn.tile when
// fromSeat is valid.
Narration TableNarrator::call(int seat, int kind, int fromSeat) const {
    std::string tiles;
    if (kind == kMeldChi) {
        const int low = game_.gameEvent.tile;
        tiles = tilesSpeech({low, low + 1, low + 2});
    } else {
        tiles = tileSpeech(game_.gameEvent.tile);
    }
    const std::string said = who(seat) + " " + meldName(kind) + " " + tiles;
    std::string full = said;
    if (validSeat(fromSeat)) full += "、" + who(fromSeat) + "カラ " + tileSpeech(game_.turn.tile);
    return {said, full};
}

Narration TableNarrator::kan(int seat, int kind, bool newDora) const {
    // The kan just made is the seat's last; the turn's tile may already be the replacement.
    const auto s = static_cast<std::size_t>(std::clamp(seat, 0, kSeats - 1));
    const int made = game_.kanCount[s];
    // If the kan count is outside 1 to kMeldSlots, the event's tile is read instead.
    const int tile = made > 0 && made <= kMeldSlots
                         ? game_.kanTile[s][static_cast<std::size_t>(made - 1)]
                         : game_.gameEvent.tile;
    std::string said = who(seat) + " " + meldName(kind) + " " + tileSpeech(tile);
    std::string full = said;
    // The newest indicator is the last one onKan pushed. The short text gives only the new dora,
    // and the full text also gives the indicator.
    if (newDora && !game_.doraInd.empty()) {
        const int indicator = game_.doraInd.back();
        said += "、シンドラ " + tileSpeech(doraOf(indicator));
        full += "。シンドラヒョウジハイ " + tileSpeech(indicator) + "、ドラ " +
                tileSpeech(doraOf(indicator));
    }
    return {said, full};
}

// Each offered button gives a plain name and a name with its key. With no buttons the result is
// empty, and reading then gives a fixed reply.
Narration TableNarrator::offered(const OfferedActions& actions) const {
    std::vector<std::string> names, keyed;
    for (int button : actions.buttons) {
        const std::string name = actionName(button, actions);
        names.push_back(name);
        keyed.push_back(name + " " + actionKey(button));
    }
    if (names.empty()) return {};
    return {joined(names, "、"), "デキル ソウサ: " + joined(keyed, "、")};
}

Narration TableNarrator::timeRunningOut(int secondsLeft) const {
    return {std::to_string(secondsLeft) + "ビョウ",
            "ノコリ " + std::to_string(secondsLeft) + "ビョウ"};
}

// Kinds 0 and 1 are win readings with yaku and the hand's value; other kinds are end-of-hand
// texts. Score changes are listed in screen position order, starting from posSeat[0].
Narration TableNarrator::result() const {
    const int kind = game_.resultKind;
    const int seat = seatOfUser(game_, game_.gameEvent.userId) - 1;
    std::vector<std::string> changes;
    for (int p = 0; p < kSeats; ++p) {
        const int s = game_.posSeat[static_cast<std::size_t>(p)];
        int32_t change = game_.scoreChange[static_cast<std::size_t>(s)];
        if (change == kZeroChange) change = 0;
        changes.push_back(who(s) + " " + signedNumber(change));
    }
    const std::string changeText = "テンスウ " + joined(changes, "、") + "。";
    if (kind == 0 || kind == 1) {
        const std::string how = kind == 0 ? "ロン" : "ツモ";
        const std::string value = handValue(game_) + "テン";
        // Only entries present in yakuList are read, even if yakuCount is larger.
        const int count = std::min<int>(game_.yakuCount, static_cast<int>(game_.yakuList.size()));
        std::vector<std::string> yaku;
        std::string valueText;
        // The last entry holds the value text, and the entry before it may hold dora as 100 plus
        // the count, so 103 reads as dora 3 han. Other entries are yaku names with their han,
        // which is left out for yakuman.
        for (int i = 0; i < count; ++i) {
            const int entry = game_.yakuList[static_cast<std::size_t>(i)];
            if (i == count - 1) {
                if (entry == kFuHanMarker)
                    valueText = std::to_string(game_.resultHan) + "ハン " +
                                std::to_string(game_.resultFu) + "フ";
                else if (entry >= 0 && entry < kYakuNameCount)
                    valueText = kYakuReadings[static_cast<std::size_t>(entry)];
            } else if (i == count - 2 && entry > 100) {
                yaku.push_back("ドラ " + std::to_string(entry - 100) + "ハン");
            } else if (entry >= 0 && entry < kYakuNameCount) {
                const int han = yakuHan(entry);
                yaku.push_back(std::string(kYakuReadings[static_cast<std::size_t>(entry)]) +
                               (han >= kYakuman ? "" : " " + std::to_string(han) + "ハン"));
            }
        }
        Narration n;
        n.shortText = who(seat) + " " + how + "、" + valueText + "、" + value;
        std::string from;
        const int fromSeat = seatOfUser(game_, game_.turn.userId) - 1;
        // The discarder is named only for a ron from another valid seat.
        if (kind == 0 && validSeat(fromSeat) && fromSeat != seat)
            from = "、" + who(fromSeat) + "カラ";
        n.fullText = who(seat) + " " + how + " " + tileSpeech(game_.turn.tile) + from + "。" +
                     joined(yaku, "、") + "。" + valueText + "、" + value + "。" + changeText;
        return n;
    }
    std::string end;
    // Kinds 4 and 9 share one text. Any kind not listed falls to the default, which names the
    // event seat when that seat is valid.
    switch (kind) {
        case 3:
            end = "リュウキョク";
            break;
        case 4:
        case 9:
            end = "スーカイカン リュウキョク";
            break;
        case 7:
            end = "スーチャリーチ リュウキョク";
            break;
        case 8:
            end = "スーフーレンダ リュウキョク";
            break;
        default:
            end = (validSeat(seat) ? who(seat) + " " : "") + "チョンボ";
            break;
    }
    return {end, end + "。" + changeText};
}

// Seats are ordered by rankOf, and the stable sort keeps seat order for equal ranks. The lead
// names the leaver when gameOverFlag is 0 and leaverSeat is valid.
Narration TableNarrator::standings(int secondsToLobby) const {
    std::vector<int> seats = {0, 1, 2, 3};
    std::stable_sort(seats.begin(), seats.end(),
                     [&](int a, int b) { return rankOf(game_, a) < rankOf(game_, b); });
    std::vector<std::string> shortParts, fullParts;
    for (int s : seats) {
        const std::string rank = std::to_string(rankOf(game_, s)) + "イ ";
        const std::string score = std::to_string(game_.score[static_cast<std::size_t>(s)]);
        shortParts.push_back(rank + who(s) + " " + score);
        fullParts.push_back(rank + who(s) + " " + trimmedName(game_.userNameOf[s]) + " " + score +
                            "テン、レート " +
                            signedNumber(game_.rateChange[static_cast<std::size_t>(s)]));
    }
    std::string lead = "シュウリョウ";
    if (game_.gameOverFlag == 0 && validSeat(game_.leaverSeat))
        lead = who(game_.leaverSeat) + "ガ タイシュツ、シュウリョウ";
    // The count to the lobby starts with the standings: said with them, not over them.
    const Narration lobby = countdown(Countdown::Lobby, secondsToLobby);
    return {lead + "。" + joined(shortParts, "、") + "。" + lobby.shortText,
            "ゲーム" + lead + "。" + joined(fullParts, "。") + "。" + lobby.fullText + "。"};
}

// Only NextHand has its own text; any other Countdown reads as the count to the lobby.
Narration TableNarrator::countdown(Countdown which, int secondsLeft) const {
    const std::string left = duration(secondsLeft);
    if (which == Countdown::NextHand)
        return {"ツギノキョクマデ " + left, "ツギノキョクマデ " + left + "。F4 デ スグ ツギヘ"};
    return {"ロビーマデ " + left, "ロビーニ モドルマデ " + left + "。F3 デ スグ モドリマス"};
}

// A resultKind of 10 or more counts as the game being over, and then rank and rate change replace
// the riichi mark and the score change. A change of 0 is left out, while kZeroChange shows as 0.
std::string TableNarrator::panel(int seat) const {
    if (!validSeat(seat)) return {};
    const auto s = static_cast<std::size_t>(seat);
    std::vector<std::string> parts;
    // A watcher's "who" is already the seat's wind.
    parts.push_back(game_.tableMode == 2 ? who(seat) : who(seat) + " " + seatWind(seat));
    parts.push_back(trimmedName(game_.userNameOf[seat]));
    parts.push_back(std::to_string(game_.score[s]) + "テン");
    const bool over = game_.resultKind >= 10;
    if (game_.reachPos[s] > 0 && !over) parts.push_back("リーチ");
    const int32_t change = game_.scoreChange[s];
    if (over)
        parts.push_back(std::to_string(rankOf(game_, seat)) + "イ、レート " +
                        signedNumber(game_.rateChange[s]));
    else if (change != 0)
        parts.push_back(change == kZeroChange ? "0" : signedNumber(change));
    return joined(parts, "、");
}

// reachPos is a 1-based river place, so in the full text the tile at index reachPos-1 carries the
// riichi word. Tiles above kClaimedMark are flagged as called, and an empty river gives a fixed
// text.
std::string TableNarrator::riverOf(int seat, bool full) const {
    const auto s = static_cast<std::size_t>(seat);
    std::vector<std::string> tiles;
    for (int i = 0; i < game_.riverCount[s] && i < kRiverSlots; ++i) {
        const int tile = game_.river[s][static_cast<std::size_t>(i)];
        std::string name = tileSpeech(tile);
        if (full && i + 1 == game_.reachPos[s]) name = "リーチ " + name;
        if (full && tile > kClaimedMark) name += " ナキ";
        tiles.push_back(name);
    }
    if (tiles.empty()) return "ステハイ ナシ";
    return (full ? "ステハイ " + std::to_string(tiles.size()) + "マイ " : "") + joined(tiles, " ");
}

// Walks the melds in call order, keeping a separate index into the chi, pon and kan lists, which
// applyCall and onKan fill in that same order. Open and added kans both read from the kan lists.
// The full text adds the source seat except for a closed kan or a meld from the seat itself.
std::string TableNarrator::meldsOf(int seat, bool full) const {
    const auto s = static_cast<std::size_t>(seat);
    std::vector<std::string> melds;
    int chi = 0, pon = 0, kanIndex = 0;
    for (int m = 0; m < game_.meldCount[s] && m < kMeldSlots; ++m) {
        const int kind = game_.meldKind[s][static_cast<std::size_t>(m)];
        std::string tiles;
        int from = -1;
        if (kind == kMeldChi && chi < kMeldSlots) {
            const int low = game_.chiLow[s][static_cast<std::size_t>(chi)];
            tiles = tilesSpeech({low, low + 1, low + 2});
            from = game_.meldFrom[s][kFromChi][static_cast<std::size_t>(chi++)];
        } else if (kind == kMeldPon && pon < kMeldSlots) {
            tiles = tileSpeech(game_.ponTile[s][static_cast<std::size_t>(pon)]);
            from = game_.meldFrom[s][kFromPon][static_cast<std::size_t>(pon++)];
        } else if (kind >= kMeldAnkan && kanIndex < kMeldSlots) {
            tiles = tileSpeech(game_.kanTile[s][static_cast<std::size_t>(kanIndex)]);
            from = game_.meldFrom[s][kFromKan][static_cast<std::size_t>(kanIndex++)];
        }
        std::string text = meldName(kind) + " " + tiles;
        if (full && kind != kMeldAnkan && from != seat && validSeat(from))
            text += " " + who(from) + "カラ";
        melds.push_back(text);
    }
    // An empty short text lets callers skip the melds, while the full text says there are none.
    if (melds.empty()) return full ? "ナキ ナシ" : "";
    return "ナキ " + joined(melds, "、");
}

// Reads the own hand at posSeat[0]. A hidden hand gives a fixed reply and zero slots are skipped.
// The drawn tile is added only while the own seat holds a draw it must discard.
Narration TableNarrator::hand() const {
    const int own = game_.posSeat[0];
    const auto s = static_cast<std::size_t>(own);
    if (game_.handHidden[s] == 1) return {"ミエマセン", "テハイハ ミエマセン"};
    std::vector<int> tiles;
    for (int16_t tile : game_.hand[s])
        if (tile != 0) tiles.push_back(tile);
    const bool drawn =
        game_.turn.seat == own && game_.holdsDraw && game_.mustDiscard && game_.turn.drawTile != 0;
    std::string shortText = tilesSpeech(tiles);
    std::string fullText = "テハイ " + std::to_string(tiles.size()) + "マイ " + shortText;
    if (drawn) {
        shortText += "、ツモ " + tileSpeech(game_.turn.drawTile);
        fullText += "。ツモハイ " + tileSpeech(game_.turn.drawTile);
    }
    const std::string melds = meldsOf(own, false);
    if (!melds.empty()) shortText += "、" + melds;
    fullText += "。" + meldsOf(own, true) + "。";
    return {shortText, fullText};
}

// position indexes posSeat, so position 0 is the own seat.
Narration TableNarrator::river(int position) const {
    const int seat = game_.posSeat[static_cast<std::size_t>(position)];
    const std::string riichi =
        game_.reachPos[static_cast<std::size_t>(seat)] > 0 ? " リーチチュウ" : "";
    std::string shortText = who(seat) + riichi + "、" + riverOf(seat, false);
    const std::string melds = meldsOf(seat, false);
    if (!melds.empty()) shortText += "、" + melds;
    return {shortText, who(seat) + " " + seatWind(seat) + riichi + "。" + riverOf(seat, true) +
                           "。" + meldsOf(seat, true) + "。"};
}

// Lists scores in screen position order; the full text adds the riichi sticks and honba.
Narration TableNarrator::scores() const {
    std::vector<std::string> shortParts, fullParts;
    for (int p = 0; p < kSeats; ++p) {
        const int s = game_.posSeat[static_cast<std::size_t>(p)];
        const std::string score = std::to_string(game_.score[static_cast<std::size_t>(s)]);
        shortParts.push_back(who(s) + " " + score);
        fullParts.push_back(who(s) + " " + seatWind(s) + " " + trimmedName(game_.userNameOf[s]) +
                            " " + score + "テン");
    }
    return {joined(shortParts, "、"), joined(fullParts, "、") + "。リーチボウ " +
                                          std::to_string(game_.reachSticks) + "、" +
                                          std::to_string(game_.honba) + "ホンバ。"};
}

// Both texts list the dora that doraList derives from the indicators; the full text lists the
// indicators first.
Narration TableNarrator::dora() const {
    const PaiList indicators(game_.doraInd.begin(), game_.doraInd.end());
    return {"ドラ " + tilesSpeech(doraList(indicators)), "ドラヒョウジハイ " +
                                                             tilesSpeech(indicators) + "、ドラ " +
                                                             tilesSpeech(doraList(indicators))};
}

Narration TableNarrator::wall() const {
    return {"ノコリ " + std::to_string(wallLeft()),
            "ヤマノ ノコリ " + std::to_string(wallLeft()) + "マイ"};
}

// A turn user who sits at no valid seat gives a fixed reply.
Narration TableNarrator::turn() const {
    const int seat = seatOfUser(game_, game_.turn.userId) - 1;
    if (!validSeat(seat)) return {"ジュンバン ナシ", "マダ ダレノ バンデモ アリマセン"};
    return {who(seat) + "ノ バン", who(seat) + " " + seatWind(seat) + " " +
                                       trimmedName(game_.userNameOf[seat]) + "ノ バン"};
}

// A null waits pointer means the helper is off. Each wait reads its tile, the tiles left and a
// note for tsumo-only or no-yaku waits, and furiten is added at the end of both texts.
Narration TableNarrator::waitsText(const HelperWaits* waits) const {
    if (!waits) return {"ヘルパー オフ", "テハイ ヘルパーガ オフデス。F10 デ オンニ ナリマス"};
    if (waits->waits.empty()) return {"マチ ナシ", "イマノ テハイニ マチハ アリマセン"};
    std::vector<std::string> shortParts, fullParts;
    for (const HelperWait& w : waits->waits) {
        std::string note;
        if (w.note == WaitNote::TsumoOnly) note = " ツモノミ";
        if (w.note == WaitNote::NoYaku) note = " ヤクナシ";
        shortParts.push_back(tileSpeech(w.tile) + " " + std::to_string(w.left) + note);
        fullParts.push_back(tileSpeech(w.tile) + " ノコリ " + std::to_string(w.left) + "マイ" +
                            note);
    }
    const std::string furiten = waits->furiten ? "、フリテン" : "";
    return {"マチ " + joined(shortParts, "、") + furiten,
            "マチ " + joined(fullParts, "、") + "。ゴウケイ " + std::to_string(waits->total) +
                "マイ" + furiten + "。"};
}

// Seat0 to Seat3 map to positions 0 to 3 by their offset from Seat0. A kind not in the switch
// gives an empty Narration.
Narration TableNarrator::reading(TableReading what, const OfferedActions& actions,
                                 const HelperWaits* waits) const {
    switch (what) {
        case TableReading::Hand:
            return hand();
        case TableReading::Seat0:
        case TableReading::Seat1:
        case TableReading::Seat2:
        case TableReading::Seat3:
            return river(static_cast<int>(what) - static_cast<int>(TableReading::Seat0));
        case TableReading::Scores:
            return scores();
        case TableReading::Dora:
            return dora();
        case TableReading::Wall:
            return wall();
        case TableReading::Turn:
            return turn();
        case TableReading::Actions: {
            Narration n = offered(actions);
            if (n.empty()) return {"ソウサ ナシ", "イマ デキル ソウサハ アリマセン"};
            return n;
        }
        case TableReading::Waits:
            return waitsText(waits);
    }
    return {};
}

}  // namespace quillor
