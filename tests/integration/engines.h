#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "integration/process.h"

namespace quillor::testing {

inline void PrintTo(Engine engine, std::ostream* out) {
    *out << (engine == Engine::sqlite ? "sqlite" : "postgresql");
}

// A test that starts real servers, run once with each engine. When PostgreSQL cannot be started
// its cases fail with the reason.
class EngineTest : public ::testing::TestWithParam<Engine> {};

}  // namespace quillor::testing

// Instantiates the parameterised suite once per engine, as Sqlite/SUITE and Postgresql/SUITE, so
// that a suite-wide server serves one engine.
#define QUILLOR_ON_BOTH_ENGINES(suite)                                               \
    INSTANTIATE_TEST_SUITE_P(Sqlite, suite,                                          \
                             ::testing::Values(::quillor::testing::Engine::sqlite)); \
    INSTANTIATE_TEST_SUITE_P(Postgresql, suite,                                      \
                             ::testing::Values(::quillor::testing::Engine::postgresql))
