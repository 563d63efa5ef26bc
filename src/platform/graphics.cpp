/*
 * Draws into pages of one-byte colours, kPageWidth to a row, and moves pages, sprites, tiles and
 * palettes between memory and files. Drawing calls get their page through target, which also makes
 * it the current page; shapes, sprites and tiles are then clipped to video.clip. Packed data comes
 * in int32_t arrays with one 16-bit word per element: palettes and tile maps use the low byte of a
 * word first, sprites the high byte. Reads past the end of such an array give 0. draw_map shows
 * the arrays last given to set_map_data, with the tileset taken from page 3.
 */
#include "platform/graphics.hpp"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/records.hpp"
#include "platform/video.hpp"

namespace vn {

namespace {

// The page to draw on, or nullptr; a real page becomes the current page.
uint8_t* target(Video& video, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return nullptr;
    // Set before any clipping, so a call that ends up drawing nothing still changes the current
    // page.
    video.current_page = page;
    return p.data();
}

// The clip rectangle, kept inside the page whatever it was set to.
ClipRect page_clip(const Video& video) {
    ClipRect c = video.clip;
    c.left = std::clamp(c.left, 0, kPageWidth);
    c.top = std::clamp(c.top, 0, kPageHeight);
    // The upper edges may go down to -1 and the lower ones up to the page size, so a rectangle
    // wholly off the page stays empty instead of collapsing onto its border pixels.
    c.right = std::clamp(c.right, -1, kPageWidth - 1);
    c.bottom = std::clamp(c.bottom, -1, kPageHeight - 1);
    return c;
}

// The index is a long long so that callers can add offsets to an int without overflow; anything
// outside the array reads as 0, which the size checks of the sprite and map code build on.
int32_t element(std::span<const int32_t> array, long long i) {
    return i >= 0 && i < static_cast<long long>(array.size()) ? array[static_cast<std::size_t>(i)] : 0;
}

// Byte c of a run of words: low byte of word c/2 for even c, else high.
int packed_byte(std::span<const int32_t> array, long long c) {
    // Tested first because division rounds towards zero: c = -1 would otherwise read word 0.
    if (c < 0) return 0;
    int32_t w = element(array, c / 2);
    return c % 2 == 0 ? (w & 0xFF) : ((w >> 8) & 0xFF);
}

int32_t word_of(int high, int low) { return sign_extend16((high << 8) | low); }

// Rounds down also for negative a, where plain division rounds towards zero: floor_div(-5, 2) is
// -3, not -2. b must be positive.
long long floor_div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A rectangle clipped as fill_rect clips it; false when nothing is left.
bool clip_solid(const ClipRect& c, long long& x, long long& y, long long& w, long long& h) {
    // The right and bottom edges are inclusive: with right = 319, x = 310 and w = 20 the width
    // becomes 10, covering 310 to 319. A rectangle that starts beyond the edge gets a width of 0
    // or less and is refused at the end.
    if (x + w > c.right) w = c.right - x + 1;
    if (y + h > c.bottom) h = c.bottom - y + 1;
    if (x < c.left) {
        // What lies left of the edge is cut off, so the right end stays where it was: x = -5 with
        // w = 20 becomes x = 0 with w = 15.
        w -= c.left - x;
        x = c.left;
    }
    if (y < c.top) {
        h -= c.top - y;
        y = c.top;
    }
    return w > 0 && h > 0;
}

// Does no checks of its own: the rectangle must already be clipped, since a negative w would turn
// into a huge size in the cast.
void fill_clipped(uint8_t* p, long long x, long long y, long long w, long long h, int colour) {
    for (long long r = 0; r < h; ++r)
        std::memset(p + (y + r) * kPageWidth + x, colour & 0xFF, static_cast<std::size_t>(w));
}

// The visible columns i0..i1-1 and rows j0..j1-1 of a sprite, column by
// column as the nibbles are stored. Words at or beyond `available` read as 0
// (only checked when the data is incomplete).
struct SpriteBlit {
    uint8_t* origin;  // page position of picture pixel (i0, j0)
    const int32_t* words;
    long long available, w, h, i0, i1, j0, j1;
    bool flipped;
    // A reference, so the caller's colour table must outlive the blit.
    const std::array<uint8_t, 16>& colour;

    // Both choices are template parameters, so the pixel loop carries no test it doesn't need.
    // Without kChecked every word of the sprite must be in the buffer; draw_sprite_at makes sure
    // of that before it picks the variant.
    template <bool kTransparent, bool kChecked>
    void run() const {
        for (long long i = i0; i < i1; ++i) {
            long long column = flipped ? w - 1 - i : i;  // the sprite column shown at picture column i
            uint8_t* out = origin + (i - i0);
            // Columns follow each other without padding, so one may begin in the middle of a word:
            // at height 5, column 2 starts at nibble 10, which is bits 4-7 of word 2.
            long long k = column * h + j0, end = column * h + j1;
            while (k < end) {
                long long e = k >> 2;
                // The test comes before the access because words is null when nothing is
                // available.
                uint32_t word = !kChecked || e < available ? static_cast<uint32_t>(words[e]) : 0;
                // The nibbles of one word, the first in bits 12-15.
                for (int shift = 12 - 4 * static_cast<int>(k & 3); shift >= 0 && k < end;
                     shift -= 4, ++k, out += kPageWidth) {
                    unsigned v = (word >> shift) & 15;
                    if (!kTransparent || v != 0) *out = colour[v];
                }
            }
        }
    }
};

// The page colours of the 16 sprite colours of a palette slot.
std::array<uint8_t, 16> slot_colours(std::span<const int32_t> palettes, int palette_offset) {
    // palette_offset counts colours, not words. Two colours share a word, so offset 16 starts at
    // word 8, the second slot as load_palette16 fills them.
    std::array<uint8_t, 16> colour{};
    for (int v = 0; v < 16; ++v)
        colour[static_cast<std::size_t>(v)] = static_cast<uint8_t>(packed_byte(palettes, static_cast<long long>(palette_offset) + v));
    return colour;
}

// The columns i0..i1-1 and rows j0..j1-1 of a w x h picture at (x, y) that
// lie inside the clip rectangle; false when none do.
struct Visible {
    long long i0, i1, j0, j1;
};
// The ranges are in picture coordinates and half open. With a clip rectangle of 0 to 319, a
// picture 20 wide at x = -5 shows columns 5 to 19, and at x = 310 columns 0 to 9.
bool visible_part(const Video& video, long long w, long long h, int x, int y, Visible& v) {
    ClipRect c = page_clip(video);
    v.i0 = std::max<long long>(0, c.left - static_cast<long long>(x));
    v.i1 = std::min<long long>(w, c.right - static_cast<long long>(x) + 1);
    v.j0 = std::max<long long>(0, c.top - static_cast<long long>(y));
    v.j1 = std::min<long long>(h, c.bottom - static_cast<long long>(y) + 1);
    return v.i0 < v.i1 && v.j0 < v.j1;
}

// sizeof(T) pixels of a picture over the page: where the mask is 0xFF the
// picture's colour, elsewhere the page's own.
template <typename T>
void blend(uint8_t* out, const uint8_t* colours, const uint8_t* mask) {
    // Copied in and out with memcpy because the page position need not be aligned for T.
    T o, c, m;
    std::memcpy(&o, out, sizeof o);
    std::memcpy(&c, colours, sizeof c);
    std::memcpy(&m, mask, sizeof m);
    // The colours are simply ORed in, so they must be 0 wherever the mask is 0; expand_sprite
    // stores them that way.
    o = static_cast<T>((o & ~m) | c);
    std::memcpy(out, &o, sizeof o);
}

// The sprite's width and height are the words at index and index + 1. A header outside the buffer
// reads as 0 and so draws nothing.
void draw_sprite_at(Video& video, std::span<const int32_t> buffer, int index, std::span<const int32_t> palettes,
                    int palette_offset, int x, int y, int page, int transparent, bool flipped) {
    uint8_t* p = target(video, page);
    if (!p) return;
    long long w = element(buffer, index);
    long long h = element(buffer, static_cast<long long>(index) + 1);
    if (w <= 0 || h <= 0) return;
    const std::array<uint8_t, 16> colour = slot_colours(palettes, palette_offset);
    Visible part;
    if (!visible_part(video, w, h, x, y, part)) return;
    const auto [i0, i1, j0, j1] = part;
    // The pixel data: words from index + 2 on; words beyond the buffer read 0.
    long long data = static_cast<long long>(index) + 2;
    long long available = data < static_cast<long long>(buffer.size()) ? static_cast<long long>(buffer.size()) - data : 0;
    const int32_t* words = available > 0 ? buffer.data() + data : nullptr;
    SpriteBlit blit{p + (y + j0) * kPageWidth + (x + i0), words, available, w, h, i0, i1, j0, j1, flipped, colour};
    // Four pixels to a word, rounded up: a 5 x 5 sprite needs 7 words. The whole sprite is
    // measured, not just its visible part, so the unchecked loop runs only when no word can be
    // missing.
    bool complete = (w * h + 3) / 4 <= available;
    if (transparent)
        complete ? blit.run<true, false>() : blit.run<true, true>();
    else
        complete ? blit.run<false, false>() : blit.run<false, true>();
}

// Tile byte i of a map array (0 outside it).
int map_byte(std::span<const int32_t> array, long long i) {
    // The first four bytes of a map are its width and height words. Without this test, tile byte
    // -1 would read the high byte of the height.
    if (i < 0) return 0;
    return packed_byte(array, 4 + i);
}

// The counterpart of map_byte: writes outside the array are dropped, and the neighbouring tile in
// the same word is kept. Tile byte 5 is the high byte of word 4.
void set_map_byte(std::span<int32_t> array, long long i, int value) {
    if (i < 0) return;
    long long e = 2 + i / 2;
    if (e >= static_cast<long long>(array.size())) return;
    int32_t& w = array[static_cast<std::size_t>(e)];
    if (i % 2 == 0)
        w = word_of((w >> 8) & 0xFF, value & 0xFF);
    else
        w = word_of(value & 0xFF, w & 0xFF);
}

// x is not held to the row: in a map 40 wide, x = 41 at y = 0 is the tile at (1, 1). The width
// comes from the array itself, so the map and pass arrays each use their own.
long long tile_index(std::span<const int32_t> array, int x, int y) {
    return static_cast<long long>(x) + static_cast<long long>(y) * element(array, 0);
}

// Copies tile t of the tileset page into the cache; the parts of the tile
// that lie outside the page read as 0.
void fill_tile_cache(TileMapState& m, std::span<const uint8_t> tiles, int t) {
    // The tileset page holds 16 tiles to a row, so tile 37 is column 5 of row 2. t must not be
    // negative; draw_map skips such tiles before calling.
    long long tx = static_cast<long long>(t % 16) * kTileSize, ty = static_cast<long long>(t / 16) * kTileSize;
    // A tile row wholly on the page is copied line by line; the slower loop below is for tile
    // numbers that reach past the bottom, which animation offsets can produce.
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

// False only when the file can't be opened, and then out is untouched. A short record, or an
// offset that is negative or past the end, still counts as success and leaves zeros in the part
// not read.
bool fill_page_from(const std::string& file, long long offset, std::span<uint8_t> out) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (offset >= 0 && std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0) {
        std::size_t got = std::fread(out.data(), 1, out.size(), f);
        (void)got;
    }
    std::fclose(f);
    return true;
}

// Written byte by byte, so the result doesn't depend on the byte order of the host.
void put_le16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void put_le32(uint8_t* at, uint32_t v) {
    put_le16(at, v & 0xFFFF);
    put_le16(at + 2, v >> 16);
}

bool write_bytes(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose stands first in the test so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may fail to reach the disk only at this point.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Gives "a" for "a/b", "." for a bare name and "/" for a file in the root directory, so the result
// can be passed to access as it is.
std::string parent_dir(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// $XDG_DATA_HOME/vornavel, or ~/.local/share/vornavel; "" when neither is
// known. The directory is created.
std::string data_dir() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative path here is ignored, as the XDG rules ask, and HOME is tried instead.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) return {};
        base = std::string(home) + "/.local/share";
    }
    std::string dir = base + "/vornavel";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code is not looked at: what matters is whether the directory is there now, made by
    // this call or earlier.
    return dir_exists(dir) ? dir : std::string();
}

}  // namespace

// ---- pixels and rectangles ----

void put_pixel(Video& video, int x, int y, int colour, int page) {
    uint8_t* p = target(video, page);
    if (!p || x < 0) return;
    long long o = static_cast<long long>(y) * kPageWidth + x;  // x of 320 or more runs on into later rows
    // The finished offset is tested, not y, and the clip rectangle plays no part.
    if (o < 0 || o >= kPageBytes) return;
    p[o] = static_cast<uint8_t>(colour & 0xFF);
}

// Uses the addressing of put_pixel, so x beyond the row reads from later rows. Although it only
// reads, it makes the page current.
int read_pixel(Video& video, int x, int y, int page) {
    uint8_t* p = target(video, page);
    if (!p || x < 0) return 0;
    long long o = static_cast<long long>(y) * kPageWidth + x;
    if (o < 0 || o >= kPageBytes) return 0;
    return p[o];
}

void fill_rect(Video& video, int x, int y, int width, int height, int colour, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    // Widened so that x + width can't overflow while clipping.
    long long cx = x, cy = y, w = width, h = height;
    if (!clip_solid(page_clip(video), cx, cy, w, h)) return;
    fill_clipped(p, cx, cy, w, h, colour);
}

void fuzzy_rect(Video& video, int x, int y, int width, int height, int colour, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    ClipRect c = page_clip(video);
    long long cx = x, cy = y, w = width, h = height;
    // This first trim uses the position as given. A rectangle at x = -5 with width 20 passes it
    // unchanged and then covers columns 0 to 19, where fill_rect would cover only 0 to 14.
    if (cx + w > c.right) w = c.right - cx + 1;
    if (cy + h > c.bottom) h = c.bottom - cy + 1;
    // The left and top edges move without changing the size; the result is
    // trimmed again on the right and at the bottom.
    if (cx < c.left) cx = c.left;
    if (cy < c.top) cy = c.top;
    if (cx + w > c.right) w = c.right - cx + 1;
    if (cy + h > c.bottom) h = c.bottom - cy + 1;
    if (w <= 0 || h <= 0) return;
    // Eight columns at a time: the columns of a row's parity in every word.
    const uint64_t colour8 = static_cast<uint64_t>(colour & 0xFF) * 0x0101010101010101ULL;
    for (long long row = 0; row < h; ++row) {
        // Counted up from the last row left after clipping, which paints its odd columns; the row
        // above it paints the even ones, and so on. Columns count from the clipped left edge, so
        // the pattern moves with the clipping.
        const long long parity = (h - row) % 2;
        // On a little-endian host the first mask picks columns 1, 3, 5 and 7 of the eight, the
        // same ones as the parity test in the loop for the leftover columns. The two must agree.
        const uint64_t mask = parity == 1 ? 0xFF00FF00FF00FF00ULL : 0x00FF00FF00FF00FFULL;
        uint8_t* line = p + (cy + row) * kPageWidth + cx;
        long long k = 0;
        for (; k + 8 <= w; k += 8) {
            uint64_t pixels;
            std::memcpy(&pixels, line + k, 8);
            pixels = (pixels & ~mask) | (colour8 & mask);
            std::memcpy(line + k, &pixels, 8);
        }
        for (; k < w; ++k)
            if (k % 2 == parity) line[k] = static_cast<uint8_t>(colour & 0xFF);
    }
}

void draw_box_outline(Video& video, int x, int y, int width, int height, int colour, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    long long cx = x, cy = y, w = width, h = height;
    // A negative size extends left or up from the given point and includes it: x = 10 with width
    // -5 covers 6 to 10.
    if (w < 0) {
        cx = cx + w + 1;
        w = -w;
    }
    if (h < 0) {
        cy = cy + h + 1;
        h = -h;
    }
    // Clipping comes before the outline, so a box that is cut off still gets a line along the clip
    // edge.
    if (!clip_solid(page_clip(video), cx, cy, w, h)) return;
    fill_clipped(p, cx, cy, w, 1, colour);
    // The sides leave out the first and last rows, which are drawn as full lines.
    for (long long r = 1; r < h - 1; ++r) {
        p[(cy + r) * kPageWidth + cx] = static_cast<uint8_t>(colour & 0xFF);
        p[(cy + r) * kPageWidth + cx + w - 1] = static_cast<uint8_t>(colour & 0xFF);
    }
    // A box one row high is already complete with its top line.
    if (h >= 2) fill_clipped(p, cx, cy + h - 1, w, 1, colour);
}

// ---- boxes ----

namespace {
void box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height, int style,
         int page, bool fuzzy) {
    long long s = style;
    // Each style has a pair of words in ui from word 16 on, fill then border: style 3 uses words
    // 22 and 23.
    int fill = element(ui, 16 + 2 * s);
    int border = element(ui, 17 + 2 * s);
    // Held to half the int range so that left + w and top + h below can't overflow.
    auto narrow = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    int left = narrow(centre_x - floor_div(width, 2));
    int top = narrow(centre_y - floor_div(height, 2));
    int w = narrow(width), h = narrow(height);
    if (fuzzy)
        fuzzy_rect(video, left, top, w, h, fill, page);
    else
        fill_rect(video, left, top, w, h, fill, page);
    // The border goes over the fill, so it must come second. Each line is clipped by itself, so an
    // edge outside the clip rectangle vanishes, unlike in draw_box_outline.
    fill_rect(video, left, top, w, 1, border, page);
    fill_rect(video, left, top + h, w, 1, border, page);
    fill_rect(video, left, top, 1, h, border, page);
    // The right and bottom lines lie just past the fill, so the box covers w + 1 by h + 1 pixels;
    // the extra row here closes the lower right corner.
    fill_rect(video, left + w, top, 1, h + 1, border, page);
}
}  // namespace

void draw_box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height,
              int style, int page) {
    box(video, ui, centre_x, centre_y, width, height, style, page, false);
}

void draw_fuzzy_box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height,
                    int style, int page) {
    box(video, ui, centre_x, centre_y, width, height, style, page, true);
}

// ---- sprites ----

void sprite_from_page(Video& video, std::span<int32_t> buffer, int index, int offset, int row, int width,
                      int height, int page) {
    uint8_t* p = target(video, page);
    if (!p || index < 0) return;
    std::size_t at = static_cast<std::size_t>(index);
    // The size is stored even when the pixel data that follows doesn't fit.
    if (at < buffer.size()) buffer[at] = width;
    if (at + 1 < buffer.size()) buffer[at + 1] = height;
    // The page holds packed sprite data here, two pixels to a byte, not one colour per byte. A 5 x
    // 5 sprite takes 13 bytes.
    long long bytes = (static_cast<long long>(width) * height + 1) / 2;
    // The bytes that fit after the two size words. It may be negative, and then the loop copies
    // nothing.
    long long room = 2 * (static_cast<long long>(buffer.size()) - index - 2);
    bytes = std::min(bytes, room);
    long long start = static_cast<long long>(row) * kPageWidth + offset;
    auto page_byte = [&](long long k) -> int {
        long long o = start + k;
        return o >= 0 && o < kPageBytes ? p[o] : 0;
    };
    for (long long k = 0; k < bytes; k += 2) {
        // With an odd number of bytes the last word gets a low byte of 0 rather than the next byte
        // of the page.
        int low = k + 1 < bytes ? page_byte(k + 1) : 0;
        buffer[static_cast<std::size_t>(index + 2 + k / 2)] = word_of(page_byte(k), low);
    }
}

// The reverse of sprite_from_page: writes the packed bytes back to the page, high byte of each
// word first, without the size words. It ignores the clip rectangle.
void sprite_to_page(Video& video, std::span<const int32_t> buffer, int index, int offset, int row, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    long long w = element(buffer, index), h = element(buffer, static_cast<long long>(index) + 1);
    long long bytes = (w * h + 1) / 2;
    long long start = static_cast<long long>(row) * kPageWidth + offset;
    // Bytes that would land before or after the page are skipped without shifting the others: row
    // -1 at offset 0 starts with the byte kPageWidth of the data.
    long long k0 = std::max<long long>(0, -start);
    long long k1 = std::min<long long>(bytes, kPageBytes - start);
    for (long long k = k0; k < k1; ++k) {
        int32_t word = element(buffer, static_cast<long long>(index) + 2 + k / 2);
        p[start + k] = static_cast<uint8_t>(k % 2 == 0 ? (word >> 8) & 0xFF : word & 0xFF);
    }
}

void draw_sprite(Video& video, std::span<const int32_t> buffer, int index, std::span<const int32_t> palettes,
                 int palette_offset, int x, int y, int page, int transparent) {
    draw_sprite_at(video, buffer, index, palettes, palette_offset, x, y, page, transparent, false);
}

void draw_sprite_flipped(Video& video, std::span<const int32_t> buffer, int index,
                         std::span<const int32_t> palettes, int palette_offset, int x, int y, int page,
                         int transparent) {
    draw_sprite_at(video, buffer, index, palettes, palette_offset, x, y, page, transparent, true);
}

// Unpacks a sprite once into rows of page colours and masks, so that draw_sprite_picture needs no
// nibbles or palette. The colours are fixed here: after a change to the palette slot the sprite
// must be expanded again.
void expand_sprite(std::span<const int32_t> buffer, int index, std::span<const int32_t> palettes,
                   int palette_offset, int transparent, SpritePicture& picture) {
    const long long w = element(buffer, index);
    const long long h = element(buffer, static_cast<long long>(index) + 1);
    // Cleared first, so a sprite that is empty or too large leaves a picture that draws nothing
    // instead of the old one.
    picture.width = 0;
    picture.height = 0;
    if (w <= 0 || h <= 0 || w > kPictureSide || h > kPictureSide) return;
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    const std::array<uint8_t, 16> colour = slot_colours(palettes, palette_offset);
    // The nibbles in storage order fill the picture column by column.
    for (long long k = 0; k < w * h; ++k) {
        uint32_t word = static_cast<uint32_t>(element(buffer, static_cast<long long>(index) + 2 + k / 4));
        unsigned v = (word >> (12 - 4 * (k % 4))) & 15;
        bool drawn = !transparent || v != 0;
        // Storage runs down the columns, the picture along the rows: at height 10, k = 23 is
        // column 2, row 3. A row always takes kPictureSide bytes, however narrow the sprite.
        std::size_t at = static_cast<std::size_t>((k % h) * kPictureSide + k / h);
        // The 0 for undrawn pixels is needed by blend, which ORs the colours in.
        picture.colours[at] = drawn ? colour[v] : 0;
        picture.mask[at] = drawn ? 0xFF : 0;
    }
}

void draw_sprite_picture(Video& video, const SpritePicture& picture, int x, int y, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    Visible part;
    if (!visible_part(video, picture.width, picture.height, x, y, part)) return;
    const std::size_t n = static_cast<std::size_t>(part.i1 - part.i0);
    for (long long j = part.j0; j < part.j1; ++j) {
        uint8_t* out = p + (y + j) * kPageWidth + (x + part.i0);
        const std::size_t from = static_cast<std::size_t>(j * kPictureSide + part.i0);
        const uint8_t* colours = picture.colours.data() + from;
        const uint8_t* mask = picture.mask.data() + from;
        // Eight pixels at a time, then four, then the rest one by one.
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) blend<uint64_t>(out + i, colours + i, mask + i);
        for (; i + 4 <= n; i += 4) blend<uint32_t>(out + i, colours + i, mask + i);
        for (; i < n; ++i) blend<uint8_t>(out + i, colours + i, mask + i);
    }
}

// ---- whole pages ----

void load_page(Video& video, const std::string& file, int record, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return;
    std::vector<uint8_t> planes(kPageBytes);
    // The page and current_page change only once the file has been opened; a missing file leaves
    // both alone.
    if (!fill_page_from(file, static_cast<long long>(record) * kPageBytes, planes)) return;
    video.current_page = page;
    // A page is stored as four planes of 16000 bytes, plane n holding every fourth pixel from
    // pixel n on. Pixel 5 is therefore byte 16001 of the record.
    for (int o = 0; o < kPageBytes; ++o) p[static_cast<std::size_t>(o)] = planes[static_cast<std::size_t>((o % 4) * 16000 + o / 4)];
}

void store_page(Video& video, const std::string& file, int record, int page) {
    std::span<const uint8_t> p = page_memory(std::as_const(video), page);
    // A negative record is refused here, whereas load_page clears the page for one.
    if (p.empty() || record < 0) return;
    video.current_page = page;
    std::vector<uint8_t> planes(kPageBytes);
    for (int o = 0; o < kPageBytes; ++o) planes[static_cast<std::size_t>((o % 4) * 16000 + o / 4)] = p[static_cast<std::size_t>(o)];
    save_record_bytes(file, record, planes, 0, kPageBytes);
}

void load_record_to_page(Video& video, const std::string& file, int record, int size_bytes, int row, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return;
    video.current_page = page;
    long long start = static_cast<long long>(row) * kPageWidth;
    // The record functions take an unsigned position, so a start above the page needs the detour
    // through a buffer below.
    if (start >= 0) {
        load_record_bytes(file, record, p, static_cast<std::size_t>(start), size_bytes);
        return;
    }
    // A record that starts above the page: only its part inside the page lands.
    if (size_bytes <= 0 || !file_exists(file)) return;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size_bytes), 0);
    load_record_bytes(file, record, bytes, 0, size_bytes);
    // With row -1 the first kPageWidth bytes of the record are skipped and the next one lands at
    // the start of the page.
    for (long long k = -start; k < size_bytes && start + k < kPageBytes; ++k)
        p[static_cast<std::size_t>(start + k)] = bytes[static_cast<std::size_t>(k)];
}

void save_record_from_page(Video& video, const std::string& file, int record, int size_bytes, int row, int page) {
    std::span<const uint8_t> p = page_memory(std::as_const(video), page);
    if (p.empty()) return;
    video.current_page = page;
    long long start = static_cast<long long>(row) * kPageWidth;
    if (start >= 0) {
        save_record_bytes(file, record, p, static_cast<std::size_t>(start), size_bytes);
        return;
    }
    if (size_bytes <= 0) return;
    // Starts as zeros, so the parts of the record that lie outside the page are saved as 0.
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size_bytes), 0);
    for (long long k = -start; k < size_bytes && start + k < kPageBytes; ++k)
        bytes[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(start + k)];
    save_record_bytes(file, record, bytes, 0, size_bytes);
}

// ---- tile maps ----

void set_map_data(Video& video, std::span<int32_t> map, std::span<int32_t> pass, int top_rows, int bottom_rows) {
    // Only views are kept: the arrays must outlive their use for drawing, tile writes go straight
    // into them, and the call must be repeated if they are reallocated.
    video.map_draw.map = map;
    video.map_draw.pass = pass;
    video.map_draw.top_rows = top_rows;
    video.map_draw.bottom_rows = bottom_rows;
}

// Applies no map edges; read_block is the one that wraps or substitutes the outside tile.
int read_map_tile(const Video& video, int x, int y) {
    return map_byte(video.map_draw.map, tile_index(video.map_draw.map, x, y));
}

void write_map_tile(Video& video, int x, int y, int value) {
    set_map_byte(video.map_draw.map, tile_index(video.map_draw.map, x, y), value);
}

int read_pass_tile(const Video& video, int x, int y) {
    return map_byte(video.map_draw.pass, tile_index(video.map_draw.pass, x, y));
}

void write_pass_tile(Video& video, int x, int y, int value) {
    set_map_byte(video.map_draw.pass, tile_index(video.map_draw.pass, x, y), value);
}

// With -1 the map repeats in all directions; another value is itself the tile shown beyond the
// edges.
void set_outside_tile(Video& video, int value) { video.map_draw.outside_tile = value; }

void set_anim_offsets(Video& video, int a, int b) {
    video.map_draw.anim_a = a;
    video.map_draw.anim_b = b;
}

int read_block(const Video& video, int x, int y, int layer) {
    const TileMapState& m = video.map_draw;
    int width = element(m.map, 0), height = element(m.map, 1);
    if (m.outside_tile == -1) {
        // An empty map can't be wrapped: the remainders below would divide by zero.
        if (width <= 0 || height <= 0) return -1;
        // The remainder of a negative x is negative, hence the added width: at width 40, x = -3
        // gives 37.
        x = static_cast<int>(((static_cast<long long>(x) % width) + width) % width);
        y = static_cast<int>(((static_cast<long long>(y) % height) + height) % height);
    } else if (x < 0 || y < 0 || x >= width || y >= height) {
        // Returned whatever the layer, without looking at the pass array.
        return m.outside_tile;
    }
    int t = read_map_tile(video, x, y);
    // Layer 0 shows every tile, while bit 128 of the pass byte sends a tile to layer 2 instead of
    // layer 1. The -1 tells draw_map to leave the place alone.
    switch (layer) {
        case 0:
            return t;
        case 1:
            return (read_pass_tile(video, x, y) & 128) ? -1 : t;
        case 2:
            return (read_pass_tile(video, x, y) & 128) ? t : -1;
        default:
            return -1;
    }
}

void draw_map(Video& video, int x, int y, int layer, int page) {
    TileMapState& m = video.map_draw;
    long long bottom = kPageHeight - 1 - static_cast<long long>(m.bottom_rows);
    // Limits drawing to the rows between the top and bottom margins. The caller's clip rectangle
    // is not saved: the end of this method resets it to the default.
    video.clip = ClipRect{0, m.top_rows, kPageWidth - 1, static_cast<int>(std::clamp<long long>(bottom, INT32_MIN, INT32_MAX))};
    uint8_t* p = target(video, page);
    std::span<const uint8_t> tiles = page_memory(std::as_const(video), 3);
    if (p && !tiles.empty()) {
        ClipRect c = page_clip(video);
        // Rounded down so that positions left of or above the map work too: x = -5 starts in
        // column -1, with start_x at 5 - kTileSize.
        long long first_col = floor_div(x, kTileSize), first_row = floor_div(y, kTileSize);
        int start_x = -static_cast<int>(x - first_col * kTileSize);
        int start_y = -static_cast<int>(y - first_row * kTileSize);
        m.cache_exists = true;
        // Forgets the tile of the last call, since the tileset page may have been changed in
        // between.
        m.cache_tile = -1;
        long long row = first_row;
        for (int py = start_y; py < kPageHeight; py += kTileSize, ++row) {
            long long col = first_col;
            for (int px = start_x; px < kPageWidth; px += kTileSize, ++col) {
                int t = read_block(video, static_cast<int>(std::clamp<long long>(col, INT32_MIN, INT32_MAX)),
                                   static_cast<int>(std::clamp<long long>(row, INT32_MIN, INT32_MAX)), layer);
                // Tiles 160 to 207 and those from 208 on are moved by their own offsets: with
                // anim_a = 2, tile 165 shows tile 7. A sum below 0 is skipped like an empty place.
                long long frame = t;
                if (t >= 160 && t <= 207)
                    frame = static_cast<long long>(m.anim_a) + (t - 160);
                else if (t >= 208)
                    frame = static_cast<long long>(m.anim_b) + (t - 208);
                t = static_cast<int>(std::clamp<long long>(frame, INT32_MIN, INT32_MAX));
                if (t < 0) continue;
                // Runs of the same tile are copied from the tileset only once.
                if (t != m.cache_tile) {
                    fill_tile_cache(m, tiles, t);
                    m.cache_tile = t;
                }
                int i0 = std::max(0, c.left - px), i1 = std::min(kTileSize, c.right - px + 1);
                int j0 = std::max(0, c.top - py), j1 = std::min(kTileSize, c.bottom - py + 1);
                // Only the columns need this test; an empty range of rows just ends the loops
                // below at once.
                if (i0 >= i1) continue;
                uint8_t* out = p + (py + j0) * kPageWidth + px + i0;
                const uint8_t* in = m.cache.data() + j0 * kTileSize + i0;
                // A whole tile row has a size fixed at compile time, which lets the compiler copy
                // it without a call.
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

// ---- palettes ----

void load_palette16(const std::string& prefix, std::span<int32_t> slots, int slot, int number) {
    const std::string file = prefix + ".pal";
    std::array<int32_t, 8> header{};
    load_record(file, 0, header, 16);
    std::array<int32_t, 8> colours{};
    // The first word tells the two layouts apart. With 4444, record 0 is a header whose second
    // word is the highest palette number, and palette n is record n + 1; otherwise the palettes
    // follow each other, 8 words each.
    if (header[0] == 4444) {
        // A number out of range leaves the colours at 0, and the slot is then filled with zeros.
        if (number >= 0 && number <= header[1]) load_record(file, number + 1, colours, 16);
    } else {
        std::vector<int32_t> all(16384, 0);
        // On failure the slot keeps its old colours.
        if (!load_bsave_lump(file, all, "16-color palletes missing from " + prefix)) return;
        for (int k = 0; k < 8; ++k) colours[static_cast<std::size_t>(k)] = element(all, 8LL * number + k);
    }
    for (int k = 0; k < 8; ++k) {
        // Slot s takes words 8s to 8s + 7, which is palette_offset 16s for the sprite calls.
        long long at = 8LL * slot + k;
        if (slot >= 0 && at < static_cast<long long>(slots.size())) slots[static_cast<std::size_t>(at)] = colours[static_cast<std::size_t>(k)];
    }
}

bool load_master_palette(const std::string& prefix, std::span<int32_t> colours) {
    return load_bsave_lump(prefix + ".mas", colours, "master palette missing from " + prefix);
}

// ---- bitmaps ----

std::array<uint8_t, kBitmapBytes> page_bitmap(std::span<const uint8_t> page, std::span<const int32_t> colours) {
    std::array<uint8_t, kBitmapBytes> b{};
    b[0] = 'B';
    b[1] = 'M';
    put_le32(&b[2], kBitmapBytes);
    // The pixels start after the 14-byte file header, the 40-byte info header and 256 colours of 4
    // bytes each.
    put_le32(&b[10], 1078);
    put_le32(&b[14], 40);
    put_le32(&b[18], kPageWidth);
    put_le32(&b[22], kPageHeight);
    put_le16(&b[26], 1);
    put_le16(&b[28], 8);
    put_le32(&b[30], 0);
    put_le32(&b[34], kPageBytes);
    put_le32(&b[38], 2834);
    put_le32(&b[42], 2834);
    for (int i = 0; i < 256; ++i) {
        // Palette values run from 0 to 63 and are scaled by 4, so the brightest is 252. Clamping
        // first keeps bad values from wrapping around in the byte.
        auto c = [&](int k) { return static_cast<uint8_t>(std::clamp<int32_t>(element(colours, 3 * i + k), 0, 63) * 4); };
        uint8_t* e = &b[static_cast<std::size_t>(54 + 4 * i)];
        // A bitmap stores blue first, while the palette has red first.
        e[0] = c(2);
        e[1] = c(1);
        e[2] = c(0);
        e[3] = 0;
    }
    for (int y = 0; y < kPageHeight; ++y) {
        // Bitmap rows run from the bottom up, so the file's first row is the last of the page. No
        // padding is written, as the row length is already a multiple of 4.
        std::size_t from = static_cast<std::size_t>((kPageHeight - 1 - y) * kPageWidth);
        for (int x = 0; x < kPageWidth; ++x)
            b[static_cast<std::size_t>(1078 + y * kPageWidth + x)] = from + x < page.size() ? page[from + x] : 0;
    }
    return b;
}

bool write_page_bitmap(const Video& video, int page, const std::string& path) {
    std::span<const uint8_t> p = page_memory(video, page);
    if (p.empty()) return false;
    std::array<uint8_t, kBitmapBytes> b = page_bitmap(p, video.master);
    return write_bytes(path, b.data(), b.size());
}

bool write_shown_page(const Video& video, const std::string& path) {
    return write_page_bitmap(video, video.visible_page, path);
}

std::string save_screenshot(const Video& video, const std::string& game_path, int page) {
    // Checked before any directory is looked up or created for the name.
    if (page_memory(video, page).empty()) return {};
    std::string base = strip_extension(game_path);
    // When the game's own directory can't be written to, the picture goes to the data directory
    // under the same base name.
    if (::access(parent_dir(base).c_str(), W_OK) != 0) {
        std::string dir = data_dir();
        if (dir.empty()) return {};
        base = dir + "/" + file_name_part(base);
    }
    std::string name;
    // Takes the first free number. If all 1000 are in use the name stays at 999, and that file is
    // written over.
    for (int i = 0; i <= 999; ++i) {
        name = base + std::to_string(i) + ".bmp";
        if (!file_exists(name) && !dir_exists(name)) break;
    }
    return write_page_bitmap(video, page, name) ? name : std::string();
}

}  // namespace vn
