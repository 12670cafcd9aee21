#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <deque>
#include <optional>

#include "log.h"
#include "store.h"
#include "store_runner.h"

namespace quillor::server {

// Writes finished games into the players' records, in the order the games ended. A write that
// fails stays in memory and is tried again every 2 s until it succeeds; the first failure of a run
// of them is reported at warn level, the rest and the recovery below it.
class RecordKeeper {
  public:
    RecordKeeper(boost::asio::any_io_executor home, StoreRunner& runner, Logger& log)
        : home_(std::move(home)), runner_(runner), log_(log) {}

    void add(GameResult result);
    // The points after the user's latest game not yet written; the store knows only older ones.
    std::optional<int16_t> waitingPoints(int32_t userId) const;
    std::size_t waiting() const { return waiting_.size(); }
    // When the server stops: a last try for what is still waiting, and an error line for what
    // is lost.
    void finish(Store& store);

  private:
    void writeNext();

    boost::asio::any_io_executor home_;
    StoreRunner& runner_;
    Logger& log_;
    std::deque<GameResult> waiting_;
    bool writing_ = false;  // a write is under way or its retry is due
    bool failing_ = false;  // since the last failure nothing has been written
};

}  // namespace quillor::server
