/*
 * Assembles the whole demo game as one kit of lumps. demo_kit() gathers palette, pictures, maps,
 * scripts, textboxes and songs from the other demo sources, adds the heroes, items and font
 * prepared here, and then sets the general values that refer to them. Shared constants hold the
 * parts together: item numbers index the item list, tag numbers link items to the tag names, and
 * counts size tables as well as general values. A change to one of these therefore reaches several
 * lumps.
 */
#include "demo/demo_game.hpp"

#include <map>

#include "demo/art.hpp"
#include "demo/maps.hpp"
#include "demo/music.hpp"
#include "demo/scripts.hpp"
#include "demo/sprites.hpp"
#include "demo/textboxes.hpp"
#include "demo/tiles.hpp"
#include "demo/title.hpp"
#include "gamekit/audio.hpp"
#include "gamekit/browse.hpp"
#include "gamekit/graphics.hpp"
#include "gamekit/map.hpp"
#include "gamekit/party.hpp"
#include "gamekit/script.hpp"
#include "platform/text.hpp"

namespace demo {

namespace {

// The program's own font, written as the game's font.
gamekit::Glyphs font_glyphs() {
    // The built-in font has four entries per character, each holding two glyph bytes with the
    // lower one first. Byte 3 of character 65 is therefore the high byte of entry 4 x 65 + 1 =
    // 261.
    gamekit::Glyphs glyphs{};
    const vn::Font& font = vn::builtin_font();
    for (std::size_t c = 0; c < 256; ++c)
        for (std::size_t k = 0; k < 8; ++k)
            glyphs[c][k] = static_cast<uint8_t>((font[4 * c + k / 2] >> (8 * (k % 2))) & 0xFF);
    return glyphs;
}

}  // namespace

std::vector<gamekit::Hero> demo_heroes() {
    struct Sheet {
        const char* name;
        int walkabout;
        int hp0, hp99, mp0, mp99, strength0, strength99;
    };
    // The array's length is kHeroCount, so a larger count needs a new row: a missing one would be
    // zero-filled and have a null name.
    static constexpr Sheet kSheets[kHeroCount] = {
        {"Ash", kAsh, 40, 900, 6, 150, 10, 180},
        {"Bree", kBree, 34, 780, 10, 220, 8, 150},
        {"Corin", kCorin, 26, 600, 24, 500, 5, 90},
        {"Dara", kDara, 30, 700, 16, 360, 7, 130},
    };
    std::vector<gamekit::Hero> out;
    for (const Sheet& s : kSheets) {
        gamekit::Hero h;
        h.name = s.name;
        // One number selects both picture and palette, so walkabout_sets() and
        // walkabout_palettes() must keep the same order.
        h.walk_picture = s.walkabout;
        h.walk_palette = s.walkabout;
        h.start_level = 1;
        h.default_weapon = kWoodSword;
        h.stat(0, s.hp0, s.hp99).stat(1, s.mp0, s.mp99).stat(2, s.strength0, s.strength99);
        // The first three stats come from the sheet; the other nine are the same for every hero.
        for (int k = 3; k < 12; ++k) h.stat(k, 5, 120);
        out.push_back(h);
    }
    return out;
}

namespace {

std::vector<gamekit::Item> items() {
    // All entries exist from the start, so items can be filled in by number in any order. One that
    // is not filled in keeps its defaults.
    std::vector<gamekit::Item> out(kItemCount);
    out[kWoodSword].name = "Wood Swd";
    out[kWoodSword].description = "Every hero's first sword.";
    out[kWoodSword].slot = gamekit::EquipSlot::weapon;
    out[kWoodSword].value = 5;
    // Every hero has this sword as the default weapon, so every hero must be able to equip it.
    for (int h = 0; h < kHeroCount; ++h) out[kWoodSword].equippable_by(h);
    out[kOldKey].name = "Old Key";
    out[kOldKey].description = "It opens the gate of Willowby.";
    out[kOldKey].use_kind = 2;
    out[kOldKey].tags = {kTagHasKey, 0, 0, 0};
    out[kSilverCoin].name = "Silver";
    out[kSilverCoin].description = "A coin found in the street.";
    out[kSilverCoin].value = 10;
    out[kSilverCoin].tags = {kTagHasCoin, 0, 0, 0};
    out[kApple].name = "Apple";
    out[kApple].description = "Crisp and red.";
    out[kApple].value = 2;
    out[kApple].use_kind = 1;
    return out;
}

}  // namespace

gamekit::Kit demo_kit() {
    gamekit::Kit kit(kArchinym);

    kit.add_game(".mas", gamekit::master_palette(master_colours()));
    kit.add_game(".fnt", gamekit::font(font_glyphs()));
    kit.add_game(".mxs", gamekit::planar_pages({title_backdrop()}));
    kit.add_game(".til", gamekit::planar_pages({gamekit::tileset_page(tileset_tiles())}));
    gamekit::TileAnimation animation = tile_animation();
    // Only one tileset page is added above, so the animation belongs to number 0.
    animation.tileset = 0;
    gamekit::add_tile_animations(kit, {animation});
    kit.add_game(".pt4", gamekit::sprite_sets(4, walkabout_sets()));
    kit.add_game(".pal", gamekit::palettes16(walkabout_palettes()));

    gamekit::add_maps(kit, demo_maps());
    gamekit::add_scripts(kit, demo_scripts());

    kit.add_game(".dt0", gamekit::hero_lump(demo_heroes()));
    kit.add_game(".itm", gamekit::item_lump(items()));
    kit.add_game(".say", gamekit::textbox_lump(demo_textboxes()));
    kit.add_game(".tmn", gamekit::tag_names_lump({
                             {kTagHasKey, "Has the old key"},
                             {kTagHasCoin, "Has a silver coin"},
                             {kTagChestOpened, "Chest opened"},
                             {kTagCoinTaken, "Coin picked up"},
                             {kTagBreeJoined, "Bree joined"},
                         }));

    // The record size is announced in binsize.bin and used to lay out songdata.bin. Both take it
    // from this constant because the two lumps have to agree.
    constexpr int kSongRecord = 32;
    kit.add("binsize.bin", gamekit::binsize(std::vector<int>{0, 64, kSongRecord, 0}));
    kit.add("songdata.bin", gamekit::songdata(song_names(), kSongRecord));
    kit.add("song0.mid", title_song());
    kit.add("song1.bam", town_song());
    kit.add("song2.mid", field_song());

    kit.add("browse.txt", gamekit::browse_txt(kLongName, kDescription));

    // This is a map number and not a count, so a map added after the field map must be entered
    // here too.
    kit.gen(0) = kFieldMap;  // the highest map number
    kit.gen(1) = 0;          // title backdrop
    // Stored one higher than the song's own number.
    kit.gen(2) = kTitleSong + 1;
    // This value and the two below hold the last valid number, hence one less than the count.
    kit.gen(30) = kWalkaboutCount - 1;
    kit.gen(35) = kHeroCount - 1;
    kit.gen(39) = kBoxCount - 1;  // the last textbox
    kit.gen(96) = kStartGold;
    // The assignment sets bit 1 and clears every other bit of this value.
    kit.gen(101) = 1 << 1;  // the whole party walks in a line behind the leader
    // The start position is a place on the map given by value 104, so the three have to change
    // together.
    kit.gen(102) = kStartX;
    kit.gen(103) = kStartY;
    kit.gen(104) = kTownMap;
    return kit;
}

}  // namespace demo
