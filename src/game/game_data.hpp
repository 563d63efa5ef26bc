#pragma once
// The data every later part of the program assumes to be there once a game
// is loaded, and the small steps of loading it.
#include <span>
#include <string>

#include "game/game.hpp"

namespace vn {

// Colours 1-15 of the colour array become the fixed start-up colours
// (colour 0 stays black): red 32 for bit 2, green 32 for bit 1, blue 32 for
// bit 0, and 16 more on all three for bit 3.
void set_start_palette(std::span<int32_t> colours);

// Working copies for battles and scripts: prefix.dt1 to "dt1.tmp" and
// prefix.for to "for.tmp" in the workspace.
void copy_battle_data(const GameFiles& files);

// Word 0 of each of the 255 formation-set records (50 bytes) of prefix.efs.
void load_encounter_frequencies(const std::string& prefix, std::span<int32_t> frequencies);

// The game's long name from record 0 of workspace/"browse.txt", or the game
// file's path when there is none.
std::string game_window_title(const GameFiles& files);

// The master palette, the game's font (made current) and the general data,
// each with its message on the error screen when missing.
void load_game_data(Game& game);

}  // namespace vn
