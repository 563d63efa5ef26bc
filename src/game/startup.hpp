#pragma once
// The program's spine: start-up in its fixed order, the title loop, and
// orderly shutdown with the clean-up of the workspace.
#include <string>

#include "game/options.hpp"

namespace vn {

struct Game;
struct Run;
class Clock;

// The project's address on the "Unsupported RPG File" screen.
extern const char* const kProjectAddress;

// Runs the program from start-up to its end and returns the exit code: 0
// for every normal end, 1 when the temporary directory cannot be used, the
// workspace is held by another process (after the lock message), a file
// of the game cannot be written into the workspace (after a line naming it
// and the cause on standard error), or after the fatal error report, 3
// when an input script's run did not end, and 128 + the signal's number
// after SIGINT, SIGTERM or SIGHUP. Every way out closes the window and the
// input, and, but for the error screen's ESC and the lock message,
// empties and removes the workspace.
int run_program(const RunOptions& options);

// General-data word 95: 5 and 6 are accepted silently; below 5 the
// "Obsolete RPG File" screen, above 6 the "Unsupported RPG File" screen,
// each until a key is pressed. The game is played anyway.
void check_game_version(Game& game, Clock& clock, int version);

// Closes the foemap, releases the lock and empties and removes the
// workspace, closes the music and sound-effect players and restores the
// music volume. A workspace whose lock this program does not hold is left
// alone.
void close_game_run(Run& run, Game& game);

}  // namespace vn
