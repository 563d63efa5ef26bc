#pragma once
// The game browser's screen: the path bar, the list, the information bar
// and the version strip, drawn before any game is loaded with the built-in
// font and interface colours and the fixed start-up colours 1, 7, 8 and 9.
#include <span>
#include <string>

#include "browser/browser_list.hpp"

namespace vn {

struct World;
struct Video;
class Clock;

// The browser in its game-choosing mode: the full path of the chosen game
// (an archive, or a ".rpgdir" directory without a trailing "/"), or "" when
// the player presses Esc. `start_directory` ("" for the current directory)
// holds the browser's directory on return. Scratch files go into
// `scratch_dir`. With fade 1 the screen starts black and fades in to the
// master palette after the first frame.
std::string browse_for_game(World& game, Clock& clock, std::string& start_directory, const std::string& pattern,
                            const std::string& scratch_dir, int fade);

// Draws the whole browser onto `page`.
void draw_browser(Video& video, std::span<const int32_t> ui, const Browser& browser, int page);

// One step of the progress bar of a rebuild, on the visible page, shown at
// once; step 0 clears the information bar.
void draw_browser_progress(Video& video, int progress);

}  // namespace vn
