// The password hasher's queue: bounded per address and in all, fair between addresses, and
// dropping the work of askers that have gone. Real argon2id hashes on one thread.
#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <map>

#include "server/accounts/password.h"

namespace quillor::server {
namespace {

TEST(PasswordQueue, BoundedFairAndDropsTheWorkOfAskersThatHaveGone) {
    boost::asio::io_context io;
    PasswordHasher hasher(io.get_executor(), {.perSource = 2, .total = 4, .threads = 1});
    ASSERT_EQ(hasher.threads(), 1u);
    std::vector<std::string> answered;
    std::map<std::string, bool> gone;
    auto ask = [&](const std::string& source, const std::string& name) {
        HashAsker asker{source, [&gone, name] { return !gone[name]; }};
        return hasher.verify(asker, "", "pw", [&, name](bool ok) {
            EXPECT_FALSE(ok);
            answered.push_back(name);
            if (answered.size() == 4) io.stop();
        });
    };
    // a1 starts at once; then two may wait per address, four in all.
    EXPECT_TRUE(ask("a", "a1"));
    EXPECT_TRUE(ask("a", "a2"));
    EXPECT_TRUE(ask("a", "a3"));
    EXPECT_FALSE(ask("a", "a4"));  // two of "a" wait already
    EXPECT_TRUE(ask("b", "b1"));
    EXPECT_TRUE(ask("b", "b2"));
    EXPECT_FALSE(ask("c", "c1"));  // four wait in all
    // An asker that has gone makes room at once, though nobody has told the queue.
    gone["b1"] = true;
    EXPECT_TRUE(ask("c", "c1"));
    // One that goes while its job waits is passed over when its turn comes.
    gone["a2"] = true;
    auto busy = boost::asio::make_work_guard(io);  // the answers come from the pool
    io.run_for(std::chrono::seconds(60));
    // The addresses take turns.
    EXPECT_EQ(answered, (std::vector<std::string>{"a1", "b2", "c1", "a3"}));
}

}  // namespace
}  // namespace quillor::server
