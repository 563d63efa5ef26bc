#pragma once
// One Game holds the state of every owner for one game run: a restart
// makes a new one, and a test makes a fresh one on a platform of its own.
#include "platform/text.hpp"
#include "script/script_game.hpp"

namespace vn {

struct Game : ScriptGame {
    using ScriptGame::ScriptGame;

    // The font array: the built-in font until the game's is loaded over it,
    // so a missing or short font lump leaves the built-in glyphs.
    Font font = builtin_font();
    bool game_given = false;  // from the command line or beside the executable
    bool unpacked = false;    // the game is a directory of lumps (copied into the workspace)
};

}  // namespace vn
