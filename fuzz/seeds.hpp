#pragma once
// The seed inputs of the fuzz targets. Each seeds_<area>.cpp registers the
// seeds of its targets; make_corpus writes them all into DIR/<target>/.
#include <string>
#include <utility>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace seeds {

using Seeds = std::vector<std::pair<std::string, gamekit::Bytes>>;

struct SeedSet {
    std::string target;
    Seeds (*make)();
};

inline std::vector<SeedSet>& registry() {
    static std::vector<SeedSet> sets;
    return sets;
}

struct Register {
    Register(const char* target, Seeds (*make)()) { registry().push_back({target, make}); }
};

}  // namespace seeds
