#include "store_runner.h"

#include "delay.h"

namespace quillor::server {

namespace {

constexpr auto kBusyPause = std::chrono::milliseconds(200);

}  // namespace

struct StoreRunner::Job {
    StoreCall call;
    std::function<void(Store&)> work;
    std::function<void(bool)> finished;
    std::chrono::steady_clock::time_point giveUpAt;
    bool waited = false;
};

void StoreRunner::start(const StoreCall& call, std::function<void(Store&)> work,
                        std::function<void(bool)> finished) {
    auto job = std::make_shared<Job>(Job{call, std::move(work), std::move(finished),
                                         std::chrono::steady_clock::now() + call.patience});
    attempt(job);
}

void StoreRunner::attempt(const std::shared_ptr<Job>& job) {
    try {
        job->work(store_);
    } catch (const StoreError& e) {
        if (e.busy() && std::chrono::steady_clock::now() + kBusyPause < job->giveUpAt) {
            if (!job->waited) log_.info("database busy; trying again to ", job->call.what);
            job->waited = true;
            runAfter(home_, kBusyPause, [this, job] { attempt(job); });
            return;
        }
        if (log_.enabled(job->call.failureLevel))
            log_.write(job->call.failureLevel,
                       std::string("could not ") + job->call.what + ": " + e.what());
        job->finished(false);
        return;
    }
    if (job->waited) log_.info("database free again");
    job->finished(true);
}

}  // namespace quillor::server
