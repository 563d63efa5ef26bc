#pragma once
// The conventions every full-screen menu follows: the borrowed background
// on page 3 (saved to "temppage.tmp" while the menu is open), the menu
// tick with its flash bit, and edged text in an interface colour entry.
//
// A menu runs
//
//     MenuScreen menu = open_menu(game);
//     for (;;) {
//         begin_menu_tick(game, clock, menu);
//         ... act on game.input.controls (values above 1), maybe leave ...
//         ... draw on game.video.drawing_page ...
//         end_menu_tick(game, clock, menu);
//     }
//     close_menu(game);
#include <cstdint>
#include <span>
#include <string>

#include "platform/records.hpp"

namespace vn {

struct Video;
struct Input;
struct World;
class Clock;

constexpr const char* kMenuPageFile = "temppage.tmp";
constexpr int kMenuBackgroundPage = 3;

// Writes the page into workspace/"temppage.tmp" / reads it back; nothing
// happens when the file cannot be opened.
void save_menu_page(Video& video, const std::string& workspace, int page);
void restore_menu_page(Video& video, const std::string& workspace, int page);

// A menu's tick timer and flash bit.
struct MenuScreen {
    int flash = 0;  // flips every tick; alternating roles use entry base + flash
    FrameTimer timer;
};

// Entry base + the flash bit: the entry of a flashing role (3/4, 5/6,
// 7/8, 11/12) in this tick.
constexpr int flash_entry(int base, const MenuScreen& menu) { return base + menu.flash; }

// Opening a menu: page 3 is saved to the page file, then the page on screen
// is copied into page 3, so the menu is drawn over a frozen picture of it.
MenuScreen open_menu(World& game);
// Leaving a menu: page 3 is read back from the page file, and the use and
// cancel controls are cleared so that a menu left with cancel does not make
// its caller see cancel again.
void close_menu(World& game);
void clear_use_and_cancel(Input& in);

// The first steps of a tick: the tick timer (the map loop's frame delay,
// game.flow.frame_delay), the key snapshot and the controls, the flash
// bit, the play clock.
void begin_menu_tick(World& game, Clock& clock, MenuScreen& menu);
// The last steps: the visible and drawing pages change places, the new
// visible page is shown, page 3 is copied onto the new drawing page, and
// the tick timer is waited out.
void end_menu_tick(World& game, Clock& clock, MenuScreen& menu);
// The page exchange alone.
void flip_menu_pages(Video& video);

// Edged text in colour entry `entry` (outline in entry 14).
void menu_text(Video& video, std::span<const int32_t> ui, const std::string& text, int x, int y, int entry,
               int page);
// The same centred on column centre_x.
void menu_text_centred(Video& video, std::span<const int32_t> ui, const std::string& text, int centre_x, int y,
                       int entry, int page);

}  // namespace vn
