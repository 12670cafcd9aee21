/*
 * Draws uniform numbers for building walls. With no seed it asks libsodium for each draw; with a
 * seed it runs a xoshiro256** generator whose four state words are filled from the seed by
 * splitmix. Only the seeded path reads or changes state_.
 */
#include "server/engine/random.h"

#include <sodium.h>

#include <stdexcept>

namespace quillor::engine {
namespace {

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

// Without a seed, libsodium is set up here because below passes every draw to randombytes_uniform;
// if setup fails, the constructor throws.
Random::Random(std::optional<uint64_t> seed) : seeded_(seed.has_value()) {
    if (seeded_) {
        uint64_t x = *seed;
        // Each call advances x, so one seed yields four different state words.
        for (auto& s : state_)
            s = splitmix(x);
    } else if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

uint64_t Random::next() {
    // xoshiro256**
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

uint32_t Random::below(uint32_t bound) {
    if (!seeded_) return randombytes_uniform(bound);
    // Rejection keeps the draw unbiased.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // limit is the largest multiple of bound that is not above UINT64_MAX. For bound 10,
    // UINT64_MAX % 10 is 5, so values from limit upwards are drawn again, and each remainder is
    // equally likely.
    uint64_t v;
    do {
        v = next();
    } while (v >= limit);
    return static_cast<uint32_t>(v % bound);
}

}  // namespace quillor::engine
