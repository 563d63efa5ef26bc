#pragma once
// The game state as scripts see it: the map-mode state with the script
// instances and their memory, and the interpreter's own registers.
#include "map/map_game.hpp"
#include "script/interpreter.hpp"
#include "script/script_memory.hpp"

namespace vn {

struct ScriptGame : MapGame {
    using MapGame::MapGame;

    ScriptMemory scripts;
    Interpreter interpreter;
};

}  // namespace vn
