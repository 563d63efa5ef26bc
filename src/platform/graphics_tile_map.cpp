// Tile maps: the current map arrays and drawing them from the tileset.
#include "platform/graphics.hpp"

#include <climits>
#include <cstring>
#include <utility>

#include "platform/graphics_internal.hpp"

namespace vn {

using namespace graphics_internal;

namespace {

// Tile byte i of a map array (0 outside it).
int map_byte(std::span<const int32_t> array, long long i) {
    // Negative indices stop here because 4 + i would otherwise land in the first four bytes, where
    // the map's width and height are packed.
    if (i < 0) return 0;
    return packed_byte(array, 4 + i);
}

// Replaces one tile byte and keeps its neighbour. Words 0 and 1 are the width and height; every
// later word holds two tiles, the even one in the low byte. Tile 5 is the high byte of word 2 + 5
// / 2 = 4.
void set_map_byte(std::span<int32_t> array, long long i, int value) {
    // Without this test, division toward zero would send i = -1 to word 2 and overwrite tile 1,
    // and i = -2 would hit the height.
    if (i < 0) return;
    long long e = 2 + i / 2;
    if (e >= static_cast<long long>(array.size())) return;
    int32_t& w = array[static_cast<std::size_t>(e)];
    if (i % 2 == 0)
        w = word_of((w >> 8) & 0xFF, value & 0xFF);
    else
        w = word_of(value & 0xFF, w & 0xFF);
}

// Row by row, with the width from word 0, in 64 bits so that the product cannot overflow int. x is
// not checked against the width: at width 20, (20, 0) and (0, 1) are both tile 20.
long long tile_index(std::span<const int32_t> array, int x, int y) {
    return static_cast<long long>(x) + static_cast<long long>(y) * element(array, 0);
}

// Copies tile t of the tileset page into the cache; the parts of the tile
// that lie outside the page read as 0.
void fill_tile_cache(TileMapState& m, std::span<const uint8_t> tiles, int t) {
    // The tileset page holds 16 tiles to a row, so tile 35 sits in column 3 of row 2.
    long long tx = static_cast<long long>(t % 16) * kTileSize, ty = static_cast<long long>(t / 16) * kTileSize;
    // A tile wholly above the page's lower edge can be copied a row at a time; the pixel loop
    // below handles those that reach past it.
    if (ty + kTileSize <= kPageHeight) {
        for (int j = 0; j < kTileSize; ++j)
            std::memcpy(m.cache.data() + j * kTileSize, tiles.data() + (ty + j) * kPageWidth + tx, kTileSize);
        return;
    }
    for (int j = 0; j < kTileSize; ++j)
        for (int i = 0; i < kTileSize; ++i) {
            long long sy = ty + j;
            m.cache[static_cast<std::size_t>(j * kTileSize + i)] =
                sy < kPageHeight ? tiles[static_cast<std::size_t>(sy * kPageWidth + tx + i)] : 0;
        }
}

}  // namespace

// ---- tile maps ----

void set_map_data(Video& video, std::span<int32_t> map, std::span<int32_t> pass, int top_rows, int bottom_rows) {
    // The spans only view the caller's arrays, so both arrays must outlive their use here, and
    // tile writes change them directly.
    video.map_draw.map = map;
    video.map_draw.pass = pass;
    video.map_draw.top_rows = top_rows;
    video.map_draw.bottom_rows = bottom_rows;
}

int read_map_tile(const Video& video, int x, int y) {
    return map_byte(video.map_draw.map, tile_index(video.map_draw.map, x, y));
}

// Only the low 8 bits are kept, so 300 is stored as 44; a write outside the array is dropped.
void write_map_tile(Video& video, int x, int y, int value) {
    set_map_byte(video.map_draw.map, tile_index(video.map_draw.map, x, y), value);
}

// The pass array carries its own width in word 0, so its index is worked out separately from the
// map's.
int read_pass_tile(const Video& video, int x, int y) {
    return map_byte(video.map_draw.pass, tile_index(video.map_draw.pass, x, y));
}

void write_pass_tile(Video& video, int x, int y, int value) {
    set_map_byte(video.map_draw.pass, tile_index(video.map_draw.pass, x, y), value);
}

void set_outside_tile(Video& video, int value) { video.map_draw.outside_tile = value; }

void set_anim_offsets(Video& video, int a, int b) {
    video.map_draw.anim_a = a;
    video.map_draw.anim_b = b;
}

int read_block(const Video& video, int x, int y, int layer) {
    const TileMapState& m = video.map_draw;
    int width = element(m.map, 0), height = element(m.map, 1);
    // An outside tile of -1 makes the map repeat endlessly in both directions.
    if (m.outside_tile == -1) {
        // An empty map has nothing to repeat, and the remainders below would divide by zero.
        if (width <= 0 || height <= 0) return -1;
        // The remainder of a negative number is negative, hence the added width: x = -1 at width
        // 20 becomes 19.
        x = static_cast<int>(((static_cast<long long>(x) % width) + width) % width);
        y = static_cast<int>(((static_cast<long long>(y) % height) + height) % height);
    } else if (x < 0 || y < 0 || x >= width || y >= height) {
        // The outside tile is returned whatever the layer, before the pass flags are looked at.
        return m.outside_tile;
    }
    int t = read_map_tile(video, x, y);
    switch (layer) {
        case 0:
            return t;
        case 1:
            return (read_pass_tile(video, x, y) & 128) ? -1 : t;
        // Pass bit 128 moves a tile from layer 1 to layer 2, so a map tile appears in exactly one
        // of them and layer 0 shows both kinds.
        case 2:
            return (read_pass_tile(video, x, y) & 128) ? t : -1;
        default:
            return -1;
    }
}

// x and y are the map pixel shown at the page's top left corner. The clip rectangle is narrowed to
// the rows between the top and bottom margins while drawing and set back to the default at the
// end, even when nothing could be drawn.
void draw_map(Video& video, int x, int y, int layer, int page) {
    TileMapState& m = video.map_draw;
    long long bottom = kPageHeight - 1 - static_cast<long long>(m.bottom_rows);
    video.clip = ClipRect{0, m.top_rows, kPageWidth - 1, static_cast<int>(std::clamp<long long>(bottom, INT32_MIN, INT32_MAX))};
    uint8_t* p = target(video, page);
    std::span<const uint8_t> tiles = page_memory(std::as_const(video), 3);
    if (p && !tiles.empty()) {
        ClipRect c = page_clip(video);
        // Rounding down keeps negative positions right: x = -5 gives column -1 and start_x = 5 -
        // kTileSize, so the last five pixel columns of that tile show at the left edge.
        long long first_col = floor_div(x, kTileSize), first_row = floor_div(y, kTileSize);
        int start_x = -static_cast<int>(x - first_col * kTileSize);
        int start_y = -static_cast<int>(y - first_row * kTileSize);
        m.cache_exists = true;
        // The cache is keyed by tile number alone, so it is dropped on each call in case the
        // tileset page has changed since.
        m.cache_tile = -1;
        long long row = first_row;
        for (int py = start_y; py < kPageHeight; py += kTileSize, ++row) {
            long long col = first_col;
            for (int px = start_x; px < kPageWidth; px += kTileSize, ++col) {
                int t = read_block(video, static_cast<int>(std::clamp<long long>(col, INT32_MIN, INT32_MAX)),
                                   static_cast<int>(std::clamp<long long>(row, INT32_MIN, INT32_MAX)), layer);
                long long frame = t;
                // Tiles 160-207 and 208 upwards are animated: each group is shifted to start at
                // its own offset. With anim_a = 176, tile 165 is drawn as 181.
                if (t >= 160 && t <= 207)
                    frame = static_cast<long long>(m.anim_a) + (t - 160);
                else if (t >= 208)
                    frame = static_cast<long long>(m.anim_b) + (t - 208);
                t = static_cast<int>(std::clamp<long long>(frame, INT32_MIN, INT32_MAX));
                // Covers the -1 that read_block gives for a tile not on this layer; the page keeps
                // what it had there.
                if (t < 0) continue;
                if (t != m.cache_tile) {
                    fill_tile_cache(m, tiles, t);
                    m.cache_tile = t;
                }
                // The half-open part of the tile inside the clip rectangle. An empty row range
                // needs no test of its own, since the copy loops then run zero times.
                int i0 = std::max(0, c.left - px), i1 = std::min(kTileSize, c.right - px + 1);
                int j0 = std::max(0, c.top - py), j1 = std::min(kTileSize, c.bottom - py + 1);
                if (i0 >= i1) continue;
                uint8_t* out = p + (py + j0) * kPageWidth + px + i0;
                const uint8_t* in = m.cache.data() + j0 * kTileSize + i0;
                if (i1 - i0 == kTileSize) {
                    for (int j = j0; j < j1; ++j, out += kPageWidth, in += kTileSize) std::memcpy(out, in, kTileSize);
                } else {
                    for (int j = j0; j < j1; ++j, out += kPageWidth, in += kTileSize)
                        std::memcpy(out, in, static_cast<std::size_t>(i1 - i0));
                }
            }
        }
    }
    video.clip = ClipRect{};
}

}  // namespace vn
