#pragma once
// Graphics formats and drawing on the video pages: pixels, rectangles,
// boxes, 4-bit sprites, full-page pictures, tile maps, 16-colour palettes
// and screenshots. Made in graphics_primitives.cpp (pixels, rectangles and
// boxes), graphics_sprites.cpp (sprites and palettes), graphics_pages.cpp
// (page files, bitmaps and screenshots) and graphics_tile_map.cpp.
//
// Every primitive takes the target page last and makes it the current page.
// A page number outside 0-3 draws nothing; nothing ever reads or writes
// outside a page, a sprite buffer, a palette table or a map array (reads
// there give 0, writes are dropped).
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vn {

struct Video;

// Inclusive page coordinates. Sprites, tile maps and rectangles respect it;
// single pixels and text do not.
struct ClipRect {
    int left = 0;
    int top = 0;
    int right = 319;
    int bottom = 199;
};

// 56 slots of 16 colours, 8 words each (colour k of a slot: low byte of word
// k/2 when k is even, high byte when odd), one spare word.
constexpr int kPaletteSlots = 56;
constexpr int kPaletteSlotWords = 449;
using PaletteSlots = std::array<int32_t, kPaletteSlotWords>;

constexpr int kTileSize = 20;
constexpr int kInterfaceColours = 48;

// The current tile map, its passability map and how the map is drawn.
struct TileMapState {
    std::span<int32_t> map;   // word 0 width, word 1 height, then a byte per tile
    std::span<int32_t> pass;  // same shape; bit 7 marks an overhead tile
    int top_rows = 0;
    int bottom_rows = 0;
    int outside_tile = 0;     // -1: the map wraps around
    int anim_a = 0;
    int anim_b = 0;
    // The one-tile cache: exists from the first draw_map until close_video.
    bool cache_exists = false;
    int cache_tile = -1;
    std::array<uint8_t, kTileSize * kTileSize> cache{};  // row y at byte y x 20
};

// Sprite lump kinds .pt0-.pt6: frame size, frames per set, record size.
struct SpriteKind {
    int width;
    int height;
    int frames;
    int record_bytes;
};
constexpr std::array<SpriteKind, 7> kSpriteKinds = {{
    {32, 40, 8, 5120},  // .pt0 hero in battle
    {34, 34, 1, 578},   // .pt1 small enemy
    {50, 50, 1, 1250},  // .pt2 medium enemy
    {80, 80, 1, 3200},  // .pt3 large enemy
    {20, 20, 8, 1600},  // .pt4 walkabout
    {24, 24, 2, 576},   // .pt5 hero weapon
    {50, 50, 3, 3750},  // .pt6 attack animation
}};

// ---- pixels and rectangles -------------------------------------------------

// No clipping; an x of 320 or more is a linear position (y grows by x / 320,
// x becomes x mod 320). Positions outside the page are dropped / read 0.
void put_pixel(Video& video, int x, int y, int colour, int page);
int read_pixel(Video& video, int x, int y, int page);
void fill_rect(Video& video, int x, int y, int width, int height, int colour, int page);
// Every other pixel; see the clipping rule in graphics_primitives.cpp.
void fuzzy_rect(Video& video, int x, int y, int width, int height, int colour, int page);
// A one-pixel outline; a negative width (height) extends left of x (above y).
void draw_box_outline(Video& video, int x, int y, int width, int height, int colour, int page);

// ---- boxes -------------------------------------------------------------------

// A filled box of style 0-15 with a one-pixel border, centred on (x, y): fill
// = interface colour 16 + 2 x style, border = 17 + 2 x style. `ui` is the
// 48-entry interface colour table; entries outside it read as 0.
void draw_box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height,
              int style, int page);
// The same with a checkered fill.
void draw_fuzzy_box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height,
                    int style, int page);

// ---- sprites -----------------------------------------------------------------

// buffer[index] = width, buffer[index + 1] = height, then (width x height + 1)
// / 2 bytes from page byte row x 320 + offset, two a word, high half first.
void sprite_from_page(Video& video, std::span<int32_t> buffer, int index, int offset, int row, int width,
                      int height, int page);
// The reverse copy of the sprite at index into page memory.
void sprite_to_page(Video& video, std::span<const int32_t> buffer, int index, int offset, int row, int page);
// Draws the sprite at index with its top-left corner at (x, y), clipped;
// `palettes` is the slot table and palette_offset = slot x 16. When
// transparent is non-zero, sprite colour 0 is not drawn.
void draw_sprite(Video& video, std::span<const int32_t> buffer, int index, std::span<const int32_t> palettes,
                 int palette_offset, int x, int y, int page, int transparent);
// The same mirrored left to right.
void draw_sprite_flipped(Video& video, std::span<const int32_t> buffer, int index,
                         std::span<const int32_t> palettes, int palette_offset, int x, int y, int page,
                         int transparent);

// A sprite of at most 20 x 20 pixels expanded once to be drawn many times:
// the picture draw_sprite builds for each draw, in page colours row by row
// (pixel (i, j) at byte j x 20 + i), and its mask (0xFF where the pixel is
// drawn, 0 where the page shows through; the colour is then 0).
constexpr int kPictureSide = 20;
struct SpritePicture {
    int width = 0;
    int height = 0;
    std::array<uint8_t, kPictureSide * kPictureSide> colours{};
    std::array<uint8_t, kPictureSide * kPictureSide> mask{};
};
// Expands the sprite at index through the palette slots as draw_sprite
// colours it; a sprite larger than 20 x 20 (or without pixels) gives an
// empty picture, which draws nothing.
void expand_sprite(std::span<const int32_t> buffer, int index, std::span<const int32_t> palettes,
                   int palette_offset, int transparent, SpritePicture& picture);
// Draws the picture with its top-left corner at (x, y), clipped, as
// draw_sprite draws the sprite it came from.
void draw_sprite_picture(Video& video, const SpritePicture& picture, int x, int y, int page);

// ---- whole pages and page records ----------------------------------------------

// Record `record` of a planar file of 64000-byte records (.til, .mxs,
// "temppage.tmp") into / from the page. An unopenable file changes nothing.
void load_page(Video& video, const std::string& file, int record, int page);
void store_page(Video& video, const std::string& file, int record, int page);

// A record of `size_bytes` bytes straight into / out of page memory at byte
// row x 320 (a record may span several rows); the page becomes current.
void load_record_to_page(Video& video, const std::string& file, int record, int size_bytes, int row, int page);
void save_record_from_page(Video& video, const std::string& file, int record, int size_bytes, int row, int page);

// ---- tile maps -------------------------------------------------------------------

void set_map_data(Video& video, std::span<int32_t> map, std::span<int32_t> pass, int top_rows, int bottom_rows);
// Byte access to the current arrays by tile position; outside the arrays a
// read gives 0 and a write is dropped.
int read_map_tile(const Video& video, int x, int y);
void write_map_tile(Video& video, int x, int y, int value);
int read_pass_tile(const Video& video, int x, int y);
void write_pass_tile(Video& video, int x, int y, int value);
// The tile shown outside the map; -1 makes the map wrap around.
void set_outside_tile(Video& video, int value);
// The current frames of the two animated tile ranges.
void set_anim_offsets(Video& video, int a, int b);
// The tile to draw at map position (x, y) for layer 0-2; -1: nothing.
int read_block(const Video& video, int x, int y, int layer);
// Draws the map so that map pixel (x, y) is at page pixel (0, 0), from the
// tileset on page 3, between the reserved rows. Leaves the clip rectangle at
// the whole page.
void draw_map(Video& video, int x, int y, int layer, int page);

// ---- palettes -------------------------------------------------------------------------

// Fills slot `slot` of the table from palette `number` of prefix + ".pal"
// (either layout). A number out of range gives 16 zeros.
void load_palette16(const std::string& prefix, std::span<int32_t> slots, int slot, int number);
// Loads prefix + ".mas" into the colour array ("master palette missing from "
// + prefix on the error screen when missing). Returns true when it was there.
bool load_master_palette(const std::string& prefix, std::span<int32_t> colours);

// ---- bitmaps ---------------------------------------------------------------------------

constexpr int kBitmapBytes = 65078;

// The 65078-byte 8-bit BMP of a page with the colours of a colour array.
std::array<uint8_t, kBitmapBytes> page_bitmap(std::span<const uint8_t> page, std::span<const int32_t> colours);
// Writes the page as that BMP with the master palette, replacing the file
// at `path` all at once (a link there is replaced, never followed).
// Returns 0, or the errno of what failed (EINVAL for a page number that is
// not a page); a failed write leaves no file behind.
int write_page_bitmap(const Video& video, int page, const std::string& path);
// The same for the visible page (the harness's "shot PATH").
int write_shown_page(const Video& video, const std::string& path);
// Writes the page as the first free name game archive path without its
// extension + 0..999 + ".bmp" (999 is overwritten when all exist), beside
// the archive, or under $XDG_DATA_HOME/vornavel/ (~/.local/share/vornavel/)
// when that directory is not writable. A name taken by anything, a link
// too, is not free: nothing is written through a link. Returns the path
// written, or "".
std::string save_screenshot(const Video& video, const std::string& game_path, int page);

}  // namespace vn
