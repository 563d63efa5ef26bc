// Every primitive called with arguments from anywhere in their range. Each
// call may change only its own page, and the clipped ones only pixels inside
// the clip rectangle and inside what they draw, in the colours they draw
// with; a box covers its whole rectangle with its border and fill colours.
// On a build with the sanitizers this also finds any access outside a page,
// a buffer, a table or a map.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "gamekit/graphics.hpp"
#include "platform/graphics.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "test_util.hpp"
#include "video_helpers.hpp"

namespace {

using vn::kPageHeight;
using vn::kPageWidth;

struct Args {
    std::mt19937 rng{12345};
    // Mostly near the page, sometimes far outside it or at the extremes.
    int any() {
        switch (rng() % 8) {
            case 0: return static_cast<int>(rng());
            case 1: return std::uniform_int_distribution<int>(-1, 1)(rng) == 0 ? INT_MIN : INT_MAX;
            case 2: return std::uniform_int_distribution<int>(-70000, 70000)(rng);
            default: return std::uniform_int_distribution<int>(-40, 360)(rng);
        }
    }
    int small(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::vector<int32_t> words(int max_size) {
        std::vector<int32_t> w(static_cast<std::size_t>(small(0, max_size)));
        for (int32_t& v : w) v = rng() % 3 == 0 ? any() : static_cast<int16_t>(rng());
        return w;
    }
};

// A rectangle of page pixels, inclusive, in wide numbers.
struct Area {
    long long left, top, right, bottom;
    bool holds(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The clip rectangle as far as it lies on the page.
Area clip_area(const vn::ClipRect& c) {
    return {std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, kPageWidth - 1), std::min(c.bottom, kPageHeight - 1)};
}

// The w x h rectangle at (x, y).
Area sized(long long x, long long y, long long w, long long h) { return {x, y, x + w - 1, y + h - 1}; }

using Pages = std::array<std::vector<uint8_t>, 4>;

Pages snapshot(const vn::Video& video) {
    Pages p;
    for (int i = 0; i < 4; ++i) {
        auto m = vn::page_memory(video, i);
        p[static_cast<std::size_t>(i)].assign(m.begin(), m.end());
    }
    return p;
}

// Whether pixel (x, y) of the page may have changed from `before` to
// `after`.
using Allowed = std::function<bool(int x, int y, uint8_t before, uint8_t after)>;

// Runs a call and checks what it changed: no page but `page`, and on it only
// pixels that `allowed` accepts. Returns the pages as they were before.
Pages check_call(vn::Video& video, int page, const std::function<void()>& call, const Allowed& allowed,
                 const std::string& what) {
    Pages before = snapshot(video);
    call();
    for (int i = 0; i < 4; ++i) {
        auto now = vn::page_memory(video, i);
        const std::vector<uint8_t>& old = before[static_cast<std::size_t>(i)];
        for (int y = 0; y < kPageHeight; ++y) {
            const std::size_t row = static_cast<std::size_t>(y * kPageWidth);
            if (std::memcmp(now.data() + row, old.data() + row, kPageWidth) == 0) continue;
            for (int x = 0; x < kPageWidth; ++x) {
                uint8_t b = old[row + static_cast<std::size_t>(x)], a = now[row + static_cast<std::size_t>(x)];
                if (b == a) continue;
                bool ok = i == page && allowed && allowed(x, y, b, a);
                if (!ok) {
                    ADD_FAILURE() << what << " changed pixel (" << x << ", " << y << ") of page " << i << " from "
                                  << int{b} << " to " << int{a} << " (drawing on page " << page << ")";
                    return before;
                }
            }
        }
    }
    return before;
}

uint8_t byte_of(long long colour) { return static_cast<uint8_t>(colour & 0xFF); }

// Entry i of the interface colours; outside the table 0.
uint8_t ui_colour(const std::vector<int32_t>& ui, long long i) {
    return i >= 0 && i < static_cast<long long>(ui.size()) ? byte_of(ui[static_cast<std::size_t>(i)]) : 0;
}

bool moderate(std::initializer_list<int> values) {
    for (int v : values)
        if (v < -1000 || v > 1000) return false;
    return true;
}

// Every pixel of a box inside the clip rectangle: the border on its outer
// rows and columns, the fill inside (for a fuzzy box, the fill or what was
// there before). The box of width w and height h around (cx, cy) spans
// w + 1 columns from cx - floor(w / 2), h + 1 rows from cy - floor(h / 2).
void expect_box(const vn::Video& video, const Pages& before, int page, const Area& clip, int cx, int cy, int w, int h,
                uint8_t fill, uint8_t border, bool fuzzy, const std::string& what) {
    auto floor_half = [](long long v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    const long long left = cx - floor_half(w), top = cy - floor_half(h);
    auto now = vn::page_memory(video, page);
    for (long long y = std::max(top, clip.top); y <= std::min(top + h, clip.bottom); ++y)
        for (long long x = std::max(left, clip.left); x <= std::min(left + w, clip.right); ++x) {
            const std::size_t o = static_cast<std::size_t>(y * kPageWidth + x);
            const bool edge = x == left || x == left + w || y == top || y == top + h;
            const uint8_t got = now[o];
            const bool ok = edge ? got == border
                                 : (got == fill || (fuzzy && got == before[static_cast<std::size_t>(page)][o]));
            if (!ok) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << int{got} << ", not "
                              << int{edge ? border : fill};
                return;
            }
        }
}

TEST(GraphicsRandom, CallsChangeOnlyWhatTheyDrawWhateverTheArguments) {
    vntest::TempDir dir;
    gamekit::write_file("g.pal", gamekit::palettes16({gamekit::Palette16{}, gamekit::Palette16{}}));
    vn::Video video;
    vntest::open_headless(video);
    Args a;
    std::vector<int32_t> map = a.words(40), pass = a.words(40);
    int top_rows = 0, bottom_rows = 0;
    for (int i = 0; i < 4000; ++i) {
        const int page = a.small(-2, 5);
        if (i % 25 == 0) {
            map = a.words(40);
            pass = a.words(40);
            top_rows = a.any();
            bottom_rows = a.any();
            vn::set_map_data(video, map, pass, top_rows, bottom_rows);
            vn::set_outside_tile(video, a.small(0, 3) == 0 ? -1 : a.any());
            vn::set_anim_offsets(video, a.any(), a.any());
        }
        // A clip rectangle for this round: the whole page now and then.
        video.clip = a.small(0, 3) == 0 ? vn::ClipRect{} : vn::ClipRect{a.any(), a.any(), a.any(), a.any()};
        const Area clip = clip_area(video.clip);
        std::vector<int32_t> buffer = a.words(60);
        std::vector<int32_t> ui = a.words(60);
        std::vector<int32_t> slots = a.words(500);
        const std::string round = "round " + std::to_string(i) + ": ";

        {
            int x = a.any(), y = a.any(), colour = a.any();
            int changed = 0;
            check_call(video, page, [&] { vn::put_pixel(video, x, y, colour, page); },
                       [&](int, int, uint8_t, uint8_t after) { return ++changed == 1 && after == byte_of(colour); },
                       round + "put_pixel");
        }
        check_call(video, page, [&] { vn::read_pixel(video, a.any(), a.any(), page); }, nullptr, round + "read_pixel");
        {
            int x = a.any(), y = a.any(), w = a.any(), h = a.any(), colour = a.any();
            const Area rect = sized(x, y, w, h);
            check_call(video, page, [&] { vn::fill_rect(video, x, y, w, h, colour, page); },
                       [&](int px, int py, uint8_t, uint8_t after) {
                           return clip.holds(px, py) && rect.holds(px, py) && after == byte_of(colour);
                       },
                       round + "fill_rect");
        }
        for (bool fuzzy : {false, true}) {
            int x = a.any(), y = a.any(), w = a.any(), h = a.any(), colour = a.any();
            auto draw = fuzzy ? vn::fuzzy_rect : vn::draw_box_outline;
            check_call(video, page, [&] { draw(video, x, y, w, h, colour, page); },
                       [&](int px, int py, uint8_t, uint8_t after) { return clip.holds(px, py) && after == byte_of(colour); },
                       round + (fuzzy ? "fuzzy_rect" : "draw_box_outline"));
        }
        for (bool fuzzy : {false, true}) {
            int x = a.any(), y = a.any(), w = a.any(), h = a.any(), style = a.any();
            if (a.small(0, 1) == 0) {  // also boxes that fit the page, in styles of the table
                x = a.small(-20, 340), y = a.small(-20, 220), w = a.small(1, 120), h = a.small(1, 90);
                style = a.small(-1, 16);
            }
            const uint8_t fill = ui_colour(ui, 16 + 2LL * style), border = ui_colour(ui, 17 + 2LL * style);
            auto draw = fuzzy ? vn::draw_fuzzy_box : vn::draw_box;
            const std::string what = round + (fuzzy ? "draw_fuzzy_box" : "draw_box");
            Pages before = check_call(video, page, [&] { draw(video, ui, x, y, w, h, style, page); },
                                      [&](int px, int py, uint8_t, uint8_t after) {
                                          return clip.holds(px, py) && (after == fill || after == border);
                                      },
                                      what);
            if (page >= 0 && page <= 3 && w >= 1 && h >= 1 && moderate({x, y, w, h}))
                expect_box(video, before, page, clip, x, y, w, h, fill, border, fuzzy, what);
        }
        {
            const int index = a.small(-3, 70);
            const long long w = index >= 0 && index < static_cast<int>(buffer.size()) ? buffer[static_cast<std::size_t>(index)] : 0;
            const long long h =
                index + 1 >= 0 && index + 1 < static_cast<int>(buffer.size()) ? buffer[static_cast<std::size_t>(index + 1)] : 0;
            for (bool flipped : {false, true}) {
                int x = a.any(), y = a.any(), offset = a.any(), transparent = a.small(0, 1);
                const Area picture = sized(x, y, w, h);
                auto draw = flipped ? vn::draw_sprite_flipped : vn::draw_sprite;
                check_call(video, page, [&] { draw(video, buffer, index, slots, offset, x, y, page, transparent); },
                           [&](int px, int py, uint8_t, uint8_t) { return clip.holds(px, py) && picture.holds(px, py); },
                           round + (flipped ? "draw_sprite_flipped" : "draw_sprite"));
            }
            vn::SpritePicture picture;
            vn::expand_sprite(buffer, index, slots, a.any(), a.small(0, 1), picture);
            int x = a.any(), y = a.any();
            const Area area = sized(x, y, picture.width, picture.height);
            check_call(video, page, [&] { vn::draw_sprite_picture(video, picture, x, y, page); },
                       [&](int px, int py, uint8_t, uint8_t) { return clip.holds(px, py) && area.holds(px, py); },
                       round + "draw_sprite_picture");
        }
        auto anything = [](int, int, uint8_t, uint8_t) { return true; };
        check_call(video, page, [&] { vn::sprite_from_page(video, buffer, a.any(), a.any(), a.any(), a.any(), a.any(), page); },
                   nullptr, round + "sprite_from_page");
        check_call(video, page, [&] { vn::sprite_to_page(video, buffer, a.any(), a.any(), a.any(), page); }, anything,
                   round + "sprite_to_page");
        check_call(video, page,
                   [&] {
                       vn::write_map_tile(video, a.any(), a.any(), a.any());
                       vn::write_pass_tile(video, a.any(), a.any(), a.any());
                       vn::read_map_tile(video, a.any(), a.any());
                       vn::read_pass_tile(video, a.any(), a.any());
                       vn::read_block(video, a.any(), a.any(), a.small(-1, 3));
                       vn::load_palette16("g", slots, a.any(), a.any());
                   },
                   nullptr, round + "tile and palette access");
        if (i % 4 == 0) {
            // The map keeps to the rows between its reserved ones.
            const Area rows{0, top_rows, kPageWidth - 1, kPageHeight - 1 - static_cast<long long>(bottom_rows)};
            check_call(video, page, [&] { vn::draw_map(video, a.any(), a.any(), a.small(-1, 3), page); },
                       [&](int px, int py, uint8_t, uint8_t) { return rows.holds(px, py); }, round + "draw_map");
        }
        std::string text(static_cast<std::size_t>(a.small(0, 60)), ' ');
        for (char& c : text) c = static_cast<char>(a.rng());
        check_call(video, page,
                   [&] {
                       vn::set_text_colours(video, a.any(), a.any());
                       vn::print_text(video, text, a.any(), a.any(), page);
                       vn::print_outlined(video, ui, text, a.any(), a.any(), a.any(), page);
                       vn::centre_text_x(text, a.any());
                   },
                   anything, round + "text");
        if (i % 100 == 0) {
            vn::set_font(video, a.words(1100));
            check_call(video, page,
                       [&] { vn::load_record_to_page(video, "g.pal", a.any(), a.small(-5, 70000), a.any(), page); },
                       anything, round + "load_record_to_page");
            const int destination = a.small(-2, 5);
            check_call(video, destination, [&] { vn::copy_page(video, page, destination); }, anything,
                       round + "copy_page");
            check_call(video, page, [&] { vn::clear_page(video, page); }, anything, round + "clear_page");
            check_call(video, page, [&] { vn::show_page(video, page); }, nullptr, round + "show_page");
        }
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
