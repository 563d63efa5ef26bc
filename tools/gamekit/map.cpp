/*
 * Encodes map layers, NPCs, doors and tile animations, and adds them to a Kit. add_maps adds each
 * map's own lumps as it goes, but gathers the general, name and door records of all maps in three
 * buffers indexed by map number, and adds those only after the last map. put_words is the shared
 * way of placing a record of words by its number, with zeros in any gap.
 */
#include "gamekit/map.hpp"

#include <algorithm>
#include <stdexcept>

namespace gamekit {

namespace {

// Grows the lump when needed but never shrinks it, so records may come in any order, and a
// repeated number overwrites the earlier record. The words must fit in record_bytes, as the copy
// has no limit of its own: 20 words for 40 bytes, 300 for 600.
void put_words(Bytes& lump, std::size_t record, std::size_t record_bytes, const std::vector<int>& words) {
    if (lump.size() < (record + 1) * record_bytes) lump.resize((record + 1) * record_bytes, 0);
    Bytes b = words_to_bytes(words);
    std::copy(b.begin(), b.end(), lump.begin() + static_cast<std::ptrdiff_t>(record * record_bytes));
}

// A layer of width 0 counts as left out and is replaced by zeros at the size of the tiles.
Grid or_blank(const Grid& g, const Grid& tiles) { return g.width > 0 ? g : Grid(tiles.width, tiles.height); }

}  // namespace

// A negative product would turn into a huge unsigned size, so it is raised to 0 first.
Grid::Grid(int w, int h, int fill) : width(w), height(h), cells(static_cast<std::size_t>(std::max(0, w * h)), fill) {}

int& Grid::at(int x, int y) {
    // Both coordinates are checked separately, because x = width would otherwise quietly reach the
    // first cell of the next row.
    if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("gamekit: grid cell");
    return cells[static_cast<std::size_t>(x + y * width)];
}

// Reuses the checked lookup of the other overload. That one changes nothing itself, and the value
// is copied out here, so the cast does not modify a const grid.
int Grid::at(int x, int y) const { return const_cast<Grid&>(*this).at(x, y); }

Bytes grid_lump(const Grid& grid) {
    std::vector<int> words = {grid.width, grid.height};
    for (std::size_t i = 0; i < grid.cells.size(); i += 2) {
        int lo = grid.cells[i] & 0xFF;
        // An odd number of cells leaves the last high byte 0: three cells make two words.
        int hi = i + 1 < grid.cells.size() ? grid.cells[i + 1] & 0xFF : 0;
        words.push_back(lo | (hi << 8));
    }
    return bsave(words);
}

std::string map_lump(const std::string& archinym, int map, char letter) {
    if (map >= 0 && map <= 99) {
        std::string digits = std::to_string(map);
        if (digits.size() < 2) digits = "0" + digits;
        return archinym + "." + letter + digits;
    }
    return std::to_string(map) + "." + letter;
}

Bytes npc_definitions_lump(const std::vector<NpcDefinition>& definitions) {
    // At least 36 records of 15 words are written, the unused ones all 0; a longer list makes the
    // lump longer.
    std::vector<int> words(std::max<std::size_t>(36, definitions.size()) * 15, 0);
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const NpcDefinition& d = definitions[i];
        // The order of this array is the order of the words in the record, so it must not follow
        // changes in the struct's layout.
        int fields[15] = {d.picture,    d.palette,     d.movement,    d.speed,  d.textbox,
                          d.facing,     d.item,        d.push,        d.activation, d.appear_tag1,
                          d.appear_tag2, d.one_time,   d.script,      d.script_argument, d.vehicle};
        std::copy(std::begin(fields), std::end(fields), words.begin() + static_cast<std::ptrdiff_t>(i * 15));
    }
    return bsave(words);
}

Bytes npc_locations_lump(const std::vector<NpcPlacement>& npcs) {
    // Five columns of 300 words, one per field, rather than one record per NPC: NPC 2 has its x in
    // word 2 and its y in word 302. NPCs past 300 are ignored.
    std::vector<int> words(1500, 0);
    for (std::size_t i = 0; i < npcs.size() && i < 300; ++i) {
        words[i] = npcs[i].x;
        words[300 + i] = npcs[i].y + 1;
        // Adding 1 sets definition 0 apart from the 0 of an unused slot.
        words[600 + i] = npcs[i].definition + 1;
        words[900 + i] = npcs[i].direction;
        words[1200 + i] = npcs[i].frame;
    }
    return bsave(words);
}

Bytes doorlinks_lump(const std::vector<Doorlink>& links) {
    std::vector<int> words(1000, 0);
    for (std::size_t i = 0; i < 200; ++i) {
        // Unused slots take the default Doorlink, so their source door is -1; a plain 0 would name
        // door 0.
        Doorlink l = i < links.size() ? links[i] : Doorlink{};
        words[i] = l.source_door;
        words[200 + i] = l.dest_door;
        words[400 + i] = l.dest_map;
        words[600 + i] = l.tag1;
        words[800 + i] = l.tag2;
    }
    return bsave(words);
}

void add_maps(Kit& kit, const std::vector<MapDefinition>& maps) {
    Bytes general, names, doors;
    for (const MapDefinition& m : maps) {
        // Must come before the conversion, where a negative number would become an enormous record
        // index.
        if (m.number < 0) throw std::out_of_range("gamekit: map number");
        auto n = static_cast<std::size_t>(m.number);
        put_words(general, n, 40, std::vector<int>(m.general.begin(), m.general.end()));

        Bytes name(80, 0);
        // Byte 0 holds the length and the text starts at byte 1: "Town" gives 04, four letters and
        // 75 zeros.
        name[0] = static_cast<uint8_t>(m.name.size());
        for (std::size_t i = 0; i < m.name.size() && i < 79; ++i) name[1 + i] = static_cast<uint8_t>(m.name[i]);
        // Skipped map numbers keep zero records: with only maps 0 and 2, record 1 has an empty
        // name.
        if (names.size() < (n + 1) * 80) names.resize((n + 1) * 80, 0);
        std::copy(name.begin(), name.end(), names.begin() + static_cast<std::ptrdiff_t>(n * 80));

        // Three columns of 100 words: x, y + 1 and the exists flag. Doors past 100 are ignored.
        std::vector<int> door_words(300, 0);
        for (std::size_t i = 0; i < m.doors.size() && i < 100; ++i) {
            door_words[i] = m.doors[i].x;
            door_words[100 + i] = m.doors[i].y + 1;
            door_words[200 + i] = m.doors[i].exists ? 1 : 0;
        }
        put_words(doors, n, 600, door_words);

        const std::string& a = kit.archinym();
        kit.add(map_lump(a, m.number, 't'), grid_lump(m.tiles));
        kit.add(map_lump(a, m.number, 'p'), grid_lump(or_blank(m.pass, m.tiles)));
        kit.add(map_lump(a, m.number, 'e'), grid_lump(or_blank(m.foes, m.tiles)));
        kit.add(map_lump(a, m.number, 'l'), npc_locations_lump(m.npcs));
        kit.add(map_lump(a, m.number, 'n'), npc_definitions_lump(m.definitions));
        kit.add(map_lump(a, m.number, 'd'), doorlinks_lump(m.doorlinks));
    }
    // Each call replaces these three lumps whole, so all maps belong in one call. Maps from an
    // earlier call would keep their own lumps but lose their records here.
    kit.add_game(".map", general);
    kit.add_game(".mn", names);
    kit.add_game(".dox", doors);
}

void add_tile_animations(Kit& kit, const std::vector<TileAnimation>& animations) {
    Bytes lump;
    for (const TileAnimation& t : animations) {
        if (t.tileset < 0) throw std::out_of_range("gamekit: tileset number");
        // Two patterns of 2 + 9 + 9 words make 40 words, exactly the 80-byte record used below.
        std::vector<int> words;
        for (const TileAnimPattern& p : t.patterns) {
            words.push_back(p.start_tile);
            words.push_back(p.freeze);
            words.insert(words.end(), p.ops.begin(), p.ops.end());
            words.insert(words.end(), p.operands.begin(), p.operands.end());
        }
        put_words(lump, static_cast<std::size_t>(t.tileset), 80, words);
    }
    kit.add_game(".tap", lump);
}

}  // namespace gamekit
