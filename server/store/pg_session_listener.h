#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "server/base/log.h"
#include "server/store/pg_connection.h"

namespace quillor::server {

// Hears the session claims other processes make (PgStore::claimSession), on a connection and a
// thread of its own. When the connection breaks it connects again, every 2 s until it succeeds;
// a claim made meanwhile is not heard (the caller compares its sessions with the database now and
// then for that).
class PgSessionListener {
  public:
    // `heard` runs on the listener's thread with the account and its claim.
    PgSessionListener(const PgTarget& target, Logger& log,
                      std::function<void(int32_t userId, int64_t claim)> heard);
    ~PgSessionListener();
    PgSessionListener(const PgSessionListener&) = delete;
    PgSessionListener& operator=(const PgSessionListener&) = delete;

  private:
    void listen();
    // Waits until the connection has something to read or `wait` is over; false when stopped.
    bool waitFor(int socket, int timeoutMs);

    PgConnection db_;
    Logger& log_;
    std::function<void(int32_t, int64_t)> heard_;
    int wake_[2] = {-1, -1};  // a pipe: a byte on it stops the thread
    std::thread thread_;
};

}  // namespace quillor::server
