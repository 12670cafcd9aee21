#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "integration/process.h"

namespace quillor::testing {

// One server for all tests of a suite, started before the first and stopped after the last; it
// must stop cleanly. A suite that needs server options starts its own in SetUpTestSuite.
class SharedServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = std::make_unique<ServerProcess>(); }
    static void TearDownTestSuite() {
        EXPECT_EQ(server_->stop(), 0);
        server_.reset();
    }
    static inline std::unique_ptr<ServerProcess> server_;
};

}  // namespace quillor::testing
