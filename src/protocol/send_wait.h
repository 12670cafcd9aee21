#pragma once

#include "protocol/transport.h"
#include "shell/platform.h"
#include "shell/session.h"

namespace quillor {

// How long a last message may take to leave before the program goes on (or ends) anyway.
inline constexpr double kSendWaitSeconds = 5.0;

// Lets events run while the transport still holds what it was given (through the HTTP tunnel: until
// the answer has been read) and the connection is up, for at most `limitSeconds`: socket writes
// only happen in the event loop, so a message sent just before the program ends needs this to
// leave.
void waitUntilSent(const Session& session, Transport& transport, Platform& platform,
                   double limitSeconds = kSendWaitSeconds);

}  // namespace quillor
