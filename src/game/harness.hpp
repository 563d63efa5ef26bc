#pragma once
// What the long options choose for a run: a window or memory only, the
// keyboard or an input script, the system clock or virtual time.
#include "game/options.hpp"
#include "game/run.hpp"

namespace vn {

// Sets the video and input back ends of the run for the options and its
// clock (whose pump takes in the window's events):
// - --headless: pages only in memory, audio on the "dummy" driver unless
//   SDL_AUDIODRIVER names one;
// - --input: the script's keys, the poll once right before each snapshot,
//   its shots written from the shown page (a shot that cannot be written
//   leaves no file, prints why on standard error and ends the run with
//   exit code 1), virtual time, and audio that only records what it
//   plays on that time; when the run goes on 1000 snapshots after the
//   script's final close it prints "input script ended" on standard error
//   and leaves with exit code 3.
void set_up_platform(Run& run, const RunOptions& options);

}  // namespace vn
