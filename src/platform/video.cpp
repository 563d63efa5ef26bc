/*
 * Holds the pages in one block of memory, shows them through the back end and moves the palette
 * step by step during fades. A colour change goes first into the packed palette, then through
 * apply_palette into the colour table and on to the window. Screen options count only before
 * open_video; after that a frame is drawn on the drawing page and shown with swap_pages. The input
 * lock is held around page presentation and palette changes, but not while a fade sleeps.
 */
#include "platform/video.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vn {

namespace {

constexpr std::size_t kAllPages = static_cast<std::size_t>(kPages) * kPageBytes;

uint32_t pack_colour(int red, int green, int blue) {
    return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) | (static_cast<uint32_t>(blue) << 16);
}

// Entries beyond the array read as 0, and the limit to 63 keeps a component from spilling into its
// neighbour's byte when packed.
int component(std::span<const int32_t> colours, std::size_t i) {
    return i < colours.size() ? std::clamp<int32_t>(colours[i], 0, 63) : 0;
}

// One fade step of one component: down by one when above, up by one when
// (then) below.
uint32_t step_component(uint32_t value, int target) {
    int v = static_cast<int>(value);
    if (v > target) --v;
    if (v < target) ++v;
    return static_cast<uint32_t>(v);
}

void fade_to(Video& video, Clock& clock, const std::array<int, 768>& target) {
    // Components lie within 0 to 63, so 63 steps of one unit bridge the largest distance. One that
    // goes from 10 to 0 arrives after 10 steps and rests for the other 53; the fade takes its full
    // time even when nothing changes.
    for (int step = 0; step < kFadeSteps; ++step) {
        for (int i = 0; i < 256; ++i) {
            uint32_t p = video.packed[static_cast<std::size_t>(i)];
            uint32_t r = step_component(p & 0xFF, target[3 * i]);
            uint32_t g = step_component((p >> 8) & 0xFF, target[3 * i + 1]);
            uint32_t b = step_component((p >> 16) & 0xFF, target[3 * i + 2]);
            video.packed[static_cast<std::size_t>(i)] = r | (g << 8) | (b << 16);
        }
        {
            // The lock is released before the sleep, so the input poll can take it between two
            // steps.
            std::lock_guard<std::mutex> hold(video.input_lock);
            apply_palette(video);
        }
        clock.sleep_ms(kFadeSleepMs);
    }
}

void recompute_window(ScreenOptions& o) {
    // At zoom 1 a depth other than 8 forces the border, giving a 320 x 240 window.
    bool border = o.border || (o.zoom == 1 && o.depth != 8);
    if (o.zoom == 1) {
        o.width = 320;
        o.height = border ? 240 : 200;
    } else {
        o.width = 640;
        o.height = border ? 480 : 400;
    }
    // Half of the extra rows go above the picture: (240 - 200) / 2 = 20 at zoom 1 and (480 - 400)
    // / 2 = 40 at zoom 2.
    o.offset = border ? 20 * o.zoom : 0;
}

bool open_window(Video& video) {
    if (video.options.screen_open) return true;
    if (video.backend) {
        if (!video.backend->open(window_mode(video.options))) return false;
        video.backend->set_caption(video.title);
    }
    // Without a back end the screen counts as open too, which freezes the screen options in the
    // same way.
    video.options.screen_open = true;
    return true;
}

}  // namespace

Video::Video() : pages(kAllPages, 0) { set_font(*this, builtin_font()); }

std::span<uint8_t> page_memory(Video& video, int page) {
    // The size test makes every page number yield an empty span once close_video has emptied the
    // vector. The page functions below test for that span instead of checking the number
    // themselves.
    if (page < 0 || page >= kPages || video.pages.size() != kAllPages) return {};
    return std::span<uint8_t>(video.pages).subspan(static_cast<std::size_t>(page) * kPageBytes, kPageBytes);
}

std::span<const uint8_t> page_memory(const Video& video, int page) {
    if (page < 0 || page >= kPages || video.pages.size() != kAllPages) return {};
    return std::span<const uint8_t>(video.pages).subspan(static_cast<std::size_t>(page) * kPageBytes, kPageBytes);
}

WindowMode window_mode(const ScreenOptions& options) {
    WindowMode m;
    m.width = options.width;
    m.height = options.height;
    m.zoom = options.zoom == 1 ? 1 : 2;
    m.offset = options.offset;
    m.fullscreen = !options.windowed;
    return m;
}

bool open_video(Video& video) {
    video.pages.assign(kAllPages, 0);
    video.clip = ClipRect{};
    // The window size is always the one the options give, even when no
    // option was ever set.
    if (!video.options.screen_open) recompute_window(video.options);
    video.visible_page = 0;
    video.drawing_page = 1;
    video.current_page = 0;
    return open_window(video);
}

void close_video(Video& video) {
    // Only memory is given up here: screen_open stays set, so a later open_video allocates zeroed
    // pages again and keeps the window it has.
    video.pages.clear();
    video.pages.shrink_to_fit();
    video.map_draw.cache_exists = false;
    video.map_draw.cache_tile = -1;
}

void copy_page(Video& video, int source, int destination) {
    std::span<const uint8_t> from = page_memory(std::as_const(video), source);
    std::span<uint8_t> to = page_memory(video, destination);
    if (from.empty() || to.empty()) return;
    // Copying a page to itself skips memcpy, which does not allow overlapping ranges, but still
    // refreshes the window when that page is visible.
    if (source != destination) std::memcpy(to.data(), from.data(), kPageBytes);
    if (destination == video.visible_page) show_page(video, destination);
}

void clear_page(Video& video, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return;
    std::fill(p.begin(), p.end(), uint8_t{0});
    video.current_page = page;
}

// Must not take the input lock itself: show_page already holds it when calling, and a std::mutex
// cannot be locked twice by one thread.
void present_page(Video& video, int page) {
    std::span<const uint8_t> p = page_memory(std::as_const(video), page);
    if (p.empty() || !video.backend || !video.options.screen_open) return;
    video.backend->present(p.first<kPageBytes>(), video.colour_table);
}

void show_page(Video& video, int page) {
    if (page_memory(std::as_const(video), page).empty()) return;
    {
        std::lock_guard<std::mutex> hold(video.input_lock);
        present_page(video, page);
    }
    // Showing page 1 while it is the drawing page makes page 0 the next one to draw on. Showing
    // page 2 or 3 leaves the turn of pages 0 and 1 as it was.
    if (page == video.drawing_page) video.drawing_page = 1 - page;
    video.visible_page = page;
}

void swap_pages(Video& video) { show_page(video, video.drawing_page); }

// The caller holds the input lock, as set_palette and fade_to do.
void apply_palette(Video& video) {
    for (std::size_t i = 0; i < 256; ++i) {
        uint32_t p = video.packed[i];
        // Multiplying by 4 stretches 0-63 to 0-252, and red moves from the lowest byte to the
        // highest of the three: packed 0x00003F becomes 0xFC0000.
        uint32_t r = (p & 0x3F) * 4, g = ((p >> 8) & 0x3F) * 4, b = ((p >> 16) & 0x3F) * 4;
        video.colour_table[i] = (r << 16) | (g << 8) | b;
    }
    // The window shows pages through the colour table at every depth, so it
    // follows a new palette at once (the depth only changes the window size).
    if (video.backend && video.options.screen_open) video.backend->set_colours(video.colour_table);
}

void set_palette(Video& video, std::span<const int32_t> colours) {
    for (std::size_t i = 0; i < 256; ++i)
        video.packed[i] = pack_colour(component(colours, 3 * i), component(colours, 3 * i + 1),
                                      component(colours, 3 * i + 2));
    std::lock_guard<std::mutex> hold(video.input_lock);
    apply_palette(video);
}

void fade_to_colour(Video& video, Clock& clock, int red, int green, int blue) {
    std::array<int, 768> target{};
    for (int i = 0; i < 256; ++i) {
        target[3 * i] = std::clamp(red, 0, 63);
        target[3 * i + 1] = std::clamp(green, 0, 63);
        target[3 * i + 2] = std::clamp(blue, 0, 63);
    }
    fade_to(video, clock, target);
}

void fade_to_palette(Video& video, Clock& clock, std::span<const int32_t> colours) {
    std::array<int, 768> target{};
    for (std::size_t i = 0; i < 768; ++i) target[i] = component(colours, i);
    fade_to(video, clock, target);
}

void fade_out(Video& video, Clock& clock, int red, int green, int blue) {
    // Set before the first step, so the flag already reads false while the colours are still
    // moving.
    video.faded_in = false;
    fade_to_colour(video, clock, red, green, blue);
}

void fade_in(Video& video, Clock& clock) {
    video.faded_in = true;
    // Fades change the packed palette and leave the master alone, so the colours lost in a
    // fade_out can be brought back from it.
    fade_to_palette(video, clock, video.master);
}

void set_screen_option(Video& video, const std::string& name, int value) {
    ScreenOptions& o = video.options;
    if (o.screen_open) return;
    if (name == "zoom")
        o.zoom = value == 1 ? 1 : 2;
    else if (name == "depth")
        o.depth = (value == 24 || value == 32) ? value : 8;
    else if (name == "border")
        o.border = value == 1;
    recompute_window(o);
}

void set_windowed(Video& video, int flag) {
    bool windowed = flag != 0;
    if (windowed == video.options.windowed) return;
    video.options.windowed = windowed;
    // Without an open window the stored option is enough: open_window reads it through
    // window_mode.
    if (!video.options.screen_open || !video.backend) return;
    // The window changes between full screen and a window; the colours on
    // screen are read first and written back afterwards.
    ColourTable shown = video.backend->colours();
    std::lock_guard<std::mutex> hold(video.input_lock);
    video.backend->set_fullscreen(!windowed);
    video.backend->set_colours(shown);
}

void toggle_windowed(Video& video) { set_windowed(video, video.options.windowed ? 0 : 1); }

void set_window_title(Video& video, const std::string& text) {
    video.title = text;
    // A title given earlier is kept and handed over by open_window.
    if (video.backend && video.options.screen_open) video.backend->set_caption(text);
}

}  // namespace vn
