// Seeds of the start-up target: whole game archives made by gamekit, one
// that starts at once on a small map, one with a title screen and one of
// an obsolete version.
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "seeds.hpp"

using seeds::Seeds;

namespace {

gamekit::Kit small_game() {
    gamekit::Kit kit = gamekit::map_mode_kit(3, 3);
    gamekit::MapDefinition map;
    map.tiles = gamekit::Grid(10, 8);
    gamekit::add_maps(kit, {map});
    return kit;
}

gamekit::Bytes archive_of(const gamekit::Kit& kit) { return gamekit::archive_bytes(kit.lumps()); }

Seeds startup_seeds() {
    gamekit::Kit at_once = small_game();
    gamekit::Kit with_title = small_game();
    with_title.gen(101) = 0;  // title screen and load menu shown
    gamekit::Kit obsolete = small_game();
    obsolete.gen(95) = 3;
    return {{"at_once", archive_of(at_once)}, {"with_title", archive_of(with_title)}, {"obsolete", archive_of(obsolete)}};
}

const seeds::Register reg("fuzz_startup", startup_seeds);

}  // namespace
