#pragma once
// The title screen: the game's title backdrop and music until the player
// starts or quits.
namespace vn {

struct Game;
class Clock;

enum class TitleChoice { kStart, kQuit };

// Shows backdrop general-data word 1 of the ".mxs" lump, plays song word 2
// - 1 when word 2 is at least 1, and fades in on the second frame. Cancel
// quits; use, any key from 1 to F12, or a button of a joystick starts (a
// joystick stays in use afterwards only when one of its buttons started).
TitleChoice title_screen(Game& game, Clock& clock);

}  // namespace vn
