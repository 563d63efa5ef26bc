#include "platform/random.hpp"

#include <cmath>

namespace vn {

namespace {
// SplitMix64: small, fast and good enough for game decisions.
uint64_t next(Rng& rng) {
    uint64_t z = (rng.state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

double random_unit(Rng& rng) { return static_cast<double>(next(rng) >> 11) * (1.0 / 9007199254740992.0); }

int random_below(Rng& rng, int n) {
    if (n <= 0) return 0;
    return static_cast<int>(std::floor(random_unit(rng) * n));
}

int random_range(Rng& rng, int base, int percent) {
    // Halves round to the even neighbour (the default rounding mode).
    double spread = std::nearbyint(base / 100.0 * percent);
    return static_cast<int>(std::floor(random_unit(rng) * 2.0 * spread) + base - spread);
}

}  // namespace vn
