#include "server.h"

#include <boost/asio/ip/address.hpp>
#include <fstream>

#include "delay.h"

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

Server::Server(const ServerOptions& options, std::ostream& logStream)
    : options_(options),
      log_(logStream, options.logLevel),
      signals_(io_, SIGINT, SIGTERM),
      ticker_(io_) {
    fs::path data = options.dataDir;
    prepareDataFolder(data, imageSetBesideProgram());
    config_ = loadOrCreateConfig(data);
    store_ = std::make_unique<SqliteStore>(data / "quillor.db", log_);
    runner_ = std::make_unique<StoreRunner>(io_.get_executor(), *store_, log_);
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
    login_ = std::make_unique<LoginService>(parts, *lobby_, *records_, options.openRegistration);
    site_ = std::make_unique<AccountSite>(config_, parts, data / "imagedata");
    auto address = asio::ip::make_address(options.host);
    game_ = std::make_unique<GameServer>(io_, asio::ip::tcp::endpoint(address, options.gamePort),
                                         *lobby_, *login_, log_);
    http_ = std::make_unique<HttpService>(io_, asio::ip::tcp::endpoint(address, options.httpPort),
                                          *site_, log_);
    site_->setGamePort(game_->port());
}

Server::~Server() {
    // Password work still in hand must finish before the store and the lobby go away.
    if (hasher_) hasher_->join();
}

void Server::run() {
    game_->start();
    http_->start();
    signals_.async_wait([this](boost::system::error_code ec, int signal) {
        if (ec) return;
        log_.info("signal ", signal, " received; stopping");
        stop();
    });
    tick();
    io_.run();
    hasher_->join();
    records_->finish(*store_);
    log_.info("stopped");
}

void Server::tick() {
    ticker_.expires_after(std::chrono::seconds(1));
    ticker_.async_wait([this](boost::system::error_code ec) {
        if (ec || stopped_) return;
        lobby_->tick();
        game_->tick(Clock::now());
        throttle_->prune(Clock::now());
        tick();
    });
}

void Server::stop() {
    if (stopped_) return;
    stopped_ = true;
    boost::system::error_code ignored;
    signals_.cancel(ignored);
    ticker_.cancel();
    game_->stop();
    http_->stop();
    // Every database write happens inside a handler, so nothing is half-written; letting the
    // loop end closes the store in the destructor.
    asio::post(io_, [this] { io_.stop(); });
}

}  // namespace quillor::server
