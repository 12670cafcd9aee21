#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "log.h"
#include "store.h"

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
class StoreRunner {
  public:
    StoreRunner(boost::asio::any_io_executor home, Store& store, Logger& log)
        : home_(std::move(home)), store_(store), log_(log) {}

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

  private:
    struct Job;

    void start(const StoreCall& call, std::function<void(Store&)> work,
               std::function<void(bool ok)> finished);
    void attempt(const std::shared_ptr<Job>& job);

    boost::asio::any_io_executor home_;
    Store& store_;
    Logger& log_;
};

}  // namespace quillor::server
