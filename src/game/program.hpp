#pragma once
// The program's own state from start-up to exit: where it runs, which game
// it plays and how, and the few values the title loop and map mode share
// with start-up.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text.hpp"
#include "game/command_line.hpp"
#include "core/general_data.hpp"

namespace vn {

struct Program {
    std::string argument0;             // the program's name as it was started
    CommandLine command_line;
    std::string temp_dir;              // the private temporary directory, ending in "/"
    std::string base_name;             // argument 0 without directory and extension
    std::string executable_dir;        // ending in "/"
    bool game_given = false;           // from the command line or beside the executable
    bool unpacked = false;             // the game is a directory of lumps (copied into the workspace)
    int lock_fd = -1;                  // the lock on workspace/"lockfile.tmp" while held
    std::optional<uint32_t> seed;      // the random seed asked for; none: from the clock

    int quit_request = 0;      // 1 leave the game for the title, 2 from a script-opened load menu
    int death = 0;             // 1 when the party has died
    int fade_in_countdown = 0; // 1 fade in at the end of this frame; 2, 3 after more frames
    int frame_delay = 80;      // milliseconds per map-mode frame before rounding
    int music_volume = 0;      // the volume found at start, faded back to whenever music plays
    int visible_page = 0;
    int drawing_page = 1;

    // The font array: the built-in font until the game's is loaded over it,
    // so a missing or short font lump leaves the built-in glyphs.
    Font font = builtin_font();

    // Word 0 of each formation-set record, read once when a game is loaded.
    std::array<int32_t, limits::kFormationSets> encounter_frequency{};
};

}  // namespace vn
