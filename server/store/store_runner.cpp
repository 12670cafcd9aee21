#include "server/store/store_runner.h"

#include <boost/asio/post.hpp>

#include "server/base/delay.h"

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

StoreRunner::Outcome StoreRunner::perform(Job& job, Store& store) {
    try {
        job.work(store);
        return {};
    } catch (const StoreError& e) {
        return {false, e.busy(), e.what()};
    }
}

void StoreRunner::attempt(const std::shared_ptr<Job>& job) {
    if (!workers_) return settle(job, perform(*job, *store_));
    workers_->submit([this, job](Store& store) {
        Outcome outcome = perform(*job, store);
        bool first;
        {
            std::lock_guard lock(answersMutex_);
            first = answers_.empty();
            answers_.push_back([this, job, outcome] { settle(job, outcome); });
        }
        if (first) boost::asio::post(home_, [this] { deliverAnswers(); });
    });
}

void StoreRunner::deliverAnswers() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(answersMutex_);
        ready.swap(answers_);
    }
    for (auto& answer : ready)
        answer();
}

void StoreRunner::settle(const std::shared_ptr<Job>& job, const Outcome& outcome) {
    if (outcome.ok) {
        if (job->waited) log_.info("database free again");
        job->finished(true);
        return;
    }
    if (outcome.busy && std::chrono::steady_clock::now() + kBusyPause < job->giveUpAt) {
        if (!job->waited) log_.info("database busy; trying again to ", job->call.what);
        job->waited = true;
        runAfter(home_, kBusyPause, [this, job] { attempt(job); });
        return;
    }
    if (log_.enabled(job->call.failureLevel))
        log_.write(job->call.failureLevel,
                   std::string("could not ") + job->call.what + ": " + outcome.error);
    job->finished(false);
}

void StoreRunner::finish() {
    if (!workers_) return;
    workers_->stop();
    deliverAnswers();
    store_ = &workers_->store();
    workers_ = nullptr;
}

void StoreRunner::runHere(const std::function<void(Store&)>& work) {
    work(*store_);
}

}  // namespace quillor::server
