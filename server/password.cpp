#include "password.h"

#include <sodium.h>

#include <boost/asio/post.hpp>
#include <stdexcept>

namespace quillor::server {

std::optional<std::string> hashPassword(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(out);
}

bool verifyPassword(const std::string& hash, const std::string& password) {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

PasswordHasher::PasswordHasher(boost::asio::any_io_executor home)
    : home_(std::move(home)), pool_(1) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    dummyHash_ = hashPassword("quillor-no-such-account").value_or("");
}

PasswordHasher::~PasswordHasher() {
    join();
}

void PasswordHasher::hash(std::string password,
                          std::function<void(std::optional<std::string>)> done) {
    boost::asio::post(pool_, [this, password = std::move(password), done = std::move(done)] {
        auto result = hashPassword(password);
        boost::asio::post(home_, [done, result] { done(result); });
    });
}

void PasswordHasher::verify(std::string hash, std::string password,
                            std::function<void(bool)> done) {
    boost::asio::post(pool_, [this, hash = std::move(hash), password = std::move(password),
                              done = std::move(done)] {
        bool ok = hash.empty() ? (verifyPassword(dummyHash_, password), false)
                               : verifyPassword(hash, password);
        boost::asio::post(home_, [done, ok] { done(ok); });
    });
}

void PasswordHasher::join() {
    pool_.join();
}

}  // namespace quillor::server
