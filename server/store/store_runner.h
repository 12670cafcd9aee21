#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "server/base/log.h"
#include "server/store/store.h"
#include "server/store/store_workers.h"

namespace quillor::server {

// What the log calls a store call, and how long it may wait for a busy database.
struct StoreCall {
    const char* what;  // "create an account": the log says "could not create an account: ..."
    std::chrono::steady_clock::duration patience = std::chrono::seconds(10);
    LogLevel failureLevel = LogLevel::warn;
};

// The one way the game thread uses the store. Work that finds the database busy (another process
// holds it) is tried again every 200 ms until the call's patience is used up, and the thread
// serves everybody else in between; any other failure ends the work at once. `done` runs on the
// game thread with the work's result, or with nothing when the work failed (logged here).
//
// The work runs on the game thread itself for a store in a local file, which answers in
// microseconds, and on the workers' threads for a database server, whose answers come back to
// the game thread. The work must use nothing but the store and what it holds itself.
class StoreRunner {
  public:
    StoreRunner(boost::asio::any_io_executor home, Store& store, Logger& log)
        : home_(std::move(home)), store_(&store), log_(log) {}
    StoreRunner(boost::asio::any_io_executor home, StoreWorkers& workers, Logger& log)
        : home_(std::move(home)), workers_(&workers), log_(log) {}

    template <typename Result>
    void run(const StoreCall& call, std::function<Result(Store&)> work,
             std::function<void(std::optional<Result>)> done) {
        auto result = std::make_shared<std::optional<Result>>();
        start(
            call, [work = std::move(work), result](Store& store) { *result = work(store); },
            [done = std::move(done), result](bool ok) {
                done(ok ? std::move(*result) : std::nullopt);
            });
    }

    // When the game thread's loop has ended: waits for the work under way and delivers its
    // answers on the calling thread. Afterwards `runHere` uses the store directly.
    void finish();
    // Runs `work` at once on the calling thread, with a local store or once finish() has
    // returned.
    void runHere(const std::function<void(Store&)>& work);

  private:
    struct Job;
    struct Outcome {
        bool ok = true;
        bool busy = false;
        std::string error;
    };

    void start(const StoreCall& call, std::function<void(Store&)> work,
               std::function<void(bool ok)> finished);
    void attempt(const std::shared_ptr<Job>& job);
    static Outcome perform(Job& job, Store& store);
    void settle(const std::shared_ptr<Job>& job, const Outcome& outcome);
    void deliverAnswers();

    boost::asio::any_io_executor home_;
    Store* store_ = nullptr;
    StoreWorkers* workers_ = nullptr;
    Logger& log_;
    std::mutex answersMutex_;
    std::vector<std::function<void()>> answers_;  // from the workers, for the game thread
};

}  // namespace quillor::server
