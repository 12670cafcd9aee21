#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "integration/engines.h"
#include "integration/process.h"

namespace quillor::testing {

// One server for all tests of a suite and engine, started before the first test (with the
// options the suite gives its base) and stopped after the last; it must stop cleanly.
class SharedServerTest : public EngineTest {
  protected:
    explicit SharedServerTest(std::vector<std::string> args = {}) : args_(std::move(args)) {}
    void SetUp() override {
        if (!server_) server_ = std::make_unique<ServerProcess>(GetParam(), args_);
    }
    static void TearDownTestSuite() {
        if (server_) {
            EXPECT_EQ(server_->stop(), 0);
        }
        server_.reset();
    }
    static inline std::unique_ptr<ServerProcess> server_;

  private:
    std::vector<std::string> args_;
};

}  // namespace quillor::testing
