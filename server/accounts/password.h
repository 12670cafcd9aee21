#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/thread_pool.hpp>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace quillor::server {

// argon2id strings as libsodium writes them (parameters and salt inside the string).
// Empty when the library could not allocate the memory it needs.
std::optional<std::string> hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);

// Who waits for a password job: the address the request came from, and whether its connection is
// still there (asked on the game thread just before the job starts).
struct HashAsker {
    std::string source;
    std::function<bool()> stillWaiting;
};

// A password hash takes tens of milliseconds and tens of megabytes; doing it on the game thread
// would stall every other client, so the work runs on a pool of its own and the answer comes back
// on `home`. Jobs wait in a bounded queue that takes them from each address in turn, so one
// address cannot crowd out the others; a job whose asker has gone is dropped before it starts.
class PasswordHasher {
  public:
    struct Limits {
        std::size_t perSource = 8;  // jobs waiting to start, from one address
        std::size_t total = 64;     // jobs waiting to start, in all
        unsigned threads = 0;       // 0: as many as the machine has cores, less one (at least one)
    };

    PasswordHasher(boost::asio::any_io_executor home, Limits limits);
    ~PasswordHasher();

    // Both return false, and never call `done`, when the queue is full for the asker's address
    // or in all. `done` is not called either when the asker has gone before the job started.
    bool hash(const HashAsker& asker, std::string password,
              std::function<void(std::optional<std::string>)> done);
    // An empty hash (unknown account) is still worked on, so the answer takes as long either way.
    bool verify(const HashAsker& asker, std::string hash, std::string password,
                std::function<void(bool)> done);

    unsigned threads() const { return threads_; }

    // Waits for the work in hand; no answer is delivered after the home executor has stopped.
    void join();

  private:
    // Runs on the pool; returns what delivers the answer on the game thread.
    using Work = std::function<std::function<void()>()>;
    struct Job {
        std::function<bool()> stillWaiting;
        Work work;
    };

    bool enqueue(const HashAsker& asker, Work work);
    bool full(const std::string& source) const;
    void dropGone();
    void startJobs();

    boost::asio::any_io_executor home_;
    Limits limits_;
    unsigned threads_;
    boost::asio::thread_pool pool_;
    std::string dummyHash_;
    std::map<std::string, std::deque<Job>> waiting_;  // by address
    std::deque<std::string> turns_;                   // addresses with waiting jobs, next first
    std::size_t waitingCount_ = 0;
    unsigned running_ = 0;
};

}  // namespace quillor::server
