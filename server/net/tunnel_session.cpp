#include "server/net/tunnel_session.h"

namespace quillor::server {

namespace {

constexpr std::size_t kMaxTunnelWaiting = 1024 * 1024;

}  // namespace

void TunnelSession::send(const Frame& frame) {
    if (!open_) return;
    if (waiting_.size() + frame.size() > kMaxTunnelWaiting) {
        // Nobody collects the frames; the session is dead.
        open_ = false;
        waiting_.clear();
        return;
    }
    waiting_.append(frame.begin(), frame.end());
}

std::string TunnelSession::takeWaiting() {
    std::string out;
    out.swap(waiting_);
    return out;
}

}  // namespace quillor::server
