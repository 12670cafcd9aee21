#include "server/accounts/password.h"

#include <sodium.h>

#include <boost/asio/post.hpp>
#include <stdexcept>
#include <thread>

namespace quillor::server {

namespace {

unsigned poolSize(unsigned wanted) {
    if (wanted) return wanted;
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 1;
}

}  // namespace

std::optional<std::string> hashPassword(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(out);
}

bool verifyPassword(const std::string& hash, const std::string& password) {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

PasswordHasher::PasswordHasher(boost::asio::any_io_executor home, Limits limits)
    : home_(std::move(home)), limits_(limits), threads_(poolSize(limits.threads)), pool_(threads_) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    dummyHash_ = hashPassword("quillor-no-such-account").value_or("");
}

PasswordHasher::~PasswordHasher() {
    join();
}

bool PasswordHasher::hash(const HashAsker& asker, std::string password,
                          std::function<void(std::optional<std::string>)> done) {
    return enqueue(asker, [password = std::move(password), done = std::move(done)] {
        auto result = hashPassword(password);
        return std::function<void()>([done, result] { done(result); });
    });
}

bool PasswordHasher::verify(const HashAsker& asker, std::string hash, std::string password,
                            std::function<void(bool)> done) {
    return enqueue(asker, [this, hash = std::move(hash), password = std::move(password),
                           done = std::move(done)] {
        bool ok = hash.empty() ? (verifyPassword(dummyHash_, password), false)
                               : verifyPassword(hash, password);
        return std::function<void()>([done, ok] { done(ok); });
    });
}

bool PasswordHasher::full(const std::string& source) const {
    auto it = waiting_.find(source);
    return waitingCount_ >= limits_.total ||
           (it != waiting_.end() && it->second.size() >= limits_.perSource);
}

void PasswordHasher::dropGone() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        waitingCount_ -= std::erase_if(
            it->second, [](const Job& job) { return job.stillWaiting && !job.stillWaiting(); });
        if (it->second.empty()) {
            std::erase(turns_, it->first);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
}

bool PasswordHasher::enqueue(const HashAsker& asker, Work work) {
    // Askers that have closed may not have been noticed yet; their jobs make room first.
    if (full(asker.source)) dropGone();
    if (full(asker.source)) return false;
    auto& queue = waiting_[asker.source];
    if (queue.empty()) turns_.push_back(asker.source);
    queue.push_back({asker.stillWaiting, std::move(work)});
    ++waitingCount_;
    startJobs();
    return true;
}

void PasswordHasher::startJobs() {
    while (running_ < threads_ && !turns_.empty()) {
        std::string source = std::move(turns_.front());
        turns_.pop_front();
        auto it = waiting_.find(source);
        Job job = std::move(it->second.front());
        it->second.pop_front();
        --waitingCount_;
        if (it->second.empty())
            waiting_.erase(it);
        else
            turns_.push_back(std::move(source));
        if (job.stillWaiting && !job.stillWaiting()) continue;
        ++running_;
        boost::asio::post(pool_, [this, work = std::move(job.work)] {
            auto deliver = work();
            boost::asio::post(home_, [this, deliver = std::move(deliver)] {
                --running_;
                deliver();
                startJobs();
            });
        });
    }
}

void PasswordHasher::join() {
    pool_.join();
}

}  // namespace quillor::server
