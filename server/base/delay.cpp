#include "server/base/delay.h"

#include <boost/asio/steady_timer.hpp>
#include <memory>

namespace quillor::server {

void runAfter(const boost::asio::any_io_executor& executor,
              std::chrono::steady_clock::duration wait, std::function<void()> task) {
    if (wait <= std::chrono::steady_clock::duration::zero()) {
        task();
        return;
    }
    auto timer = std::make_shared<boost::asio::steady_timer>(executor, wait);
    timer->async_wait([timer, task = std::move(task)](boost::system::error_code ec) {
        if (!ec) task();
    });
}

}  // namespace quillor::server
