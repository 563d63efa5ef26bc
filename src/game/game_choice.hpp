#pragma once
// Which game to play: the command line's game argument, an archive beside
// the executable, or the game browser.
#include <functional>
#include <string>

#include "platform/utility.hpp"

namespace vn {

struct GameChoice {
    std::string game_file;  // the archive or unpacked game directory; empty when cancelled
    bool given = false;     // from the command line or beside the executable
    bool unpacked = false;  // a directory holding the lumps already
};

struct GameSources {
    std::string game_argument;
    std::string current_directory;  // no trailing "/" needed
    std::string base_name;          // the program's base name
    std::string executable_directory;
    // Opens the browser; returns the chosen path or "" when cancelled.
    std::function<std::string()> browse;
    // Where a game argument that is no game is told.
    std::function<void(const std::string&)> report = print_problem;
};

// First match wins: the game argument as an ".rpg" archive (any case), then
// as a directory holding "archinym.lmp", then base name + ".rpg" beside the
// executable unless the base name is "game" (any case), then the browser.
// A game argument that does not start with "/" is relative to the current
// directory. A game argument that names nothing, or neither a game archive
// nor a game directory, is told through `report` before anything else is
// tried.
GameChoice choose_game(const GameSources& sources);

// Argument 0 without its directory and without its extension.
std::string program_base_name(const std::string& argument0);

}  // namespace vn
