#pragma once
// A player at a running quillor-server made of the client's own table code on a real socket: it
// reads every message into the client's model (keeping a digest of the table after each game
// message) and acts as a simple bot would, so that tests can play whole games against the server.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/table_bench.h"
#include "integration/raw_client.h"
#include "protocol/dispatch.h"
#include "server/engine/bots/baseline_brain.h"

namespace quillor::testing {

struct Seat {
    std::unique_ptr<TableBench> bench;
    std::unique_ptr<Socket> socket;
    std::vector<uint8_t> pending;
    std::size_t written = 0;
    std::vector<std::string> digests;  // the table after each game message
    std::map<int, int> resultKinds;
    bool gameOver = false;
    bool tsumogiri = false;            // discard every drawn tile until the first hand is over
    std::vector<uint8_t> firstResult;  // the first RoundResultNotice, as it came
    GameRecords afterFirstResult;      // the client's model right after it
    std::chrono::steady_clock::time_point lastAction{};
};

inline std::string digest(const GameRecords& m) {
    std::string d;
    auto add = [&d](int v) { d += std::to_string(v) + ","; };
    for (std::size_t s = 0; s < 4; ++s) {
        for (int16_t t : m.hand[s])
            add(t);
        add(m.riverCount[s]);
        for (int i = 0; i < m.riverCount[s]; ++i)
            add(m.river[s][static_cast<std::size_t>(i)]);
        add(m.meldCount[s]);
        add(m.score[s]);
        add(m.reachPos[s]);
        d += "|";
    }
    for (int i = 0; i < m.doraCount; ++i)
        add(m.doraInd[static_cast<std::size_t>(i)]);
    add(m.reachSticks);
    add(m.honba);
    return d;
}

inline void flush(Seat& s) {
    auto& writes = s.bench->transport.writes;
    for (; s.written < writes.size(); ++s.written)
        s.socket->write(writes[s.written]);
}

inline void decide(Seat& s);

// Cuts what arrived into frames and hands each to the client's dispatcher on its own, so that the
// model can be looked at after every message.
inline void receive(Seat& s, std::chrono::milliseconds wait) {
    const std::vector<uint8_t> bytes = s.socket->read(wait);
    s.pending.insert(s.pending.end(), bytes.begin(), bytes.end());
    for (;;) {
        const FrameParse p = parseFrame(s.pending);
        ASSERT_NE(p.status, FrameParse::Status::BadLength);
        if (p.status != FrameParse::Status::Frame) return;
        const std::vector<uint8_t> frame(s.pending.begin(),
                                         s.pending.begin() + static_cast<long>(p.frameSize()));
        s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<long>(p.frameSize()));
        s.bench->dispatcher.dispatchMessage(frame);
        const GameRecords& m = s.bench->game();
        if (p.type >= 16 && p.type <= 30) {
            s.digests.push_back(std::to_string(p.type) + ":" + digest(m));
            int total = m.reachSticks * 1000;
            for (int32_t v : m.score)
                total += v;
            EXPECT_EQ(total, 100000) << "after type " << int{p.type};
        }
        if (p.type == 23) {
            ++s.resultKinds[m.resultKind];
            if (s.firstResult.empty()) {
                s.firstResult = frame;
                s.afterFirstResult = m;
            }
            s.tsumogiri = false;
        }
        if (p.type == 31) s.gameOver = true;
    }
}

// The bots' own choice, made from what the client holds. A client acts at most every 30 ms: the
// server drops frames beyond 50 a second from one connection, which no person reaches.
inline void act(Seat& s) {
    const auto now = std::chrono::steady_clock::now();
    if (now - s.lastAction < std::chrono::milliseconds(30)) return;
    const std::size_t before = s.bench->transport.writes.size();
    decide(s);
    if (s.bench->transport.writes.size() != before) s.lastAction = now;
}

inline void decide(Seat& s) {
    TableBench& b = *s.bench;
    GameTable& t = b.table;
    GameRecords& m = b.game();
    if (m.tableState == 2 && m.actionPending) {
        t.imgNextGameClick();
    } else if (t.buttonShown(4) && m.actionPending) {
        t.imgActionClick(4);  // every win the button offers, refused ones included
    } else if (m.callButtonCount > 0 && t.buttonShown(6) && m.actionPending) {
        t.imgActionClick(6);
    } else if (m.mustDiscard && m.actionPending && m.turn.drawTile && s.tsumogiri) {
        t.selectTile(13);
    } else if (m.mustDiscard && m.actionPending && m.turn.drawTile) {
        engine::bots::BotView v;
        const int own = b.own();
        for (int16_t tile : m.hand[static_cast<std::size_t>(own)])
            if (tile) v.hand.push_back(tile);
        v.hand.push_back(m.turn.drawTile);
        sortPais(v.hand);
        v.drawn = m.turn.drawTile;
        engine::bots::BaselineBrain brain(nullptr);
        const int tile = brain.onTurn(v, {}).tile;
        int slot = 13;
        if (tile != m.turn.drawTile)
            for (int k = 0; k < 13; ++k)
                if (m.hand[static_cast<std::size_t>(own)][static_cast<std::size_t>(k)] == tile) {
                    slot = k;
                    break;
                }
        t.selectTile(slot);
    }
}

// Logs in on a fresh connection; false when the server refused.
inline bool connect(Seat& s, uint16_t port, const std::string& login) {
    s.bench = std::make_unique<TableBench>(0);
    s.socket = std::make_unique<Socket>(port);
    Session& session = s.bench->client.session;
    session.currentUser.loginId = login;
    session.currentUser.password = "secret-" + login;
    s.bench->sender.sendMessage(kLoginRequest);
    flush(s);
    for (int tries = 0; tries < 50 && s.bench->sessionHandlers.calls.size() < 2; ++tries)
        receive(s, std::chrono::milliseconds(100));
    return session.currentUser.userId != "0";
}

// Reads (and lets the client act) until `done` holds or the time is up.
template <typename Done>
bool runUntil(std::vector<Seat*> seats, Done done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (Seat* s : seats) {
            receive(*s, std::chrono::milliseconds(5));
            act(*s);
            flush(*s);
        }
        if (done()) return true;
    }
    return false;
}

inline int countType(const Seat& s, const std::string& prefix) {
    int n = 0;
    for (const std::string& d : s.digests)
        n += d.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace quillor::testing
