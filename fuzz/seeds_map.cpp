#include "gamekit/map.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using seeds::Seeds;

namespace {

// A map pack as the map target reads it: ten 16-bit lengths (0xFFFF leaves
// that lump out), then the lumps' bytes in the same order.
Bytes pack(const std::vector<Bytes>& lumps) {
    Bytes out;
    for (std::size_t k = 0; k < 10; ++k) {
        int n = k < lumps.size() ? static_cast<int>(lumps[k].size()) : 0xFFFF;
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    }
    for (const Bytes& b : lumps) out.insert(out.end(), b.begin(), b.end());
    return out;
}

Seeds map_seeds() {
    gamekit::Grid tiles(16, 10, 1);
    gamekit::Grid walls(16, 10, 0);
    walls.at(3, 3) = gamekit::kNorthWall | gamekit::kHarm;
    gamekit::Grid foes(4, 2, 1);
    gamekit::NpcDefinition walker;
    walker.movement = 2;
    Bytes t = gamekit::grid_lump(tiles);
    return {
        {"small_map.bin", pack({t, gamekit::grid_lump(walls), gamekit::grid_lump(foes), {},
                                gamekit::npc_definitions_lump({walker, walker}), {}})},
        {"huge_size.bin", pack({Bytes{0xFD, 0, 0, 0, 0, 8, 0, 0xFF, 0x7F, 0xFF, 0x7F, 1, 1}})},
        {"zero_size.bin", pack({Bytes{0xFD, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 1, 1}})},
        {"no_lumps.bin", pack({})},
    };
}

const seeds::Register map_set("fuzz_map", map_seeds);

}  // namespace
