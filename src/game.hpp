#pragma once
// One Game holds the state of every owner: a test makes a fresh one.
#include <array>
#include <cstdint>
#include <string>

#include "map/map_data.hpp"
#include "map/party_movement.hpp"
#include "startup/general_data.hpp"

namespace vn {

// Where the game's files are: the workspace directory, the archinym and the
// lump prefix (workspace + "/" + archinym) that most lump names start with.
struct GameFiles {
    std::string game_path;  // the archive or unpacked directory played
    std::string workspace;  // ".../playing.tmp", no trailing "/"
    std::string archinym;
    std::string prefix;
};

struct Game {
    GameFiles files;
    GeneralData gen;
    std::array<int32_t, kScratchWords> scratch{};
    MapState map;
    PartyMovement movement;
};

}  // namespace vn
