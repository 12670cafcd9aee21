// 1,000 clients log in to a real quillor-server; each sends a TableInfoRequest and a room chat
// line every second for 60 seconds (with --records also a RecordRequest, which reads the
// database). Reports the answer latency (median, p99, max), dropped connections and chat lines
// that did not arrive. Asserts nothing.
//
// With --postgresql the clients are split between two game servers (--role game) on one
// PostgreSQL database the bench starts; room chat stays within each server's lobby.
//
//   server_load_bench [--clients N] [--seconds S] [--records] [--postgresql]
#include <sodium.h>
#include <sys/resource.h>

#include <utility>  // before Asio, whose coroutine header needs it

#include <algorithm>
#include <boost/asio.hpp>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "integration/pg_cluster.h"
#include "integration/process.h"
#include "protocol/build.h"
#include "protocol/codec.h"
#include "protocol/dispatch.h"
#include "server/base/config.h"
#include "server/store/pg_store.h"
#include "server/store/sqlite_store.h"
#include "shell/client.h"

namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quillor::testing::ChildProcess;
using quillor::testing::TempDir;

struct Stats {
    std::vector<double> infoMs, chatMs, recordMs;
    std::vector<long> chatSent{0, 0};  // per server
    long dropped = 0;
    bool records = false;
};

class BenchClient : public std::enable_shared_from_this<BenchClient> {
  public:
    BenchClient(asio::io_context& io, int index, int clients, int server, Stats& stats)
        : socket_(io),
          timer_(io),
          index_(index),
          clients_(clients),
          server_(server),
          stats_(stats) {
        auto& s = client_.session;
        s.proxySettings.serverType = "0";
        s.currentUser.loginId = "bench" + std::to_string(index);
        s.currentUser.password = "benchpw";
        s.ownHead = "1";
        nick_ = s.currentUser.loginId;
    }

    void connect(const asio::ip::tcp::endpoint& endpoint, std::function<void()> loggedIn) {
        onLogin_ = std::move(loggedIn);
        // Each client from its own loopback address, as users come from theirs: the server
        // queues password checks per address.
        socket_.open(asio::ip::tcp::v4());
        socket_.bind(
            {asio::ip::make_address_v4(0x7f000000u + 0x100u + static_cast<unsigned>(index_)), 0});
        socket_.async_connect(endpoint, [self = shared_from_this()](boost::system::error_code ec) {
            if (ec) return self->fail();
            self->socket_.set_option(asio::ip::tcp::no_delay(true));
            self->send(quillor::kLoginRequest);
            self->read();
        });
    }

    // Sends both requests once a second, phase-shifted so the load is spread over the second.
    void startLoad(Clock::time_point begin, Clock::time_point end) {
        end_ = end;
        next_ = begin + std::chrono::microseconds(1000000LL * index_ / clients_);
        schedule();
    }

    bool alive() const { return alive_; }
    long chatLinesReceived() const { return chatLines_; }
    long ownLinesMissing() const { return static_cast<long>(chatSent_.size()); }

  private:
    void schedule() {
        if (next_ >= end_ || !alive_) return;
        timer_.expires_at(next_);
        timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (ec || !self->alive_) return;
            auto& s = self->client_.session;
            s.selectedTable = static_cast<int16_t>(1 + self->seq_ % 200);
            self->infoSent_.push_back(Clock::now());
            self->send(quillor::kTableInfoRequest);
            s.currentUser.chatText = "m" + std::to_string(self->seq_);
            self->chatSent_.push_back({self->seq_, Clock::now()});
            self->send(quillor::kRoomChatRequest);
            ++self->stats_.chatSent[static_cast<std::size_t>(self->server_)];
            if (self->stats_.records) {
                self->recordSent_.push_back(Clock::now());
                self->send(quillor::kRecordRequest);
            }
            ++self->seq_;
            self->next_ += std::chrono::seconds(1);
            self->schedule();
        });
    }

    void send(int mode) {
        auto bytes = quillor::buildMessage(mode, client_.session, client_.game);
        out_.append(bytes.begin(), bytes.end());
        flush();
    }

    void flush() {
        if (writing_ || out_.empty()) return;
        writing_ = true;
        wire_.swap(out_);
        out_.clear();
        asio::async_write(socket_, asio::buffer(wire_),
                          [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                              self->writing_ = false;
                              self->wire_.clear();
                              if (ec) return self->fail();
                              self->flush();
                          });
    }

    void read() {
        socket_.async_read_some(
            asio::buffer(chunk_),
            [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                if (ec) return self->fail();
                self->in_.insert(self->in_.end(), self->chunk_, self->chunk_ + n);
                self->consume();
                self->read();
            });
    }

    void consume() {
        std::size_t head = 0;
        auto now = Clock::now();
        for (;;) {
            std::span<const uint8_t> rest(in_.data() + head, in_.size() - head);
            auto parse = quillor::parseFrame(rest);
            if (parse.status != quillor::FrameParse::Status::Frame) break;
            const uint8_t* p = rest.data() + quillor::kFrameHeaderSize;
            if (parse.type == 2 && p[0] == 1) {
                client_.session.currentUser.userId =
                    std::to_string(quillor::bytesToInt32({p + 1, 4}));
                client_.session.currentUser.nickname = nick_;
            } else if (parse.type == 13 && !loggedIn_) {
                loggedIn_ = true;
                onLogin_();
            } else if (parse.type == 65 && !recordSent_.empty()) {
                stats_.recordMs.push_back(
                    std::chrono::duration<double, std::milli>(now - recordSent_.front()).count());
                recordSent_.pop_front();
            } else if (parse.type == 9 && !infoSent_.empty()) {
                stats_.infoMs.push_back(
                    std::chrono::duration<double, std::milli>(now - infoSent_.front()).count());
                infoSent_.pop_front();
            } else if (parse.type == 14) {
                // Lines "<nick>: m<seq>\0"; our own line coming back ends the chat's round trip.
                std::size_t count = p[0], at = 1;
                for (std::size_t line = 0; line < count && at + 3 <= parse.payloadSize; ++line) {
                    std::size_t length = static_cast<std::size_t>(p[at + 1] << 8 | p[at + 2]);
                    std::string_view text(reinterpret_cast<const char*>(p + at + 3), length);
                    at += 3 + length;
                    ++chatLines_;
                    if (text.size() <= nick_.size() + 2 || text.substr(0, nick_.size()) != nick_ ||
                        text[nick_.size()] != ':')
                        continue;
                    long seq = std::atol(text.data() + nick_.size() + 3);
                    while (!chatSent_.empty() && chatSent_.front().first <= seq) {
                        if (chatSent_.front().first == seq)
                            stats_.chatMs.push_back(std::chrono::duration<double, std::milli>(
                                                        now - chatSent_.front().second)
                                                        .count());
                        chatSent_.pop_front();
                    }
                }
            }
            head += parse.frameSize();
        }
        in_.erase(in_.begin(), in_.begin() + static_cast<long>(head));
    }

    void fail() {
        if (!alive_) return;
        alive_ = false;
        ++stats_.dropped;
        timer_.cancel();
    }

    quillor::Client client_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer timer_;
    int index_, clients_, server_;
    Stats& stats_;
    std::string nick_;
    std::function<void()> onLogin_;
    uint8_t chunk_[65536];
    std::vector<uint8_t> in_;
    std::string out_, wire_;
    bool writing_ = false, alive_ = true, loggedIn_ = false;
    long seq_ = 0, chatLines_ = 0;
    Clock::time_point next_, end_;
    std::deque<Clock::time_point> infoSent_, recordSent_;
    std::deque<std::pair<long, Clock::time_point>> chatSent_;
};

double percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    int clients = 1000, seconds = 60;
    bool postgresql = false;
    Stats stats;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--clients") && i + 1 < argc) clients = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = std::atoi(argv[++i]);
        if (!std::strcmp(argv[i], "--records")) stats.records = true;
        if (!std::strcmp(argv[i], "--postgresql")) postgresql = true;
    }
    // Both processes need a descriptor per client and some.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (sodium_init() < 0) return 1;

    TempDir data;
    std::string database;
    std::unique_ptr<quillor::server::PgTarget> target;
    {
        // One room line per user per second is the load asked for; the server's default allows
        // one every two seconds, so this run's config relaxes it.
        auto config = quillor::server::defaultConfig();
        config.chatIntervalMs = 1000;
        std::ofstream(data.path() / "server.json") << quillor::server::configToJson(config);
        // Accounts made up front with a cheap hash: the run measures the lobby, not argon2.
        char hash[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(hash, "benchpw", 7, crypto_pwhash_OPSLIMIT_MIN,
                              crypto_pwhash_MEMLIMIT_MIN) != 0)
            return 1;
        std::ostringstream ignored;
        quillor::server::Logger log(ignored, quillor::server::LogLevel::error);
        std::unique_ptr<quillor::server::Store> store;
        if (postgresql) {
            database = quillor::testing::PgCluster::shared().createDatabase();
            target = std::make_unique<quillor::server::PgTarget>(database);
            auto pg = std::make_unique<quillor::server::PgStore>(*target, log);
            pg->migrate();
            store = std::move(pg);
        } else {
            store = std::make_unique<quillor::server::SqliteStore>(data.path() / "quillor.db", log);
        }
        for (int i = 0; i < clients; ++i) {
            quillor::server::Account a{
                0, "bench" + std::to_string(i), hash, "bench" + std::to_string(i), "", 1500};
            store->createAccount(a);
        }
    }
    // SQLite: one server. PostgreSQL: two game servers on the one database, each with its own
    // data folder (the same server.json).
    std::vector<std::unique_ptr<ChildProcess>> servers;
    std::vector<uint16_t> gamePorts;
    std::vector<std::unique_ptr<TempDir>> folders;
    for (int n = 0; n < (postgresql ? 2 : 1); ++n) {
        fs::path folder = data.path();
        if (n > 0) {
            folders.push_back(std::make_unique<TempDir>());
            folder = folders.back()->path();
            fs::copy_file(data.path() / "server.json", folder / "server.json");
        }
        uint16_t gamePort = quillor::testing::freePort(), httpPort = quillor::testing::freePort();
        std::vector<std::string> args = {QUILLOR_SERVER_BINARY,
                                         "--data",
                                         folder.string(),
                                         "--game-port",
                                         std::to_string(gamePort),
                                         "--http-port",
                                         std::to_string(httpPort),
                                         "--log-level",
                                         "warn"};
        if (postgresql) args.insert(args.end(), {"--database", database, "--role", "game"});
        servers.push_back(std::make_unique<ChildProcess>(args));
        if (servers.back()->readLine().empty()) {
            std::cerr << "server did not start\n";
            return 1;
        }
        if (!postgresql) servers.back()->readLine();
        gamePorts.push_back(gamePort);
    }

    asio::io_context io;
    std::vector<std::shared_ptr<BenchClient>> all;
    int loggedIn = 0;
    auto loginStart = Clock::now();
    Clock::time_point loadEnd;
    auto startLoad = [&] {
        auto begin = Clock::now() + std::chrono::milliseconds(500);
        loadEnd = begin + std::chrono::seconds(seconds);
        std::cout << "logged in " << clients << " clients in "
                  << std::chrono::duration<double>(Clock::now() - loginStart).count() << " s\n";
        for (auto& c : all)
            c->startLoad(begin, loadEnd);
        auto drain = std::make_shared<asio::steady_timer>(io, loadEnd + std::chrono::seconds(3));
        drain->async_wait([&io, drain](boost::system::error_code) { io.stop(); });
    };
    // Connect in batches of 50, each when the one before has logged in: the listen queue never
    // overflows, and a batch fits the server's queue of password checks.
    std::function<void(int)> connectBatch = [&](int from) {
        for (int i = from; i < std::min(from + 50, clients); ++i) {
            const int server = i % static_cast<int>(gamePorts.size());
            auto c = std::make_shared<BenchClient>(io, i, clients, server, stats);
            all.push_back(c);
            asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                             gamePorts[static_cast<std::size_t>(server)]);
            c->connect(endpoint, [&] {
                if (++loggedIn == clients)
                    startLoad();
                else if (loggedIn % 50 == 0)
                    connectBatch(loggedIn);
            });
        }
    };
    connectBatch(0);
    io.run();

    // Each line reaches the clients of the server it was sent to.
    long expectedLines = 0, received = 0, ownMissing = 0, chatSent = 0;
    for (std::size_t n = 0; n < gamePorts.size(); ++n) {
        long here = (clients + static_cast<long>(gamePorts.size() - n) - 1) /
                    static_cast<long>(gamePorts.size());
        expectedLines += stats.chatSent[n] * here;
        chatSent += stats.chatSent[n];
    }
    for (auto& c : all) {
        received += c->chatLinesReceived();
        ownMissing += c->ownLinesMissing();
    }
    auto report = [](const char* what, std::vector<double>& v) {
        std::cout << what << ": " << v.size() << " answers, median " << percentile(v, 0.5)
                  << " ms, p99 " << percentile(v, 0.99) << " ms, max " << percentile(v, 1.0)
                  << " ms\n";
    };
    report("TableInfoRequest -> TableInfoReply", stats.infoMs);
    report("RoomChatRequest -> own ChatDelivery", stats.chatMs);
    if (stats.records) report("RecordRequest -> RecordReply", stats.recordMs);
    std::cout << "chat lines sent " << chatSent << ", delivered " << received << " of "
              << expectedLines << " expected (" << ownMissing << " own lines not echoed)\n"
              << "connections dropped: " << stats.dropped << "\n";
    for (auto& server : servers)
        server->stop();
    return 0;
}
