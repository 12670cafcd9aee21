#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/store/store.h"

namespace quillor::server {

// Threads that each own a store (a connection to a database server) and take jobs in the order
// they come. A slow database holds up these threads, never the caller's.
class StoreWorkers {
  public:
    explicit StoreWorkers(std::vector<std::unique_ptr<Store>> stores);
    ~StoreWorkers();
    StoreWorkers(const StoreWorkers&) = delete;
    StoreWorkers& operator=(const StoreWorkers&) = delete;

    // `job` runs on one of the threads.
    void submit(std::function<void(Store&)> job);
    // Finishes the jobs under way and those waiting, then ends the threads; afterwards `store()`
    // is the caller's to use on its own thread.
    void stop();
    Store& store() { return *stores_.front(); }

  private:
    void work(Store& store);

    std::vector<std::unique_ptr<Store>> stores_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(Store&)>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quillor::server
