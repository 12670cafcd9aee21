#pragma once
// One table: the game state from the deal to the last hand, the bots that sit at it, and the
// watchers. Everything arrives as a call (requests, the time) and leaves through the sink, so the
// engine never touches a socket or a clock.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hand/official_win.h"
#include "hand/scoring.h"
#include "server/engine/bots/seat_brain.h"
#include "server/engine/bots/shanten.h"
#include "server/engine/frames.h"
#include "server/engine/outside_seat.h"
#include "server/engine/random.h"
#include "server/engine/requests.h"
#include "server/engine/wall.h"

namespace quillor::engine {

using Millis = std::chrono::milliseconds;

struct SeatPlayer {
    int32_t userId = 0;
    std::string nickname;
    int32_t head = 0;
    int16_t rating = 1500;
    bool bot = false;
    bool replaced = false;  // a person who lost the connection; a bot plays on
    bool back = false;      // ... and has come back: watches the bot finish the hand under way

    // The person's seat is held while they are gone.
    bool away() const { return replaced && !back; }
};

// What one game did for one seat, for the play record.
struct SeatStats {
    int hands = 0;
    int ronWins = 0;
    int tsumoWins = 0;
    int drawnHands = 0;
    int chombo = 0;
    int dealIns = 0;
    int riichi = 0;
    int handsWithCalls = 0;
    int yakumanWins = 0;
    std::array<int, 12> yakumanByNumber{};
    int tsumoAfterRiichi = 0;
    int ronAfterRiichi = 0;
    // Won hands in a row: from the first hand on, at the end, and the longest run.
    int leadingWins = 0;
    int trailingWins = 0;
    int bestRun = 0;
    bool wonEveryHand = true;
};

struct GameOutcome {
    int16_t table = 0;
    std::array<SeatPlayer, 4> players;
    std::array<int32_t, 4> finalScore{};
    std::array<int, 4> place{};
    std::array<int16_t, 4> rateChange{};
    std::array<int16_t, 4> newRating{};
    int leaverSeat = -1;
    std::array<SeatStats, 4> stats;
};

// The official result of one hand, as the engine valued it (tests compare it with the library).
struct HandOutcome {
    int16_t table = 0;
    int hand = 0;  // counted from 1 in each game, as the clients count GameStart
    int resultKind = 0;
    int seat = -1;      // winner or offender
    int fromSeat = -1;  // ron: the discarder
    OfficialWin win;    // wins and chombo, as the server values them
    WinContext context;
    TableFacts facts;  // what the valuation read beyond the winner's records
    std::array<int32_t, 4> scoreChange{};
    std::array<int32_t, 4> score{};
    // As the result message tells them.
    int roundWind = 0;
    int winTile = 0;
    std::vector<int> doraInd;  // the first indicator, then one per kan
    std::vector<int> uraInd;
    bool gameOver = false;
};

// One deal as the seats were told it.
struct DealtHand {
    int16_t table = 0;
    int hand = 0;  // counted from 1 in each game
    int dealer = 0;
    int roundWind = 0;
    int honba = 0;
    int sticks = 0;  // riichi sticks left on the table from earlier hands
    int doraIndicator = 0;
    std::array<SeatPlayer, 4> players;
    std::array<PaiList, 4> hands;  // 13 tiles each, in the order the deal frame carries them
    std::array<int32_t, 4> scores{};
};

enum class CallKind { Chi, Pon, Kan, ConcealedKan, AddedKan };

struct CallMade {
    int16_t table = 0;
    int seat = 0;
    CallKind kind = CallKind::Pon;
    PaiList tiles;    // the whole meld
    int tile = 0;     // the tile claimed, or for a concealed or added kan the tile declared
    int from = -1;    // the seat the sideways tile came from; -1 for a concealed kan
    int newDora = 0;  // a kan's new dora indicator, shown at once; 0 for chi and pon
};

class TableSink {
  public:
    virtual ~TableSink() = default;
    // Every frame for a seated player (bots included, so that they can be observed) or watcher.
    virtual void deliver(int32_t userId, bool bot, const Frame& frame) = 0;
    // The play as it happens, for observers that follow a game; each is told before the frame
    // that carries the same to the clients. The dealer's fourteenth tile counts as a draw.
    virtual void dealt(const DealtHand&) {}
    virtual void drew(int16_t /*table*/, int /*seat*/, int /*tile*/) {}
    // `riverIndex` counts every discard of the seat this hand, claimed ones included.
    virtual void discarded(int16_t /*table*/, int /*seat*/, int /*tile*/, bool /*riichi*/,
                           int /*riverIndex*/) {}
    virtual void called(const CallMade&) {}
    virtual void handOver(const HandOutcome&) {}
    virtual void gameOver(const GameOutcome&) {}
    virtual void debug(const std::string&) {}
};

struct EngineOptions {
    std::optional<uint64_t> seed;
    Millis actionLimit{13000};  // the client's 10 s plus grace
    Millis nextHandLimit{30000};
    Millis botDelayMin{500};  // only while a human sits at the table
    Millis botDelayMax{1500};
    bool alwaysPaced = false;     // bots take their time even with nobody at the table
    bool watchersMayChat = true;  // told to each watcher in the table snapshot
    // Shared by the tables of a server; each table makes its own when none is given.
    ShantenCache* shantenCache = nullptr;
    int botStrength = 3;  // 1 gentle ... 3 the best; 0 the baseline the league measures against
    // Every seat may win on a tile another player adds to a pon (the win counts chankan). Off
    // by default, as the client cannot offer that win to a person.
    bool chankan = false;
    RuleOptions rules;  // how a win is valued where clubs differ
    // The walls of a game's first hands, in order (scripted games); later hands are shuffled.
    std::vector<std::array<int, Wall::kTiles>> walls;
};

class TableGame {
  public:
    enum class Phase { Idle, Discard, Calls, HandOver, GameOver };

    TableGame(int16_t table, TableSink& sink, EngineOptions options);

    int16_t table() const { return table_; }
    Phase phase() const { return phase_; }
    bool running() const { return phase_ != Phase::Idle && phase_ != Phase::GameOver; }
    const std::array<SeatPlayer, 4>& players() const { return players_; }

    // Seats 0-3; seat 0 deals the first hand.
    void startGame(const std::array<SeatPlayer, 4>& players, Millis now);
    // A fixed wall for the next hand instead of a shuffled one (scripted hands).
    void setNextWall(const std::array<int, Wall::kTiles>& tiles) { scriptedWall_ = tiles; }

    void handle(const GameRequest& request, Millis now);
    // Runs what is due by `now`: bot moves and expired time limits.
    void advance(Millis now);
    std::optional<Millis> nextWake() const;

    // The decisions of seat `s` whenever no person plays it, instead of the table's own bot;
    // kept for later games at this table.
    void setBrain(int s, std::unique_ptr<bots::SeatBrain> brain);
    // Seat `s` (a bot's) is played by `seat` for this game, until it is released or gives no
    // answer in time; then the seat's brain plays on. The table does not own it.
    void setOutsideSeat(int s, OutsideSeat* seat);
    // The outside seat's answer to what it was last asked, checked like a person's request; one
    // that comes when nothing is asked is ignored. Applied no sooner than a bot would act.
    void answerFrom(int s, const bots::SeatAction& action, Millis now);
    // The outside seat needs another exchange before it can answer (riichi is declared, then
    // its tile chosen): its time starts again.
    void moreTimeFor(int s, Millis least, Millis now);
    // The outside seat failed: the seat's brain plays it from now on.
    void releaseOutsideSeat(int s, Millis now);

    void addWatcher(int32_t userId);
    void removeWatcher(int32_t userId);
    const std::vector<int32_t>& watchers() const { return watchers_; }
    // The player's connection is gone: a bot plays the seat, which is held for them to the end
    // of the game.
    void seatToBot(int32_t userId, Millis now);
    // The player of a held seat is back: they get the table as it stands (their own hand face up,
    // the others face down) and watch the hand under way; the seat is theirs again from its
    // result on, or from the next deal when the hand was already over. False when no seat of
    // this running game is held for them.
    bool seatReturns(int32_t userId);
    // The player leaves a running game: it ends for everybody.
    void leaveGame(int32_t userId, Millis now);

    // Read-only facts for tests and benchmarks.
    int seatOf(int32_t userId) const;
    std::array<int32_t, 4> scores() const;
    int sticks() const { return sticks_; }
    int honba() const { return honba_; }
    int dealer() const { return dealer_; }
    int roundWind() const { return roundWind_; }
    int serial() const { return serial_; }
    // Copies of each kind found in hands, drawn tiles, rivers, melds, the live wall and the dead
    // wall: 4 of every kind while nothing is lost or duplicated.
    std::array<int, 34> census() const;
    const PaiList& handOf(int seat) const { return seats_[static_cast<std::size_t>(seat)].hand; }
    int drawTileOf(int seat) const { return seats_[static_cast<std::size_t>(seat)].drawTile; }
    const PaiList& riverOf(int seat) const { return seats_[static_cast<std::size_t>(seat)].river; }
    int meldCountOf(int seat) const {
        return static_cast<int>(seats_[static_cast<std::size_t>(seat)].meldKind.size());
    }
    std::vector<int> doraIndicators() const;
    int wallDrawn() const { return wall_.wallDrawn(); }

  private:
    struct Seat {
        PaiList hand;  // concealed, ascending, without the drawn tile
        int drawTile = 0;
        PaiList river;                  // a tile claimed by a call has 100 added
        std::vector<int> discardOrder;  // per river tile: its place among the hand's discards
        std::vector<bool> tsumogiri;    // per river tile: the drawn tile went straight out
        int reachPos = 0;
        bool inReach = false;
        bool ippatsu = false;
        int chiCount = 0;
        std::array<int, 4> chiLow{};
        std::array<int, 4> chiTaken{};
        int ponCount = 0;
        std::array<int, 4> ponTile{};
        int kanCount = 0;
        std::array<int, 4> kanTile{};
        std::array<std::array<int, 3>, 4> meldFrom{};
        std::vector<int> meldKind;
        int minkan = 0;
        int ankan = 0;
        PaiList myActions;
        PaiList afterReach;
        bool nakiOff = false;
        bool watchOff = false;
        bool ready = false;
        bool called = false;
    };
    // What an outside seat was asked and has not yet answered (or whose answer waits for the
    // bots' pace).
    struct Asked {
        bool asked = false;
        Millis since{0};
        Millis deadline{0};
        bots::TurnOffer turn;
        bots::CallOffer call;
        std::optional<bots::SeatAction> answer;
    };
    enum class Response { None, Pass, Chi, Pon, Kan, Ron };
    struct Claim {
        bool waiting = false;
        CallOptions options;
        Response response = Response::None;
        int tile = 0;  // chi: lowest tile of the run
    };

    Seat& seat(int s) { return seats_[static_cast<std::size_t>(s)]; }
    const Seat& seat(int s) const { return seats_[static_cast<std::size_t>(s)]; }
    // A person plays at the table, or has a seat there (held for them or watched by them).
    bool humanAtTable() const;
    // The seats whose players are back take them over from their bots.
    void giveSeatsBack();
    // The table as it stands, for a watcher (`viewer` -1) or for the player of seat `viewer`.
    Frame snapshotFor(int viewer) const;
    bool isBot(int s) const { return players_[static_cast<std::size_t>(s)].bot; }
    void broadcast(const Frame& frame);
    void sendTo(int s, const Frame& frame);
    int nextSerial();
    void log(const std::string& text);
    Millis botDelay();
    void arm(Millis now);

    void startHand(Millis now);
    void beginTurn(int s, Millis now);
    void drawFor(int s, Millis now);
    void discard(int s, int tile, bool riichi, Millis now);
    // Checks a discard of the acting seat; false when it must be ignored.
    bool submitDiscard(int s, int tile, bool riichiWanted, Millis now);
    bool riichiAllowed(int s, int tile) const;
    void timeout(Millis now);
    void openCalls(int discarder, int tile, bool chankan, Millis now);
    void resolveCalls(Millis now);
    void afterDiscardPassed(Millis now);
    void callChiPon(int s, Response kind, int tile, Millis now);
    void kan(int s, uint8_t type, int tile, Millis now);
    void win(int s, bool tsumo, Millis now);
    void chombo(int s, const WinContext& ctx, Millis now);
    void drawnHand(int kind, Millis now);
    void finishHand(HandOutcome& outcome, int32_t userId, int winnerWind, int winTile,
                    bool dealerKeeps, int nextHonba, Millis now);
    void endGame(int leaverSeat, Millis now);
    void startNextHandIfReady(Millis now);

    WinContext contextFor(int s, int tile, int turnSeat) const;
    // The win of seat s on `tile` as the server values it (the rules of the options).
    OfficialWin valueOf(int s, int tile, int turnSeat) const;
    TableFacts factsFor(int s, int turnSeat) const;
    CallOptions optionsFor(int s, int tile, int turnSeat) const;
    bool ownsTile(int s, int tile) const;
    void removeOne(Seat& st, int tile);
    void takeDrawIntoHand(Seat& st, int discarded);
    bool tenpai(int s) const;
    int kansTotal() const { return wall_.kans(); }

    void botActs(Millis now);
    void botTurn(int s, Millis now);
    void botCall(int s, Millis now);
    bots::TurnOffer turnOfferFor(int s) const;
    bots::CallOffer callOfferFor(int s) const;
    // A seat's answer made its move; what the offer does not allow is replaced as for a bot.
    void takeTurn(int s, const bots::TurnOffer& offer, const bots::SeatAction& a, Millis now);
    void takeCall(int s, const bots::CallOffer& offer, const bots::SeatAction& a);
    bots::SeatBrain& brainOf(int s);
    bots::BotView viewFor(int s) const;
    void askOutside(int s, Millis now);
    // True when an outside seat ran out of time (it is then released).
    bool outsideTimedOut(Millis now);

    int16_t table_;
    TableSink& sink_;
    EngineOptions options_;
    Random random_;
    std::unique_ptr<ShantenCache> ownCache_;
    ShantenCache* cache_;
    std::array<SeatPlayer, 4> players_;
    std::array<Seat, 4> seats_;
    std::array<int32_t, 4> score_{};
    std::array<SeatStats, 4> stats_{};
    std::vector<int32_t> watchers_;
    Wall wall_;
    std::optional<std::array<int, Wall::kTiles>> scriptedWall_;

    Phase phase_ = Phase::Idle;
    int dealer_ = 0;
    int honba_ = 0;
    int sticks_ = 0;
    int roundWind_ = 0;
    int handNo_ = 0;
    int serial_ = 0;
    int actor_ = 0;         // seat that must discard
    bool chankan_ = false;  // the call window is for an added kan
    int callTile_ = 0;      // tile the call window is about
    int callFrom_ = 0;      // its seat
    int kanPendingAbort_ = 0;
    std::vector<int> firstDiscards_;
    bool firstRound_ = true;
    std::array<Claim, 4> claims_{};
    int discards_ = 0;  // discards of the hand so far, every seat
    std::array<std::unique_ptr<bots::SeatBrain>, 4> brains_;
    std::array<OutsideSeat*, 4> outside_{};
    std::array<Asked, 4> asked_{};
    std::optional<Millis> deadline_;
    std::optional<Millis> botDue_;
};

}  // namespace quillor::engine
