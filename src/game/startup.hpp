#pragma once
// The program's spine: start-up in its fixed order, the title loop, and
// orderly shutdown with the clean-up of the workspace.
#include <string>

#include "game/options.hpp"

namespace vn {

struct Game;
class Clock;

// The project's address on the "Unsupported RPG File" screen.
extern const char* const kProjectAddress;

// Runs the program from start-up to its end and returns the exit code: 0
// for every normal end, 1 when the temporary directory cannot be used, the
// workspace is held by another process (after the lock message) or a file
// of the game cannot be written into the workspace (after a line naming it
// and the cause on standard error; the workspace is removed).
int run_program(const RunOptions& options);

// General-data word 95: 5 and 6 are accepted silently; below 5 the
// "Obsolete RPG File" screen, above 6 the "Unsupported RPG File" screen,
// each until a key is pressed. The game is played anyway.
void check_game_version(Game& game, Clock& clock, int version);

// Fades the music out (and the screen when `fade` is set), closes the game
// run and the window and ends the program with exit code 0.
[[noreturn]] void exit_program(Game& game, Clock& clock, bool fade);

// Closes the foemap, releases the lock and empties and removes the
// workspace, closes the music and sound-effect players and restores the
// music volume. A workspace whose lock this program does not hold is left
// alone.
void close_game_run(Game& game);

}  // namespace vn
