#pragma once
// The game-wide state that every subsystem reads and changes: the game's
// files and general data, tags and globals, the party, the interface
// colours and strings, and how the game run goes on; with the machine the
// game is played on. Each subsystem's own state builds on it.
#include "platform/game_files.hpp"
#include "core/general_data.hpp"
#include "platform/platform.hpp"
#include "platform/random.hpp"
#include "world/interface.hpp"
#include "world/party.hpp"
#include "world/tags.hpp"

namespace vn {

constexpr int kDefaultFrameDelay = 80;

// How the game run goes on from frame to frame.
struct GameFlow {
    int quit_request = 0;       // 1 leave the game for the title, 2 from a script-opened load menu
    int death = 0;              // 1 when the party has died
    int fade_in_countdown = 0;  // 1 fade in at the end of this frame; 2, 3 after more frames
    int frame_delay = kDefaultFrameDelay;  // milliseconds per map-mode frame before rounding
    int music_volume = 0;       // the volume found at start, faded back to whenever music plays
};

struct World {
    explicit World(Platform& platform) : video(platform.video), input(platform.input), audio(platform.audio) {}
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Video& video;
    Input& input;
    Audio& audio;

    GameFiles files;
    GeneralData gen;
    Tags tags;
    Party party;
    InterfaceData interface;
    GameFlow flow;
    // The random source of the whole game (NPC moves, encounters, the map
    // screen), seeded once a run starts.
    Rng rng;
};

}  // namespace vn
