#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <optional>
#include <string>

namespace quillor::server {

// argon2id strings as libsodium writes them (parameters and salt inside the string).
// Empty when the library could not allocate the memory it needs.
std::optional<std::string> hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);

// A password hash takes tens of milliseconds; doing it on the game thread would stall every
// other client, so the work runs on its own thread and the answer comes back on `home`.
class PasswordHasher {
  public:
    explicit PasswordHasher(boost::asio::any_io_executor home);
    ~PasswordHasher();

    void hash(std::string password, std::function<void(std::optional<std::string>)> done);
    // An empty hash (unknown account) is still worked on, so the answer takes as long either way.
    void verify(std::string hash, std::string password, std::function<void(bool)> done);

    // Waits for the work in hand; no answer is delivered after the home executor has stopped.
    void join();

  private:
    boost::asio::any_io_executor home_;
    boost::asio::thread_pool pool_;
    std::string dummyHash_;
};

}  // namespace quillor::server
