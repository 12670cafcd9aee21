#include "server/app/options.h"

#include <arpa/inet.h>

#include <charconv>
#include <limits>

#include "server/base/text.h"

namespace quillor::server {

namespace {

bool dottedIPv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

template <typename T>
bool parseNumber(const std::string& text, T& out, T low, T high) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace

std::string helpText() {
    return "Usage: quillor-server --data DIR [options]\n"
           "\n"
           "Serves the account service (HTTP) and the game server (TCP) for Quillor clients.\n"
           "\n"
           "  --data DIR               database, config file and image data (created if missing)\n"
           "  --host ADDR              address to listen on (default 127.0.0.1)\n"
           "  --game-port N            game server port, 0 picks a free one (default 7610)\n"
           "  --http-port N            account service port, 0 picks a free one (default 7611)\n"
           "  --open-registration      an unknown login id logs in as a new account (default)\n"
           "  --no-open-registration   only accounts made on the registration page may log in\n"
           "  --bots-after SECONDS     fill a waiting table with bots after this long (0: never)\n"
           "  --demo-tables N          tables that run bot-only games for watchers\n"
           "  --bot-delay MIN-MAX      milliseconds a bot takes over an action while a person\n"
           "                           sits at its table (default 500-1500; 0-0 for tests)\n"
           "  --bot-strength N         bots of every level play at strength N: 1 gentle,\n"
           "                           2 solid, 3 the best (default: each level's botStrength\n"
           "                           in server.json)\n"
           "  --mjai-bot COMMAND       every bot seat is played by its own process of\n"
           "                           COMMAND, an mjai program run with /bin/sh -c in DIR\n"
           "                           (one per seat and game, the seat 0-3 as its $1); one\n"
           "                           that fails is replaced by the built-in bot (default:\n"
           "                           each level's mjaiBot in server.json). The command is\n"
           "                           looked up on PATH, so name our own by its full path:\n"
           "                           --mjai-bot \"$PWD/bin/quillor-mjai-bot --strength 2\"\n"
           "                           --mjai-bot 'cd ~/mybot && exec python3 bot.py \"$1\"'\n"
           "  --seed N                 deterministic walls (for tests)\n"
           "  --walls FILE             deal every game's first hands from the walls in FILE,\n"
           "                           one a line: 136 tile codes, dealt 13 to each seat from\n"
           "                           the dealer on, then drawn; the dead wall is the last 14\n"
           "                           (for tests)\n"
           "  --log-level LEVEL        error, warn, info (default) or debug\n"
           "  --game-log FILE          append every deal, draw, discard, call, result and game\n"
           "                           end of every table to FILE, one JSON object a line\n"
           "  --log-dir DIR            keep every hosted game as a file in DIR (tenhou.net/6\n"
           "                           layout, one file per game, rewritten after each hand)\n"
           "  --database CONNINFO      keep accounts and records in this PostgreSQL database\n"
           "                           (a libpq connection string or URI; the password comes\n"
           "                           from PGPASSWORD or ~/.pgpass) instead of SQLite in DIR,\n"
           "                           so that several processes share them\n"
           "  --role ROLE              both (default), account (the account service only) or\n"
           "                           game (the game server only); the last two need\n"
           "                           --database\n"
           "  --public-host ADDR       the IPv4 address clients reach this game server on, as\n"
           "                           the shared server list gives it (default: --host)\n"
           "  --server-name NAME       this game server's name in the shared server list\n"
           "                           (default: the name in server.json)\n"
           "  --help                   show this text\n";
}

OptionsResult parseOptions(const std::vector<std::string>& args) {
    ServerOptions options;
    auto fail = [](std::string text) {
        OptionsResult result;
        result.message = std::move(text) + "\n(see --help)\n";
        result.error = true;
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") return OptionsResult{std::nullopt, helpText(), false};
        if (name == "--open-registration") {
            options.openRegistration = true;
            continue;
        }
        if (name == "--no-open-registration") {
            options.openRegistration = false;
            continue;
        }
        if (i + 1 >= args.size()) return fail("missing value after " + name);
        const std::string& value = args[++i];
        bool ok = true;
        if (name == "--data") {
            options.dataDir = value;
            ok = !value.empty();
        } else if (name == "--host") {
            options.host = value;
            ok = !value.empty();
        } else if (name == "--game-port") {
            ok = parseNumber<uint16_t>(value, options.gamePort, 0, 65535);
        } else if (name == "--http-port") {
            ok = parseNumber<uint16_t>(value, options.httpPort, 0, 65535);
        } else if (name == "--bots-after") {
            ok = parseNumber<int>(value, options.botsAfter, 0, 86400);
        } else if (name == "--bot-delay") {
            const auto dash = value.find('-');
            ok = dash != std::string::npos &&
                 parseNumber<int>(value.substr(0, dash), options.botDelayMinMs, 0, 60000) &&
                 parseNumber<int>(value.substr(dash + 1), options.botDelayMaxMs,
                                  options.botDelayMinMs, 60000);
        } else if (name == "--bot-strength") {
            int strength = 0;
            ok = parseNumber<int>(value, strength, 1, 3);
            if (ok) options.botStrength = strength;
        } else if (name == "--demo-tables") {
            ok = parseNumber<int>(value, options.demoTables, 0, 500);
        } else if (name == "--seed") {
            uint64_t seed = 0;
            ok = parseNumber<uint64_t>(value, seed, 0, std::numeric_limits<uint64_t>::max());
            if (ok) options.seed = seed;
        } else if (name == "--mjai-bot") {
            options.mjaiBot = value;
            ok = !value.empty();
        } else if (name == "--walls") {
            options.wallsFile = value;
            ok = !value.empty();
        } else if (name == "--game-log") {
            options.gameLog = value;
            ok = !value.empty();
        } else if (name == "--log-dir") {
            options.logDir = value;
            ok = !value.empty();
        } else if (name == "--database") {
            options.database = value;
            ok = !value.empty();
        } else if (name == "--role") {
            ok = value == "both" || value == "account" || value == "game";
            options.role = value == "account" ? ServerRole::account
                           : value == "game"  ? ServerRole::game
                                              : ServerRole::both;
        } else if (name == "--public-host") {
            options.publicHost = value;
            ok = dottedIPv4(value);
        } else if (name == "--server-name") {
            options.serverName = value;
            ok = !value.empty() && fitsCodePageWidth(value, 16);
        } else if (name == "--log-level") {
            auto level = parseLogLevel(value);
            ok = level.has_value();
            if (ok) options.logLevel = *level;
        } else {
            return fail("unknown option " + name);
        }
        if (!ok) return fail("bad value for " + name + ": " + value);
    }
    if (options.dataDir.empty()) return fail("--data DIR is required");
    if (options.role != ServerRole::both && options.database.empty())
        return fail("--role account and --role game need a shared --database");
    if ((!options.publicHost.empty() || !options.serverName.empty()) &&
        (options.database.empty() || !options.servesGames()))
        return fail("--public-host and --server-name name a game server on a shared --database");
    return OptionsResult{options, {}, false};
}

}  // namespace quillor::server
