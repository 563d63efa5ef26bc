/*
 * Packs pixel arrays and colour lists into the byte layouts of palettes, sprites, pages and fonts.
 * Picture writers read their source through pixel_at, so a short or empty array is filled out with
 * colour 0 instead of being rejected. Sprite sets are assembled from single frames, and a tileset
 * is first laid out as an ordinary page that planar_page can then split into planes.
 */
#include "gamekit/graphics.hpp"

#include "platform/graphics.hpp"

namespace gamekit {

namespace {
constexpr int kPage = 64000;

uint8_t pixel_at(const Pixels& p, std::size_t i) { return i < p.size() ? p[i] : 0; }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
}  // namespace

Bytes master_palette(std::span<const int> colours) {
    // Always 768 words: missing components stay 0 and surplus ones are ignored.
    std::vector<int> words(768, 0);
    for (std::size_t i = 0; i < words.size() && i < colours.size(); ++i) words[i] = colours[i];
    // Written out here because bsave() puts a different segment in its header. The last two bytes
    // are the count, 0x0600 = 1536 = 768 x 2.
    Bytes out = {0xFD, 0x0D, 0x9E, 0x00, 0x00, 0x00, 0x06};
    append(out, words_to_bytes(words));
    return out;
}

Bytes palettes16(const std::vector<Palette16>& palettes) {
    Bytes out(16, 0);
    out[0] = 4444 & 0xFF;
    out[1] = 4444 >> 8;
    // The header stores the last index, not the count: 40 palettes give 39, and an empty list
    // gives -1, stored as FF FF.
    int last = static_cast<int>(palettes.size()) - 1;
    out[2] = static_cast<uint8_t>(last & 0xFF);
    out[3] = static_cast<uint8_t>((last >> 8) & 0xFF);
    // The header is as long as one palette, so palette p starts at byte 16 x (p + 1).
    for (const Palette16& p : palettes)
        for (int c : p) out.push_back(static_cast<uint8_t>(c));
    return out;
}

Bytes palettes16_old(const std::vector<Palette16>& palettes) {
    std::vector<int> words;
    // The earlier colour goes in the low byte, so the little-endian words leave the colours in
    // their original order.
    for (const Palette16& p : palettes)
        for (int k = 0; k < 16; k += 2) words.push_back((p[k] & 0xFF) | ((p[k + 1] & 0xFF) << 8));
    return bsave(words);
}

Bytes sprite_frame(int width, int height, const Pixels& pixels) {
    Bytes out(static_cast<std::size_t>(width * height / 2), 0);
    int k = 0;
    // k counts pixels down each column in turn. In a frame 20 high, the pixel at x = 1, y = 0 has
    // k = 20 and takes the high nibble of byte 10.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y, ++k) {
            std::size_t at = static_cast<std::size_t>(k / 2);
            // With an odd pixel count the last pixel has no byte: a 3 x 3 frame has 4 bytes, and
            // its ninth pixel is dropped.
            if (at >= out.size()) continue;
            uint8_t v = pixel_at(pixels, static_cast<std::size_t>(y * width + x)) & 15;
            out[at] |= k % 2 == 0 ? static_cast<uint8_t>(v << 4) : v;
        }
    return out;
}

Bytes sprite_sets(int kind, const std::vector<std::vector<Pixels>>& sets) {
    const vn::SpriteKind& k = vn::kSpriteKinds.at(static_cast<std::size_t>(kind));
    Bytes out;
    for (const std::vector<Pixels>& set : sets) {
        Bytes record;
        for (int f = 0; f < k.frames; ++f)
            append(record, sprite_frame(k.width, k.height, f < static_cast<int>(set.size()) ? set[static_cast<std::size_t>(f)] : Pixels{}));
        // Brings the record to exactly the kind's size, so that every set starts at a multiple of
        // it.
        record.resize(static_cast<std::size_t>(k.record_bytes), 0);
        append(out, record);
    }
    return out;
}

Bytes planar_page(const Pixels& page) {
    Bytes out(kPage, 0);
    // Pixel o goes to plane o mod 4 at offset o / 4, so pixel 5 lands at byte 16000 + 1 = 16001.
    for (int o = 0; o < kPage; ++o) out[static_cast<std::size_t>((o % 4) * 16000 + o / 4)] = pixel_at(page, static_cast<std::size_t>(o));
    return out;
}

Bytes planar_pages(const std::vector<Pixels>& pages) {
    Bytes out;
    for (const Pixels& p : pages) append(out, planar_page(p));
    return out;
}

Pixels tileset_page(const std::vector<Pixels>& tiles) {
    Pixels page(kPage, 0);
    // Sixteen tiles across and ten down fill the page, so tiles from 160 on are left out. Tile 17
    // starts at x = 20, y = 20.
    for (std::size_t t = 0; t < tiles.size() && t < 160; ++t) {
        int tx = static_cast<int>(t % 16) * 20, ty = static_cast<int>(t / 16) * 20;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                page[static_cast<std::size_t>((ty + y) * 320 + tx + x)] = pixel_at(tiles[t], static_cast<std::size_t>(y * 20 + x));
    }
    return page;
}

Bytes font(const Glyphs& glyphs) {
    std::vector<int> words;
    words.reserve(1024);
    // Four words a glyph, the even column in the low byte, which keeps the eight column bytes in
    // order in the lump.
    for (const auto& g : glyphs)
        for (int k = 0; k < 8; k += 2) words.push_back(g[static_cast<std::size_t>(k)] | (g[static_cast<std::size_t>(k + 1)] << 8));
    return bsave(words);
}

}  // namespace gamekit
