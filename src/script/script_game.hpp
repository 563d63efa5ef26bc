#pragma once
// The game state as the script layer sees it: map mode's, with the open
// textbox, the script instances and their memory, the interpreter's own
// registers and the script strings.
#include "map/map_game.hpp"
#include "script/interpreter.hpp"
#include "script/script_memory.hpp"
#include "script/script_strings.hpp"
#include "script/textbox.hpp"

namespace vn {

struct ScriptGame : MapGame {
    using MapGame::MapGame;

    TextboxState textbox;
    ScriptMemory scripts;
    Interpreter interpreter;
    ScriptStrings strings;
};

}  // namespace vn
