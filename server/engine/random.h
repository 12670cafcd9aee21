#pragma once

#include <cstdint>
#include <optional>

namespace quillor::engine {

// Walls come from the system's cryptographic generator, so nobody can predict them; a seed
// replaces it with a fixed sequence so that tests and bug reports can replay a game.
class Random {
  public:
    explicit Random(std::optional<uint64_t> seed);

    // Uniform in [0, bound); bound must be positive.
    uint32_t below(uint32_t bound);

  private:
    uint64_t next();

    bool seeded_;
    uint64_t state_[4]{};
};

}  // namespace quillor::engine
