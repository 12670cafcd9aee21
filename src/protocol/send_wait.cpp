#include "protocol/send_wait.h"

namespace quillor {

void waitUntilSent(const Session& session, Transport& transport, Platform& platform,
                   double limitSeconds) {
    // Through the tunnel every message has a connection of its own, which the tunnel's timer
    // opens: a closed socket there is no lost connection.
    const bool tunnel = connectionMode(session.proxySettings) == ConnectionMode::HttpTunnel;
    const double start = platform.monotonicSeconds();
    while ((transport.sendPending() || !session.tunnelQueue.empty()) &&
           (tunnel || transport.state() != Transport::State::Closed) &&
           platform.monotonicSeconds() - start < limitSeconds)
        platform.letEventsRun();
}

}  // namespace quillor
