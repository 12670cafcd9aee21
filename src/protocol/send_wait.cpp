#include "protocol/send_wait.h"

namespace quillor {

void waitUntilSent(const Session& session, Transport& transport, Platform& platform,
                   double limitSeconds) {
    const double start = platform.secondsSinceMidnight();
    while ((transport.sendPending() || !session.tunnelQueue.empty()) &&
           transport.state() != Transport::State::Closed &&
           secondsBetween(start, platform.secondsSinceMidnight()) < limitSeconds)
        platform.letEventsRun();
}

}  // namespace quillor
