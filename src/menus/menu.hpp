#pragma once
// The conventions every full-screen menu follows: the borrowed background
// on page 3 (saved to "temppage.tmp" while the menu is open), the front and
// back pages, the flash bit that flips every tick, and edged text in an
// interface colour entry.
#include <cstdint>
#include <span>
#include <string>

#include "platform/records.hpp"

namespace vn {

struct Video;
struct Input;
struct Game;

constexpr const char* kMenuPageFile = "temppage.tmp";
constexpr int kMenuBackgroundPage = 3;

// Writes the page into workspace/"temppage.tmp" / reads it back; nothing
// happens when the file cannot be opened.
void save_menu_page(Video& video, const std::string& workspace, int page);
void restore_menu_page(Video& video, const std::string& workspace, int page);

// The pages a menu draws on and its flash bit.
struct MenuScreen {
    int front = 0;  // shown
    int back = 1;   // drawn on
    int flash = 0;  // flips every tick; alternating roles use entry base + flash
    FrameTimer timer;
};

// Opening a menu: page 3 is saved to the page file, then the page on
// screen is copied into page 3 so the menu is drawn over a frozen picture.
// The menu shows on the visible page (0 or 1) and draws on the other.
MenuScreen open_menu_pages(Video& video, const std::string& workspace);
// Leaving a menu: page 3 is read back from the page file.
void close_menu_pages(Video& video, const std::string& workspace);

// The same for the game's pages and workspace; leaving also clears the use
// and cancel controls, so that a menu left with cancel does not make its
// caller see cancel again.
MenuScreen open_menu(Game& game);
void close_menu(Game& game);
// Clears the use and cancel controls.
void clear_use_and_cancel(Input& in);

// The end of a tick's drawing: front and back pages are exchanged, the new
// front page is shown and page 3 copied onto the new back page.
void flip_menu_pages(Video& video, MenuScreen& menu);

// Entry base + the flash bit: the entry of a flashing role (3/4, 5/6,
// 7/8, 11/12) in this tick.
constexpr int flash_entry(int base, const MenuScreen& menu) { return base + menu.flash; }

// Edged text in colour entry `entry` (outline in entry 14).
void menu_text(Video& video, std::span<const int32_t> ui, const std::string& text, int x, int y, int entry,
               int page);
// The same centred on column centre_x.
void menu_text_centred(Video& video, std::span<const int32_t> ui, const std::string& text, int centre_x, int y,
                       int entry, int page);

}  // namespace vn
