#pragma once
// ".efs": the formation sets random encounters draw from.
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

struct FormationSet {
    int frequency = 0;
    std::vector<int> formations;  // formation numbers (not + 1), at most 20
};

// One 50-byte record per set: word 0 the frequency, words 1-20 formation
// number + 1 (0 an empty slot), words 21-24 0.
Bytes formation_sets(const std::vector<FormationSet>& sets);

}  // namespace gamekit
