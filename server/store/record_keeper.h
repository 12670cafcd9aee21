#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <deque>
#include <optional>

#include "server/base/log.h"
#include "server/store/store.h"
#include "server/store/store_runner.h"

namespace quillor::server {

// Writes finished games into the players' records, in the order the games ended. A write that
// fails stays in memory and is tried again every 2 s until it succeeds; the first failure of a run
// of them is reported at warn level, the rest and the recovery below it.
class RecordKeeper {
  public:
    RecordKeeper(boost::asio::any_io_executor home, StoreRunner& runner, Logger& log);

    // Names the write (GameResult::writeKey) when it has no name yet.
    void add(GameResult result);
    // `stored` points with the changes of the user's games not yet written added.
    int16_t pointsWithWaiting(int32_t userId, int16_t stored) const;
    std::size_t waiting() const { return waiting_.size(); }
    // When the server's loop has ended: the runner's work under way is finished, what is still
    // waiting is tried once more, and what is lost gets an error line.
    void finish();

  private:
    void writeNext();

    boost::asio::any_io_executor home_;
    StoreRunner& runner_;
    Logger& log_;
    std::string keyPrefix_;  // random, so that no two processes name writes alike
    uint64_t written_ = 0;   // games named so far
    std::deque<GameResult> waiting_;
    bool writing_ = false;  // a write is under way or its retry is due
    bool failing_ = false;  // since the last failure nothing has been written
};

}  // namespace quillor::server
