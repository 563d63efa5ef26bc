#pragma once
// Doors: tile positions of a map that lead, through the map's doorlinks and
// under their tag conditions, to a door of another map (or of the same
// one). A door is taken when the leader arrives on it, or at once when a
// textbox or a script forces it.
namespace vn {

struct MapGame;
class Clock;

// The door check at an arrival of the leader: the lowest-numbered door
// that exists and is the forced one or lies under the leader is used.
// While a vehicle that may not use doors is ridden only a forced door is.
// A forced door that does not exist stays pending.
void check_doors(MapGame& game, Clock& clock);

// Follows the first of the map's doorlinks from `door` whose two tag
// conditions hold: the party stands on the destination door of the
// destination map, faded out, with the map prepared (a door to the same
// map keeps a ridden vehicle) and the step counter drawn anew. Without
// such a link nothing happens; returns whether the party went through.
bool use_door(MapGame& game, Clock& clock, int door);

// Door `door` taken at once wherever the party stands (the door of a
// textbox or a script); when the map did not change, the step counts for
// encounters and the camera follows.
void force_door(MapGame& game, Clock& clock, int door);

}  // namespace vn
