#pragma once
// The game state as the script layer sees it: map mode's, with the open
// textbox.
#include "map/map_game.hpp"
#include "script/textbox.hpp"

namespace vn {

struct ScriptGame : MapGame {
    using MapGame::MapGame;

    TextboxState textbox;
};

}  // namespace vn
