#pragma once
// One Game holds the state of every owner: a test makes a fresh one.
#include <array>
#include <cstdint>
#include <string>

#include "map/map_data.hpp"
#include "map/map_mode.hpp"
#include "map/party_movement.hpp"
#include "world/interface.hpp"
#include "world/party.hpp"
#include "platform/audio.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "world/tags.hpp"
#include "core/general_data.hpp"
#include "game/program.hpp"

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
    Video video;
    Program program;
    std::array<int32_t, kScratchWords> scratch{};
    Audio audio;
    Input input;
    Tags tags;
    Party party;
    InterfaceData interface;
    MapState map;
    PartyMovement movement;
    MapMode map_mode;
};

}  // namespace vn
