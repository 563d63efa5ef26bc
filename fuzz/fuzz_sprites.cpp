// Sprite lumps (".pt0"-".pt6") of arbitrary bytes, loaded and drawn as the
// player does: one set's record is read into page memory at a row, each
// frame is copied out of the page into a sprite buffer and drawn, plain and
// mirrored, through a palette slot inside a clip rectangle; a 20 x 20 frame
// is also expanded once and drawn as a picture.
//
// The input starts with eight bytes: the kind (mod 7), the record (signed),
// the row + 28, x / 3 and y / 3 (signed), flags (bit 0 colour 0 transparent,
// bit 1 a sprite buffer too short for the frame), the palette slot (mod 60)
// and the clip rectangle (mod 4); the rest is the lump.
//
// Each step is checked against the lump's layout: the record lands at byte
// row x 320 of the page (bytes past the lump's end are 0, the rest of the
// pages keep their bytes), the buffer holds width, height and the page
// bytes two a word, high byte first, and every page pixel inside the clip
// rectangle and the sprite shows the slot colour of its nibble (pixels are
// column-major, the first in the high nibble), all others keep theirs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "marked_pages.hpp"
#include "platform/graphics.hpp"
#include "platform/video.hpp"
#include "scratch.hpp"

namespace {

using scratch::check;

constexpr int kPageBytes = marked::kPageBytes;
constexpr int kWidth = 320;
constexpr int kHeader = 8;

using marked::mark_of;
using marked::mark_pages;
using marked::page_marked;

// Colour c of the slot table: low byte of word c / 2 for even c, else high.
int table_colour(std::span<const int32_t> table, long long c) {
    if (c < 0 || c / 2 >= static_cast<long long>(table.size())) return 0;
    int32_t w = table[static_cast<std::size_t>(c / 2)];
    return c % 2 == 0 ? (w & 0xFF) : ((w >> 8) & 0xFF);
}

// Nibble n of the pixel data of a sprite at index 0 (0 beyond the buffer).
int nibble(std::span<const int32_t> buffer, long long n) {
    long long e = 2 + n / 4;
    if (e >= static_cast<long long>(buffer.size())) return 0;
    return (buffer[static_cast<std::size_t>(e)] >> (12 - 4 * (n % 4))) & 15;
}

vn::ClipRect clip_choice(int choice) {
    switch (choice % 4) {
        case 1:
            return {37, 23, 250, 160};
        case 2:
            return {200, 120, 100, 50};  // crossed over: nothing inside
        case 3:
            return {-100, -70, 500, 400};
        default:
            return {};
    }
}

struct Draw {
    int x, y, slot, transparent;
    vn::ClipRect clip;
};

// Page 0 as the sprite at index 0 of `buffer` drawn on the marked page.
std::array<uint8_t, kPageBytes> expected_drawing(std::span<const int32_t> buffer, int w, int h, bool flipped,
                                                 std::span<const int32_t> table, const Draw& d) {
    std::array<uint8_t, kPageBytes> page{};
    std::copy(marked::page_marks(0).begin(), marked::page_marks(0).end(), page.begin());
    const int left = std::max(d.clip.left, 0), top = std::max(d.clip.top, 0);
    const int right = std::min(d.clip.right, 319), bottom = std::min(d.clip.bottom, 199);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            long long px = static_cast<long long>(d.x) + i, py = static_cast<long long>(d.y) + j;
            if (px < left || px > right || py < top || py > bottom) continue;
            int column = flipped ? w - 1 - i : i;
            int v = nibble(buffer, static_cast<long long>(column) * h + j);
            if (d.transparent && v == 0) continue;
            page[static_cast<std::size_t>(py * kWidth + px)] =
                static_cast<uint8_t>(table_colour(table, static_cast<long long>(d.slot) * 16 + v));
        }
    return page;
}

void check_drawing(const vn::Video& video, const std::array<uint8_t, kPageBytes>& expected, const char* what) {
    if (std::memcmp(vn::page_memory(video, 0).data(), expected.data(), kPageBytes) != 0)
        scratch::fail(std::string(what) + ": the drawn pixels");
    if (!marked::others_marked(video, 0)) scratch::fail(std::string(what) + ": another page changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("sprites");
    static vn::Video video;
    if (size < kHeader) return 0;
    const vn::SpriteKind kind = vn::kSpriteKinds[data[0] % vn::kSpriteKinds.size()];
    const int record = static_cast<int8_t>(data[1]);
    const int row = static_cast<int>(data[2]) - 28;
    const bool short_buffer = (data[5] & 2) != 0;
    Draw d{static_cast<int8_t>(data[3]) * 3, static_cast<int8_t>(data[4]) * 3, data[6] % 60, data[5] & 1,
           clip_choice(data[7])};
    const uint8_t* lump = data + kHeader;
    const size_t lump_size = size - kHeader;
    const std::string file = root.dir + "/game.pt" + std::to_string(data[0] % vn::kSpriteKinds.size());
    scratch::write_file(file, lump, lump_size);

    for (std::size_t w = 0; w < video.palettes.size(); ++w) video.palettes[w] = static_cast<int16_t>(w * 2741 + 977);

    // The set's record into page memory, as the walkabouts (page 2) and the
    // battle pictures (page 3) are loaded.
    const int source_page = kind.width == 20 ? 2 : 3;
    mark_pages(video);
    vn::load_record_to_page(video, file, record, kind.record_bytes, row, source_page);
    std::span<const uint8_t> source = vn::page_memory(std::as_const(video), source_page);
    const long long start = static_cast<long long>(row) * kWidth;
    for (int o = 0; o < kPageBytes; ++o) {
        long long k = o - start;
        int got = source[static_cast<std::size_t>(o)];
        if (k < 0 || k >= kind.record_bytes) {
            check(got == mark_of(source_page, o), "the record landed outside its rows");
        } else if (record >= 0) {
            if (got != scratch::byte_at(lump, lump_size, static_cast<long long>(record) * kind.record_bytes + k))
                scratch::fail("record byte " + std::to_string(k));
        } else {
            check(got == 0 || got == mark_of(source_page, o), "a record before the first one");
        }
    }
    check(marked::others_marked(video, source_page), "the record landed on another page");
    check(video.current_page == source_page, "the loaded page is not the current page");
    const std::vector<uint8_t> loaded(source.begin(), source.end());

    const int frame_bytes = kind.width * kind.height / 2;
    const std::size_t full_words = 2 + static_cast<std::size_t>((frame_bytes + 1) / 2);
    const std::size_t words = short_buffer ? full_words / 2 : full_words;
    // Exactly as long as asked, so that a step past its end shows.
    std::unique_ptr<int32_t[]> storage(new int32_t[words]());
    std::span<int32_t> buffer(storage.get(), words);
    for (int frame = 0; frame < kind.frames; ++frame) {
        const int offset = frame * frame_bytes;
        // The drawing checks below mark every page: the set goes back first.
        std::span<uint8_t> sets = vn::page_memory(video, source_page);
        std::copy(loaded.begin(), loaded.end(), sets.begin());
        vn::sprite_from_page(video, buffer, 0, offset, row, kind.width, kind.height, source_page);
        check(buffer[0] == kind.width && buffer[1] == kind.height, "the sprite's size");
        for (std::size_t e = 2; e < words; ++e) {
            long long k = 2 * static_cast<long long>(e - 2);
            auto page_byte = [&](long long n) -> int {
                long long o = start + offset + n;
                return n < frame_bytes && o >= 0 && o < kPageBytes ? loaded[static_cast<std::size_t>(o)] : 0;
            };
            int32_t word = buffer[e];
            check(word >= -32768 && word <= 32767, "a sprite word out of 16 bits");
            if ((word & 0xFFFF) != ((page_byte(k) << 8) | page_byte(k + 1)))
                scratch::fail("sprite word " + std::to_string(e));
        }

        std::span<const int32_t> table(video.palettes);
        for (bool flipped : {false, true}) {
            mark_pages(video);
            video.clip = d.clip;
            if (flipped)
                vn::draw_sprite_flipped(video, buffer, 0, table, d.slot * 16, d.x, d.y, 0, d.transparent);
            else
                vn::draw_sprite(video, buffer, 0, table, d.slot * 16, d.x, d.y, 0, d.transparent);
            check_drawing(video, expected_drawing(buffer, kind.width, kind.height, flipped, table, d),
                          flipped ? "mirrored sprite" : "sprite");
        }

        vn::SpritePicture picture;
        vn::expand_sprite(buffer, 0, table, d.slot * 16, d.transparent, picture);
        const bool fits = kind.width <= vn::kPictureSide && kind.height <= vn::kPictureSide;
        check(picture.width == (fits ? kind.width : 0) && picture.height == (fits ? kind.height : 0),
              "the expanded picture's size");
        mark_pages(video);
        vn::draw_sprite_picture(video, picture, d.x, d.y, 0);
        if (fits)
            check_drawing(video, expected_drawing(buffer, kind.width, kind.height, false, table, d), "sprite picture");
        else
            check(page_marked(video, 0), "an empty picture drew something");
        video.clip = {};
    }
    return 0;
}
