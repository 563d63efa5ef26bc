// Sprites and 16-colour palettes.
#include "platform/graphics.hpp"

#include <array>
#include <cstring>
#include <vector>

#include "platform/records.hpp"

#include "platform/graphics_internal.hpp"

namespace vn {

using namespace graphics_internal;

namespace {

// (only checked when the data is incomplete).
struct SpriteBlit {
    uint8_t* origin;  // page position of picture pixel (i0, j0)
    // First word of pixel data, past the width and height words; nullptr when the buffer holds
    // none.
    const int32_t* words;
    // available counts the words from there to the end of the buffer. The ranges i0 to i1 and j0
    // to j1 leave out their upper ends and must already be clipped to the page, as run does not
    // check the page.
    long long available, w, h, i0, i1, j0, j1;
    bool flipped;
    // A reference, so the colour table must outlive the blit.
    const std::array<uint8_t, 16>& colour;

    // Both choices are fixed when compiling, so the inner loop carries no needless tests.
    // kTransparent skips nibble 0; kChecked compares each word position with available.
    template <bool kTransparent, bool kChecked>
    void run() const {
        for (long long i = i0; i < i1; ++i) {
            long long column = flipped ? w - 1 - i : i;  // the sprite column shown at picture column i
            uint8_t* out = origin + (i - i0);
            // k numbers the nibbles down one column after another. In a sprite 34 high, column 2,
            // row 3 is nibble 71: word 17, last nibble, shift 0. A column may start or end in the
            // middle of a word, which the starting shift and the k < end test allow for.
            long long k = column * h + j0, end = column * h + j1;
            while (k < end) {
                long long e = k >> 2;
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
    // palette_offset counts colours, not words: slot 2 has offset 32, so its colour v is packed
    // byte 32 + v and the slot starts at word 16.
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
bool visible_part(const Video& video, long long w, long long h, int x, int y, Visible& v) {
    ClipRect c = page_clip(video);
    v.i0 = std::max<long long>(0, c.left - static_cast<long long>(x));
    // The clip edge is inclusive but i1 is not, hence the + 1. A picture 20 wide at x = 310 with
    // right = 319 gets i1 = 10; at x = -5 with left = 0 it gets i0 = 5.
    v.i1 = std::min<long long>(w, c.right - static_cast<long long>(x) + 1);
    v.j0 = std::max<long long>(0, c.top - static_cast<long long>(y));
    v.j1 = std::min<long long>(h, c.bottom - static_cast<long long>(y) + 1);
    return v.i0 < v.i1 && v.j0 < v.j1;
}

// sizeof(T) pixels of a picture over the page: where the mask is 0xFF the
// picture's colour, elsewhere the page's own.
template <typename T>
void blend(uint8_t* out, const uint8_t* colours, const uint8_t* mask) {
    // memcpy permits any alignment, since the page position can be any byte.
    T o, c, m;
    std::memcpy(&o, out, sizeof o);
    std::memcpy(&c, colours, sizeof c);
    std::memcpy(&m, mask, sizeof m);
    // The colour needs no masking because pictures hold 0 wherever the mask is 0; a colour left
    // there would be mixed into the page.
    o = static_cast<T>((o & ~m) | c);
    std::memcpy(out, &o, sizeof o);
}

// Shared by draw_sprite and draw_sprite_flipped. Size, colours and clipping are settled first,
// then SpriteBlit draws the visible part. The page becomes current even when the sprite is empty
// or fully clipped.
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
    // The origin is the first visible pixel, not the sprite's corner, which may lie outside the
    // page.
    SpriteBlit blit{p + (y + j0) * kPageWidth + (x + i0), words, available, w, h, i0, i1, j0, j1, flipped, colour};
    // Four pixels to a word, rounded up: 34 x 34 is 1156 pixels, or 289 words. With all of them
    // present the unchecked loop is used. A null words pointer has available = 0, so it always
    // takes the checked loop and is not read.
    bool complete = (w * h + 3) / 4 <= available;
    if (transparent)
        complete ? blit.run<true, false>() : blit.run<true, true>();
    else
        complete ? blit.run<false, false>() : blit.run<false, true>();
}

}  // namespace

// ---- sprites ----

void sprite_from_page(Video& video, std::span<int32_t> buffer, int index, int offset, int row, int width,
                      int height, int page) {
    uint8_t* p = target(video, page);
    if (!p || index < 0) return;
    std::size_t at = static_cast<std::size_t>(index);
    // The two size words are guarded separately and keep the full size even when the pixel data is
    // cut short by the end of the buffer.
    if (at < buffer.size()) buffer[at] = width;
    if (at + 1 < buffer.size()) buffer[at + 1] = height;
    long long bytes = (static_cast<long long>(width) * height + 1) / 2;
    // Bytes that fit after the two size words. It is zero or negative when nothing fits, and then
    // the copy loop does not run.
    long long room = 2 * (static_cast<long long>(buffer.size()) - index - 2);
    bytes = std::min(bytes, room);
    long long start = static_cast<long long>(row) * kPageWidth + offset;
    auto page_byte = [&](long long k) -> int {
        long long o = start + k;
        return o >= 0 && o < kPageBytes ? p[o] : 0;
    };
    for (long long k = 0; k < bytes; k += 2) {
        // An odd byte count leaves the low half of the last word 0: a 5 x 5 sprite takes 13 bytes,
        // so the seventh word has only its high half filled.
        int low = k + 1 < bytes ? page_byte(k + 1) : 0;
        buffer[static_cast<std::size_t>(index + 2 + k / 2)] = word_of(page_byte(k), low);
    }
}

void sprite_to_page(Video& video, std::span<const int32_t> buffer, int index, int offset, int row, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    long long w = element(buffer, index), h = element(buffer, static_cast<long long>(index) + 1);
    long long bytes = (w * h + 1) / 2;
    long long start = static_cast<long long>(row) * kPageWidth + offset;
    // Limits the copy to page memory. Bytes before the page start are skipped but still counted,
    // so the rest land in their proper places. The clip rectangle plays no part here.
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

void expand_sprite(std::span<const int32_t> buffer, int index, std::span<const int32_t> palettes,
                   int palette_offset, int transparent, SpritePicture& picture) {
    const long long w = element(buffer, index);
    const long long h = element(buffer, static_cast<long long>(index) + 1);
    // Emptied first, so a refused sprite leaves a picture that draws nothing even when the
    // structure held another one before. Its old bytes may stay, as drawing reads only within
    // width and height.
    picture.width = 0;
    picture.height = 0;
    // This limit also keeps the writes below inside the two fixed arrays.
    if (w <= 0 || h <= 0 || w > kPictureSide || h > kPictureSide) return;
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    const std::array<uint8_t, 16> colour = slot_colours(palettes, palette_offset);
    // The nibbles in storage order fill the picture column by column.
    for (long long k = 0; k < w * h; ++k) {
        uint32_t word = static_cast<uint32_t>(element(buffer, static_cast<long long>(index) + 2 + k / 4));
        unsigned v = (word >> (12 - 4 * (k % 4))) & 15;
        bool drawn = !transparent || v != 0;
        // Turns column order into row order: in a sprite 16 high, nibble 35 is column 2, row 3,
        // and goes to byte 3 x 20 + 2 = 62.
        std::size_t at = static_cast<std::size_t>((k % h) * kPictureSide + k / h);
        // The 0 for an undrawn pixel is what blend relies on.
        picture.colours[at] = drawn ? colour[v] : 0;
        picture.mask[at] = drawn ? 0xFF : 0;
    }
}

void draw_sprite_picture(Video& video, const SpritePicture& picture, int x, int y, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    Visible part;
    // An empty picture has width 0 and ends here.
    if (!visible_part(video, picture.width, picture.height, x, y, part)) return;
    const std::size_t n = static_cast<std::size_t>(part.i1 - part.i0);
    for (long long j = part.j0; j < part.j1; ++j) {
        uint8_t* out = p + (y + j) * kPageWidth + (x + part.i0);
        const std::size_t from = static_cast<std::size_t>(j * kPictureSide + part.i0);
        const uint8_t* colours = picture.colours.data() + from;
        const uint8_t* mask = picture.mask.data() + from;
        // Eight pixels at a time, then four, then the rest one by one.
        std::size_t i = 0;
        // A full 20-pixel row takes two steps of eight and one of four. Fewer than eight pixels
        // remain after this loop, so the next one runs at most once.
        for (; i + 8 <= n; i += 8) blend<uint64_t>(out + i, colours + i, mask + i);
        for (; i + 4 <= n; i += 4) blend<uint32_t>(out + i, colours + i, mask + i);
        for (; i < n; ++i) blend<uint8_t>(out + i, colours + i, mask + i);
    }
}

// ---- palettes ----

void load_palette16(const std::string& prefix, std::span<int32_t> slots, int slot, int number) {
    const std::string file = prefix + ".pal";
    std::array<int32_t, 8> header{};
    load_record(file, 0, header, 16);
    std::array<int32_t, 8> colours{};
    if (header[0] == 4444) {
        // Record 0 is the header, so palette 0 is record 1, and header[1] is the highest valid
        // number. Outside that range colours keeps its zeros, which are then stored in the slot.
        if (number >= 0 && number <= header[1]) load_record(file, number + 1, colours, 16);
    } else {
        std::vector<int32_t> all(16384, 0);
        // When the lump cannot be loaded the slot keeps its old colours, unlike a number out of
        // range, which blanks it.
        if (!load_bsave_lump(file, all, "16-color palletes missing from " + prefix)) return;
        // In this layout palettes follow each other without a header, 8 words each: palette 3 is
        // words 24 to 31. Positions outside the array read as 0.
        for (int k = 0; k < 8; ++k) colours[static_cast<std::size_t>(k)] = element(all, 8LL * number + k);
    }
    for (int k = 0; k < 8; ++k) {
        long long at = 8LL * slot + k;
        // A slot takes 8 words, so slot 2 fills words 16 to 23. Words outside the table are
        // dropped one by one.
        if (slot >= 0 && at < static_cast<long long>(slots.size())) slots[static_cast<std::size_t>(at)] = colours[static_cast<std::size_t>(k)];
    }
}

bool load_master_palette(const std::string& prefix, std::span<int32_t> colours) {
    return load_bsave_lump(prefix + ".mas", colours, "master palette missing from " + prefix);
}

}  // namespace vn
