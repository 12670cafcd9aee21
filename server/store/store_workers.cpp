#include "server/store/store_workers.h"

namespace quillor::server {

StoreWorkers::StoreWorkers(std::vector<std::unique_ptr<Store>> stores)
    : stores_(std::move(stores)) {
    for (auto& store : stores_)
        threads_.emplace_back([this, s = store.get()] { work(*s); });
}

StoreWorkers::~StoreWorkers() {
    stop();
}

void StoreWorkers::submit(std::function<void(Store&)> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void StoreWorkers::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
}

void StoreWorkers::work(Store& store) {
    for (;;) {
        std::function<void(Store&)> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job(store);
    }
}

}  // namespace quillor::server
