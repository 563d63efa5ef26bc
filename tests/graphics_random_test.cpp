// Every primitive called with arguments from anywhere in their range, on a
// build with the sanitizers this finds any access outside a page, a buffer,
// a table or a map.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "gamekit/graphics.hpp"
#include "platform/graphics.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "test_util.hpp"
#include "video_helpers.hpp"

namespace {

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

TEST(GraphicsRandom, NoAccessOutsideAnythingWhateverTheArguments) {
    vntest::TempDir dir;
    gamekit::write_file("g.pal", gamekit::palettes16({gamekit::Palette16{}, gamekit::Palette16{}}));
    vn::Video video;
    vntest::open_headless(video);
    Args a;
    std::vector<int32_t> map = a.words(40), pass = a.words(40);
    for (int i = 0; i < 4000; ++i) {
        int page = a.small(-2, 5);
        if (i % 50 == 0) video.clip = vn::ClipRect{a.any(), a.any(), a.any(), a.any()};
        if (i % 25 == 0) {
            map = a.words(40);
            pass = a.words(40);
            vn::set_map_data(video, map, pass, a.any(), a.any());
            vn::set_outside_tile(video, a.small(0, 3) == 0 ? -1 : a.any());
            vn::set_anim_offsets(video, a.any(), a.any());
        }
        std::vector<int32_t> buffer = a.words(60);
        std::vector<int32_t> ui = a.words(60);
        std::vector<int32_t> slots = a.words(500);
        vn::put_pixel(video, a.any(), a.any(), a.any(), page);
        vn::read_pixel(video, a.any(), a.any(), page);
        vn::fill_rect(video, a.any(), a.any(), a.any(), a.any(), a.any(), page);
        vn::fuzzy_rect(video, a.any(), a.any(), a.any(), a.any(), a.any(), page);
        vn::draw_box_outline(video, a.any(), a.any(), a.any(), a.any(), a.any(), page);
        vn::draw_box(video, ui, a.any(), a.any(), a.any(), a.any(), a.any(), page);
        vn::draw_fuzzy_box(video, ui, a.any(), a.any(), a.any(), a.any(), a.any(), page);
        vn::sprite_from_page(video, buffer, a.any(), a.any(), a.any(), a.any(), a.any(), page);
        vn::sprite_to_page(video, buffer, a.any(), a.any(), a.any(), page);
        vn::draw_sprite(video, buffer, a.small(-3, 70), slots, a.any(), a.any(), a.any(), page, a.small(0, 1));
        vn::draw_sprite_flipped(video, buffer, a.small(-3, 70), slots, a.any(), a.any(), a.any(), page,
                                a.small(0, 1));
        vn::SpritePicture picture;
        vn::expand_sprite(buffer, a.small(-3, 70), slots, a.any(), a.small(0, 1), picture);
        vn::draw_sprite_picture(video, picture, a.any(), a.any(), page);
        vn::write_map_tile(video, a.any(), a.any(), a.any());
        vn::write_pass_tile(video, a.any(), a.any(), a.any());
        vn::read_map_tile(video, a.any(), a.any());
        vn::read_pass_tile(video, a.any(), a.any());
        vn::read_block(video, a.any(), a.any(), a.small(-1, 3));
        if (i % 4 == 0) vn::draw_map(video, a.any(), a.any(), a.small(-1, 3), page);
        vn::load_palette16("g", slots, a.any(), a.any());
        std::string text(static_cast<std::size_t>(a.small(0, 60)), ' ');
        for (char& c : text) c = static_cast<char>(a.rng());
        vn::set_text_colours(video, a.any(), a.any());
        vn::print_text(video, text, a.any(), a.any(), page);
        vn::print_outlined(video, ui, text, a.any(), a.any(), a.any(), page);
        vn::centre_text_x(text, a.any());
        if (i % 200 == 0) {
            vn::set_font(video, a.words(1100));
            vn::load_record_to_page(video, "g.pal", a.any(), a.small(-5, 70000), a.any(), page);
            vn::copy_page(video, page, a.small(-2, 5));
            vn::clear_page(video, page);
            vn::show_page(video, page);
        }
    }
    SUCCEED();
}

}  // namespace
