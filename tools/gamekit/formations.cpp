#include "gamekit/formations.hpp"

namespace gamekit {

Bytes formation_sets(const std::vector<FormationSet>& sets) {
    Bytes out;
    for (const FormationSet& set : sets) {
        std::vector<int> words(25, 0);
        words[0] = set.frequency;
        for (std::size_t k = 0; k < set.formations.size() && k < 20; ++k) words[1 + k] = set.formations[k] + 1;
        Bytes record = words_to_bytes(words);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

}  // namespace gamekit
