#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <filesystem>
#include <memory>
#include <ostream>

#include "server/accounts/account_site.h"
#include "server/accounts/login.h"
#include "server/accounts/login_throttle.h"
#include "server/accounts/password.h"
#include "server/accounts/session_guard.h"
#include "server/app/options.h"
#include "server/base/config.h"
#include "server/base/log.h"
#include "server/lobby/lobby.h"
#include "server/net/game_server.h"
#include "server/net/http_service.h"
#include "server/store/pg_session_listener.h"
#include "server/store/record_keeper.h"
#include "server/store/server_directory.h"
#include "server/store/sqlite_store.h"
#include "server/store/store_runner.h"
#include "server/store/store_workers.h"

namespace quillor::server {

// Prepares the data folder: the folder itself (the owner's alone when made here), the image data
// lists and their picture folders. A new folder gets a copy of `imageSet` (when there is one) as
// its image data.
void prepareDataFolder(const std::filesystem::path& dataDir,
                       const std::filesystem::path& imageSet = {});

// The whole server on one io_context and one thread (a shared database's connections have threads
// of their own). A process may serve only the account service or only the game server.
class Server {
  public:
    // Opens the data folder and the database and binds the ports of what the options ask for;
    // throws std::runtime_error or a system_error.
    Server(const ServerOptions& options, std::ostream& logStream);
    ~Server();

    // 0 for what this process does not serve.
    uint16_t gamePort() const { return game_ ? game_->port() : 0; }
    uint16_t httpPort() const { return http_ ? http_->port() : 0; }
    Lobby& lobby() { return *lobby_; }
    RecordKeeper& records() { return *records_; }
    const ServerConfig& config() const { return config_; }
    boost::asio::io_context& io() { return io_; }

    // Runs until SIGINT/SIGTERM or stop().
    void run();
    void stop();

  private:
    void openStore(const std::filesystem::path& data);
    void shareSessions();
    // This game server as the shared server list gives it.
    ServerListEntry ownEntry() const;
    void tick();

    ServerOptions options_;
    Logger log_;
    ServerConfig config_;
    boost::asio::io_context io_;
    std::unique_ptr<SqliteStore> sqlite_;  // or, on a shared database:
    std::unique_ptr<PgTarget> database_;
    std::unique_ptr<StoreRunner> runner_;
    std::unique_ptr<StoreWorkers> workers_;  // stopped before the runner goes
    std::unique_ptr<ServerDirectory> directory_;
    std::unique_ptr<RecordKeeper> records_;
    std::unique_ptr<PasswordHasher> hasher_;
    std::unique_ptr<LoginThrottle> throttle_;
    std::unique_ptr<Lobby> lobby_;
    std::unique_ptr<LoginService> login_;
    std::unique_ptr<SessionGuard> sessions_;
    std::unique_ptr<PgSessionListener> listener_;  // stopped before the guard goes
    std::unique_ptr<AccountSite> site_;
    std::unique_ptr<GameServer> game_;
    std::unique_ptr<HttpService> http_;
    boost::asio::signal_set signals_;
    boost::asio::steady_timer ticker_;
    Clock::time_point recheckAt_{};
    bool stopped_ = false;
};

}  // namespace quillor::server
