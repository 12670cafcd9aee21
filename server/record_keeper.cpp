#include "record_keeper.h"

#include <boost/asio/post.hpp>

#include "delay.h"

namespace quillor::server {

namespace {

constexpr auto kRetryPause = std::chrono::seconds(2);

}  // namespace

void RecordKeeper::add(GameResult result) {
    waiting_.push_back(std::move(result));
    if (!writing_) writeNext();
}

std::optional<int16_t> RecordKeeper::waitingPoints(int32_t userId) const {
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it)
        if (it->userId == userId) return it->points;
    return std::nullopt;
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

void RecordKeeper::finish(Store& store) {
    std::size_t lost = 0;
    std::string why;
    for (const GameResult& result : waiting_) {
        try {
            store.addGame(result);
        } catch (const StoreError& e) {
            ++lost;
            why = e.what();
        }
    }
    if (lost) log_.error(lost, " record(s) of finished games lost at shutdown: ", why);
    waiting_.clear();
}

}  // namespace quillor::server
