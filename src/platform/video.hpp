#pragma once
// The four video pages, the palette, the window and the fades.
//
// Everything is composed on one of four 320 x 200 pages of palette indices
// and then shown whole through a VideoBackend. The palette exists three
// times: the master colour array of the game, the packed palette currently
// applied (fades work on it in place) and the colour table the window shows.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/video_backend.hpp"
#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/text.hpp"

namespace vn {

constexpr int kPages = 4;
constexpr int kColourArrayWords = 768;
constexpr int kFadeSteps = 63;
constexpr int kFadeSleepMs = 10;

// 768 integers: red, green, blue (0-63) of colours 0-255.
using ColourArray = std::array<int32_t, kColourArrayWords>;
// One value per colour: red in bits 0-7, green in 8-15, blue in 16-23 (0-63).
using PackedPalette = std::array<uint32_t, 256>;

// Screen options; taken into account only until the window opens.
struct ScreenOptions {
    int zoom = 2;          // 1 or 2
    bool border = false;   // black rows above and below the picture
    int depth = 8;         // 8, 24 or 32; only changes the window size
    bool windowed = true;
    int offset = 0;        // window rows above the picture
    int width = 640;       // window size from the rules above
    int height = 400;
    bool screen_open = false;
};

struct Video {
    Video();  // the pages allocated zero-filled, the built-in font current
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Four pages of 64000 bytes, page p at byte p x 64000; empty after
    // close_video (every operation on a page then does nothing).
    std::vector<uint8_t> pages;
    // The page shown and the page the next frame is drawn on: pages 0 and
    // 1 take turns, and showing the drawing page makes the other one the
    // drawing page, so a frame is never drawn on the page in the window.
    int visible_page = 0;
    int drawing_page = 1;
    int current_page = 0;

    ColourArray master{};          // the game's master palette
    PackedPalette packed{};        // the palette currently applied
    ColourTable colour_table{};    // packed x 4 as 0x00RRGGBB, rebuilt when applied
    bool faded_in = false;

    ScreenOptions options;
    std::string title;             // the window caption
    std::unique_ptr<VideoBackend> backend;  // set before open_video

    // Taken by the input poll and by every use of the window (show_page,
    // set_palette, each fade step).
    std::mutex input_lock;

    // Drawing state of the primitives and of text.
    ClipRect clip;
    TileMapState map_draw;
    PaletteSlots palettes{};       // the 56 sixteen-colour palette slots
    TextState text;
};

// The bytes of page 0-3; an empty span for any other number or after
// close_video.
std::span<uint8_t> page_memory(Video& video, int page);
std::span<const uint8_t> page_memory(const Video& video, int page);

// Zero-fills the pages, resets the clip rectangle to the whole page, opens
// the window once (video.backend must be set; without one nothing is
// shown), and makes page 0 visible and current. The key tables, the poll
// thread and the mouse are started by the input layer right after. False
// when the back end could not open the window.
bool open_video(Video& video);
// Frees the pages and the tile cache of the map drawer.
void close_video(Video& video);

// Copies all 64000 bytes; shows the destination at once when it is the
// visible page. Nothing happens when either number is not a page.
void copy_page(Video& video, int source, int destination);
// Fills the page with 0 and makes it current; the window is not updated.
void clear_page(Video& video, int page);
// Under the input lock presents the page, then makes it visible.
void show_page(Video& video, int page);
// The end of a frame: the drawing page becomes the visible one and is
// shown, and the page shown before becomes the drawing page.
void swap_pages(Video& video);
// Presents a page through the colour table (without the lock).
void present_page(Video& video, int page);

// Packs a colour array (each component limited to 0-63) and applies it
// under the input lock.
void set_palette(Video& video, std::span<const int32_t> colours);
// Rebuilds the colour table from the packed palette and shows the window's
// page through it at once (at every depth: the depth only changes the
// window size).
void apply_palette(Video& video);

// 63 steps of one unit toward the target, each applied under the lock and
// followed by a 10 ms sleep on the clock.
void fade_to_colour(Video& video, Clock& clock, int red, int green, int blue);
void fade_to_palette(Video& video, Clock& clock, std::span<const int32_t> colours);
// faded_in = false, then fade to the colour.
void fade_out(Video& video, Clock& clock, int red, int green, int blue);
// faded_in = true, then fade to the master palette.
void fade_in(Video& video, Clock& clock);

// "zoom", "depth" or "border"; ignored once the window is open.
void set_screen_option(Video& video, const std::string& name, int value);
// 0 or non-zero; re-creates an open window when the setting changes,
// keeping the colours on screen.
void set_windowed(Video& video, int flag);
void toggle_windowed(Video& video);
void set_window_title(Video& video, const std::string& text);

// The window mode the options give (size, zoom, offset, full screen).
WindowMode window_mode(const ScreenOptions& options);

}  // namespace vn
