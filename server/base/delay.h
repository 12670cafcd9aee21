#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <chrono>
#include <functional>

namespace quillor::server {

// Runs `task` on `executor` after `wait` (at once, in this call, when `wait` is not positive).
// A task still waiting when the executor's context stops is dropped.
void runAfter(const boost::asio::any_io_executor& executor,
              std::chrono::steady_clock::duration wait, std::function<void()> task);

}  // namespace quillor::server
