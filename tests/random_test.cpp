/*
 * Exercises the random helpers with seeded generators, so the outcome is the same on every run.
 * Ranges are checked by drawing until both ends have turned up, repeatability by drawing from
 * several generators in step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/random.hpp"

using namespace vn;

// random_range (base, percent) spreads base by percent: the step counter's
// (100, 60) gives 40..159, the encounter draw's (19, 27) gives 14..23.
TEST(Random, RangeSpreadsTheBaseByThePercent) {
    struct Case {
        int base, percent, low, high;
    };
    for (Case c : {Case{100, 60, 40, 159}, Case{19, 27, 14, 23}, Case{10, 0, 10, 10}}) {
        Rng rng(7);
        // Both start far outside the expected ranges, so the first draw replaces them.
        int lo = 1 << 30, hi = -(1 << 30);
        for (int i = 0; i < 20000; ++i) {
            int v = random_range(rng, c.base, c.percent);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, c.low) << c.base << " " << c.percent;
        EXPECT_EQ(hi, c.high) << c.base << " " << c.percent;
    }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = random_below(a, 1000);
        EXPECT_EQ(x, random_below(b, 1000));
        // A single difference in 100 draws is enough.
        differs |= x != random_below(c, 1000);
    }
    EXPECT_TRUE(differs);
}
