#pragma once
// The random source of game logic: a small seedable generator that the
// caller owns and passes in, so that a run with the same seed and the same
// input repeats exactly.
#include <cstdint>

namespace vn {

struct Rng {
    uint64_t state = 0;
    explicit Rng(uint64_t seed = 0) : state(seed) {}
};

// A uniform value in [0, 1).
double random_unit(Rng& rng);
// floor(random_unit * n): 0 .. n - 1; 0 when n is 0 or less.
int random_below(Rng& rng, int n);
// spread = nearest(base / 100 * percent); floor(random * 2 * spread) +
// base - spread: for base and percent above 0 a value in
// base - spread .. base + spread - 1.
int random_range(Rng& rng, int base, int percent);

}  // namespace vn
