// Video costs beside the floor of copying four pages, measured in the same
// run; the ratios are printed after the run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/graphics.hpp"
#include "platform/video.hpp"
#include "ratio.hpp"

namespace {

constexpr std::size_t kFourPages = 4 * static_cast<std::size_t>(vn::kPageBytes);

struct Scene {
    vn::Video video;
    vn::HeadlessVideo* shown = nullptr;
    std::vector<int32_t> map, pass, sprites;
    vn::PaletteSlots slots{};
    std::vector<std::pair<int, int>> npcs;  // on the screen

    Scene() {
        auto backend = std::make_unique<vn::HeadlessVideo>();
        shown = backend.get();
        video.backend = std::move(backend);
        vn::open_video(video);
        std::mt19937 rng(7);
        for (int i = 0; i < 768; ++i) video.master[static_cast<std::size_t>(i)] = static_cast<int32_t>(rng() % 64);
        vn::set_palette(video, video.master);
        auto tiles = vn::page_memory(video, 3);
        for (uint8_t& b : tiles) b = static_cast<uint8_t>(rng());
        const int w = 64, h = 64;
        map.assign(2 + w * h / 2, 0);
        pass.assign(2 + w * h / 2, 0);
        map[0] = pass[0] = w;
        map[1] = pass[1] = h;
        vn::set_map_data(video, map, pass, 0, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                vn::write_map_tile(video, x, y, static_cast<int>(rng() % 220));
                vn::write_pass_tile(video, x, y, rng() % 4 == 0 ? 128 : 0);
            }
        vn::set_anim_offsets(video, 48, 96);
        vn::set_outside_tile(video, 0);
        // One 20 x 20 sprite with a transparent border, as walkabouts are.
        sprites.assign(2 + 100, 0);
        sprites[0] = 20;
        sprites[1] = 20;
        for (int k = 0; k < 400; ++k) {
            int x = k / 20, y = k % 20;
            int v = (x < 3 || x > 16 || y < 2) ? 0 : 1 + (x + y) % 15;
            sprites[static_cast<std::size_t>(2 + k / 4)] |= v << (12 - 4 * (k % 4));
        }
        for (int k = 0; k < 16; ++k) slots[static_cast<std::size_t>(k / 2)] |= (16 + k) << (k % 2 ? 8 : 0);
        for (int i = 0; i < 300; ++i) npcs.emplace_back(static_cast<int>(rng() % 340) - 20, static_cast<int>(rng() % 220) - 20);
    }

    void draw_walkers(int count) {
        for (int i = 0; i < count; ++i)
            vn::draw_sprite(video, sprites, 0, slots, 0, npcs[static_cast<std::size_t>(i)].first,
                            npcs[static_cast<std::size_t>(i)].second, 1, 1);
    }
};

void BM_copy_four_pages(benchmark::State& state) {
    std::vector<uint8_t> from(kFourPages, 7), to(kFourPages, 1);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFourPages);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_four_pages);

// show_page at zoom 2 with the window picture read: the page converted
// through the colour table into a 640 x 400 frame, as the window back end
// does it (headless, only a reader of the picture pays for it).
void BM_present_page_zoom2(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        vn::show_page(s.video, 0);
        benchmark::DoNotOptimize(s.shown->frame().data());
    }
}
BENCHMARK(BM_present_page_zoom2);

void BM_draw_map_layer(benchmark::State& state) {
    Scene s;
    int layer = static_cast<int>(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        vn::draw_map(s.video, 7 + frame % 40, 13 + frame % 30, layer, 1);
        benchmark::DoNotOptimize(vn::page_memory(s.video, 1).data());
    }
}
BENCHMARK(BM_draw_map_layer)->Arg(0)->Arg(1)->Arg(2);

void BM_300_sprites(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.draw_walkers(300);
        benchmark::DoNotOptimize(vn::page_memory(s.video, 1).data());
    }
}
BENCHMARK(BM_300_sprites);

// A whole map frame: three layers, four heroes and 300 NPCs, then shown.
// The heroes walk in the middle of the screen; the NPCs stand anywhere on the
// 64 x 64-tile map (most of them off the screen, clipped away) or, in the
// worst case, all of them on the screen.
void map_frame(benchmark::State& state, bool all_on_screen) {
    Scene s;
    std::mt19937 rng(11);
    std::vector<std::pair<int, int>> npcs;
    for (int i = 0; i < 300; ++i)
        npcs.emplace_back(static_cast<int>(rng() % (all_on_screen ? 340 : 1280)),
                          static_cast<int>(rng() % (all_on_screen ? 220 : 1280)));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        int x = 7 + frame % 40, y = 13 + frame % 30;
        int cx = all_on_screen ? 20 : x, cy = all_on_screen ? 20 : y;
        vn::draw_map(s.video, x, y, 0, 1);
        vn::draw_map(s.video, x, y, 1, 1);
        for (int h = 0; h < 4; ++h) vn::draw_sprite(s.video, s.sprites, 0, s.slots, 0, 150 - 20 * h, 90, 1, 1);
        for (const auto& [nx, ny] : npcs) vn::draw_sprite(s.video, s.sprites, 0, s.slots, 0, nx - cx, ny - cy, 1, 1);
        vn::draw_map(s.video, x, y, 2, 1);
        vn::show_page(s.video, 1);
        benchmark::DoNotOptimize(s.shown->page.data());
    }
}

void BM_map_frame(benchmark::State& state) { map_frame(state, false); }
BENCHMARK(BM_map_frame);
void BM_map_frame_all_npcs_on_screen(benchmark::State& state) { map_frame(state, true); }
BENCHMARK(BM_map_frame_all_npcs_on_screen);

const bool kRatios =
    (vnbench::register_ratio("BM_present_page_zoom2", "BM_copy_four_pages", 0),
     vnbench::register_ratio("BM_draw_map_layer/0", "BM_copy_four_pages", 0),
     vnbench::register_ratio("BM_draw_map_layer/1", "BM_copy_four_pages", 0),
     vnbench::register_ratio("BM_draw_map_layer/2", "BM_copy_four_pages", 0),
     vnbench::register_ratio("BM_300_sprites", "BM_copy_four_pages", 0),
     vnbench::register_ratio("BM_map_frame", "BM_copy_four_pages", 20),
     vnbench::register_ratio("BM_map_frame_all_npcs_on_screen", "BM_copy_four_pages", 0), true);

}  // namespace
