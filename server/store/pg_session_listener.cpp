#include "server/store/pg_session_listener.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "server/store/pg_store.h"
#include "server/store/store.h"

namespace quillor::server {

namespace {

constexpr int kReconnectPauseMs = 2000;

// "USERID CLAIM"; false for anything else.
bool parseClaim(std::string_view text, int32_t& userId, int64_t& claim) {
    auto space = text.find(' ');
    if (space == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + space, userId);
    auto b = std::from_chars(text.data() + space + 1, text.data() + text.size(), claim);
    return a.ec == std::errc() && b.ec == std::errc() && b.ptr == text.data() + text.size();
}

}  // namespace

PgSessionListener::PgSessionListener(const PgTarget& target, Logger& log,
                                     std::function<void(int32_t, int64_t)> heard)
    : db_(target, log), log_(log), heard_(std::move(heard)) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe");
    thread_ = std::thread([this] { listen(); });
}

PgSessionListener::~PgSessionListener() {
    char stop = 1;
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
    close(wake_[0]);
    close(wake_[1]);
}

bool PgSessionListener::waitFor(int socket, int timeoutMs) {
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {socket, POLLIN, 0}};
    poll(fds, socket >= 0 ? 2 : 1, timeoutMs);
    return (fds[0].revents & POLLIN) == 0;
}

void PgSessionListener::listen() {
    bool failing = false;
    for (;;) {
        pg_conn* conn = nullptr;
        try {
            db_.exec(std::string("LISTEN ") + PgStore::kSessionChannel);
            conn = db_.handle();
            if (failing) log_.info("hearing the other processes' logins again");
            failing = false;
        } catch (const StoreError& e) {
            if (!failing) log_.warn("cannot hear the other processes' logins: ", e.what());
            failing = true;
            if (!waitFor(-1, kReconnectPauseMs)) return;
            continue;
        }
        while (PQconsumeInput(conn) == 1) {
            while (PGnotify* note = PQnotifies(conn)) {
                int32_t userId = 0;
                int64_t claim = 0;
                if (parseClaim(note->extra, userId, claim)) heard_(userId, claim);
                PQfreemem(note);
            }
            if (!waitFor(PQsocket(conn), -1)) return;
        }
        // The connection broke; the next round opens a new one.
        if (!failing) log_.warn("cannot hear the other processes' logins: connection lost");
        failing = true;
        db_.reset();
    }
}

}  // namespace quillor::server
