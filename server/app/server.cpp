#include "server/app/server.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <fstream>

#include "server/base/delay.h"
#include "server/store/pg_store.h"

namespace quillor::server {

namespace asio = boost::asio;
namespace fs = std::filesystem;

namespace {

// The image data set the build draws beside the program.
fs::path imageSetBesideProgram() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path() / "imagedata";
}

}  // namespace

void prepareDataFolder(const fs::path& dataDir, const fs::path& imageSet) {
    if (!fs::exists(dataDir)) {
        fs::create_directories(dataDir);
        fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace);
    }
    fs::path images = dataDir / "imagedata";
    // A new data folder starts with the generated set; from then on the folder is the operator's.
    // The copy is renamed into place whole, so a failed one is made again at the next start.
    std::error_code error;
    if (!fs::exists(images) && !imageSet.empty() && fs::is_directory(imageSet, error)) {
        fs::path partial = dataDir / "imagedata.part";
        fs::remove_all(partial);
        fs::copy(imageSet, partial, fs::copy_options::recursive);
        fs::rename(partial, images);
    }
    fs::create_directories(images / "bg");
    fs::create_directories(images / "head");
    // Empty lists: clients find no new backgrounds or characters until the operator adds some.
    if (!fs::exists(images / "bg.conf")) std::ofstream(images / "bg.conf");
    if (!fs::exists(images / "head.csv"))
        std::ofstream(images / "head.csv") << "file,voice,available,restricted,logins\n";
}

namespace {

// Connections to a shared database: as many store calls run at once.
constexpr int kDatabaseConnections = 4;

}  // namespace

Server::Server(const ServerOptions& options, std::ostream& logStream)
    : options_(options),
      log_(logStream, options.logLevel),
      signals_(io_, SIGINT, SIGTERM),
      ticker_(io_) {
    fs::path data = options.dataDir;
    prepareDataFolder(data, imageSetBesideProgram());
    config_ = loadOrCreateConfig(data);
    openStore(data);
    records_ = std::make_unique<RecordKeeper>(io_.get_executor(), *runner_, log_);
    hasher_ = std::make_unique<PasswordHasher>(io_.get_executor(), PasswordHasher::Limits{});
    throttle_ = std::make_unique<LoginThrottle>(log_);
    lobby_ = std::make_unique<Lobby>(config_, *runner_, log_);
    // Room lines wait up to 5 ms to share a frame: with a busy room the per-line fan-out of small
    // writes, not the lobby logic, is what costs.
    lobby_->setDeferral([this](std::function<void()> task) {
        runAfter(io_.get_executor(), std::chrono::milliseconds(5), std::move(task));
    });
    AccountParts parts{io_.get_executor(), *runner_, *hasher_, *throttle_, log_};
    auto address = asio::ip::make_address(options.host);
    if (options.servesGames()) {
        login_ =
            std::make_unique<LoginService>(parts, *lobby_, *records_, options.openRegistration);
        game_ = std::make_unique<GameServer>(
            io_, asio::ip::tcp::endpoint(address, options.gamePort), *lobby_, *login_, log_);
        if (directory_) shareSessions();
    }
    if (options.servesAccounts()) {
        site_ = std::make_unique<AccountSite>(config_, parts, data / "imagedata");
        http_ = std::make_unique<HttpService>(
            io_, asio::ip::tcp::endpoint(address, options.httpPort), *site_, log_);
        site_->setGamePort(gamePort());
        site_->setServerDirectory(directory_.get());
    }
}

void Server::openStore(const fs::path& data) {
    if (options_.database.empty()) {
        sqlite_ = std::make_unique<SqliteStore>(data / "quillor.db", log_);
        runner_ = std::make_unique<StoreRunner>(io_.get_executor(), *sqlite_, log_);
        return;
    }
    database_ = std::make_unique<PgTarget>(options_.database);
    std::vector<std::unique_ptr<Store>> stores;
    for (int i = 0; i < kDatabaseConnections; ++i)
        stores.push_back(std::make_unique<PgStore>(*database_, log_));
    try {
        static_cast<PgStore&>(*stores.front()).migrate();
    } catch (const StoreError& e) {
        throw std::runtime_error(std::string("cannot open the database: ") + e.what());
    }
    log_.info("accounts and records in the PostgreSQL database ", database_->describe());
    workers_ = std::make_unique<StoreWorkers>(std::move(stores));
    runner_ = std::make_unique<StoreRunner>(io_.get_executor(), *workers_, log_);
    directory_ = std::make_unique<ServerDirectory>(*runner_, log_);
}

void Server::shareSessions() {
    sessions_ = std::make_unique<SessionGuard>(*runner_, *lobby_, log_);
    login_->setSessionGuard(sessions_.get());
    listener_ = std::make_unique<PgSessionListener>(
        *database_, log_, [this](int32_t userId, int64_t claim) {
            asio::post(io_, [this, userId, claim] { sessions_->heard(userId, claim); });
        });
}

ServerListEntry Server::ownEntry() const {
    // The entry of server.json that stands for this server, as the lobby takes its levels.
    auto self = std::find_if(config_.servers.begin(), config_.servers.end(),
                             [](const ServerListEntry& e) { return e.isSelf(); });
    ServerListEntry entry = self != config_.servers.end() ? *self : config_.servers.front();
    if (!options_.serverName.empty()) entry.name = options_.serverName;
    // An empty host: clients get the address they reached the account service on.
    entry.host = !options_.publicHost.empty()                             ? options_.publicHost
                 : asio::ip::make_address(options_.host).is_unspecified() ? std::string()
                                                                          : options_.host;
    entry.port = game_->port();
    return entry;
}

Server::~Server() {
    // Password work still in hand must finish before the store and the lobby go away.
    if (hasher_) hasher_->join();
}

void Server::run() {
    if (game_) game_->start();
    // The account service of a process that is a game server too lists it from its first
    // answer on.
    auto openAccounts = [this] {
        if (http_ && !stopped_) http_->start();
    };
    if (game_ && directory_)
        directory_->announce(ownEntry(), openAccounts);
    else
        openAccounts();
    signals_.async_wait([this](boost::system::error_code ec, int signal) {
        if (ec) return;
        log_.info("signal ", signal, " received; stopping");
        stop();
    });
    tick();
    io_.run();
    listener_.reset();
    hasher_->join();
    records_->finish();
    if (directory_) directory_->withdraw();
    log_.info("stopped");
}

void Server::tick() {
    ticker_.expires_after(std::chrono::seconds(1));
    ticker_.async_wait([this](boost::system::error_code ec) {
        if (ec || stopped_) return;
        const auto now = Clock::now();
        lobby_->tick();
        if (game_) game_->tick(now);
        throttle_->prune(now);
        if (directory_) directory_->tick(now);
        if (sessions_ && now >= recheckAt_) {
            recheckAt_ = now + ServerDirectory::kAnnounceEvery;
            sessions_->recheck();
        }
        tick();
    });
}

void Server::stop() {
    if (stopped_) return;
    stopped_ = true;
    boost::system::error_code ignored;
    signals_.cancel(ignored);
    ticker_.cancel();
    if (game_) game_->stop();
    if (http_) http_->stop();
    // Every database write happens inside a handler, so nothing is half-written; letting the
    // loop end closes the store in the destructor.
    asio::post(io_, [this] { io_.stop(); });
}

}  // namespace quillor::server
