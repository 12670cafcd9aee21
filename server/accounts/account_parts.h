#pragma once

#include <boost/asio/any_io_executor.hpp>

#include "server/accounts/login_throttle.h"
#include "server/accounts/password.h"
#include "server/base/log.h"
#include "server/store/store_runner.h"

namespace quillor::server {

// What the services that check passwords and change accounts share; all live as long as the server.
struct AccountParts {
    boost::asio::any_io_executor home;
    StoreRunner& store;
    PasswordHasher& hasher;
    LoginThrottle& throttle;
    Logger& log;
};

}  // namespace quillor::server
