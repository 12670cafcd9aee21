#include "server/store/record_keeper.h"

#include <sodium.h>

#include <algorithm>
#include <boost/asio/post.hpp>

#include "server/base/delay.h"

namespace quillor::server {

namespace {

constexpr auto kRetryPause = std::chrono::seconds(2);

}  // namespace

RecordKeeper::RecordKeeper(boost::asio::any_io_executor home, StoreRunner& runner, Logger& log)
    : home_(std::move(home)), runner_(runner), log_(log) {
    unsigned char random[12];
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    randombytes_buf(random, sizeof random);
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned char byte : random)
        keyPrefix_ += {kHex[byte >> 4], kHex[byte & 15]};
}

void RecordKeeper::add(GameResult result) {
    if (result.writeKey.empty()) result.writeKey = keyPrefix_ + "-" + std::to_string(++written_);
    waiting_.push_back(std::move(result));
    if (!writing_) writeNext();
}

int16_t RecordKeeper::pointsWithWaiting(int32_t userId, int16_t stored) const {
    int points = stored;
    for (const GameResult& result : waiting_)
        if (result.userId == userId) points = std::clamp(points + result.pointsChange, 0, 32767);
    return static_cast<int16_t>(points);
}

void RecordKeeper::writeNext() {
    if (waiting_.empty()) {
        writing_ = false;
        return;
    }
    writing_ = true;
    // Busy or not, the next try is the keeper's own, in 2 s.
    StoreCall call{"write the record of a finished game", std::chrono::seconds(0),
                   failing_ ? LogLevel::debug : LogLevel::warn};
    runner_.run<bool>(
        call,
        [result = waiting_.front()](Store& store) {
            store.addGame(result);
            return true;
        },
        [this](std::optional<bool> written) {
            if (!written) {
                if (!failing_)
                    log_.info("the record is kept in memory and written again every ",
                              kRetryPause.count(), " s until the database takes it");
                failing_ = true;
                runAfter(home_, kRetryPause, [this] { writeNext(); });
                return;
            }
            waiting_.pop_front();
            if (failing_ && waiting_.empty()) {
                log_.info("the records kept in memory have been written");
                failing_ = false;
            }
            // Posted, not called: after a long failure many records may be waiting.
            boost::asio::post(home_, [this] { writeNext(); });
        });
}

void RecordKeeper::finish() {
    runner_.finish();
    std::size_t lost = 0;
    std::string why;
    for (const GameResult& result : waiting_) {
        try {
            runner_.runHere([&result](Store& store) { store.addGame(result); });
        } catch (const StoreError& e) {
            ++lost;
            why = e.what();
        }
    }
    if (lost) log_.error(lost, " record(s) of finished games lost at shutdown: ", why);
    waiting_.clear();
}

}  // namespace quillor::server
