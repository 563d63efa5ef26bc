#pragma once
// Drawing a map-mode frame: the map layers, the walkabouts of the party and
// the NPCs in their layering order, the overhead layer, tile animation, the
// map name and the text over the map. Also the pictures the frame draws
// from (walkabout sets on page 2, the tileset or backdrop on page 3) and the
// map screen, a reduced picture of the whole map.
//
// Page 2 holds one walkabout set of 8 frames (1600 bytes) every 5 rows:
// rows 0-19 the four visible heroes, rows 20-199 the 36 NPC definitions.
// Palette slot k belongs to visible hero k, slot 4 + i to NPC definition i.
#include <array>
#include <optional>
#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics.hpp"

namespace vn {

struct MapGame;
struct Video;
struct Party;
struct Tags;
struct MapState;
struct Camera;
struct GeneralData;
class Clock;

constexpr int kWalkaboutPage = 2;
constexpr int kTilesetPage = 3;
constexpr int kWalkaboutSetBytes = 1600;
constexpr int kWalkaboutSetRows = 5;
constexpr int kWalkaboutFrameBytes = 200;
constexpr int kNpcWalkaboutRow = 20;
constexpr int kNpcPaletteSlot = 4;
constexpr int kMapNameY = 180;

// One tile-animation pattern as it runs: tiles from the pattern's start
// tile, the operation it is at (0-8) and the frames it still waits.
struct TilePatternState {
    int offset = 0;
    int step = 0;
    int wait = 0;
};
using TileAnimationState = std::array<TilePatternState, 2>;

constexpr int kWalkaboutSets = 40;
constexpr int kWalkaboutFrames = 8;

// A walkabout frame expanded for drawing, with the page-2 bytes and the
// palette slot words it was made from. It is drawn while both are
// unchanged and made again otherwise, so whatever changes page 2 or the
// palettes shows in the next frame.
struct WalkaboutPicture {
    bool made = false;
    std::array<uint8_t, kWalkaboutFrameBytes> source{};
    std::array<int32_t, 8> palette{};
    SpritePicture picture;
};

// What map mode draws besides the map and the walkabouts, and the
// walkabout frames it has expanded (frame f of set s at s x 8 + f).
struct MapView {
    TileAnimationState animation{};
    int name_timer = 0;           // frames the map name is still shown
    // The colour a harm tile flashes over the whole next frame.
    std::optional<uint8_t> harm_flash;
    std::string displayed_value;  // shown at the bottom left (scripts, debugging keys)
    // A cache that drawing fills: expanding a frame does not change what is drawn.
    mutable std::array<WalkaboutPicture, kWalkaboutSets * kWalkaboutFrames> pictures{};
};

// Both patterns back to offset 0, step 0, wait 0.
void reset_tile_animation(TileAnimationState& animation);

// Advances both patterns by one frame. `patterns` is the tileset's record
// (pattern p at words 20p .. 20p + 19; words outside read 0).
void step_tile_animation(TileAnimationState& animation, std::span<const int32_t> patterns, const Tags& tags);

// The party's walkabout sets and palettes: the k-th occupied slot of 0-3
// gets set k and palette slot k from its hero's walkabout picture and
// palette; the rows of sets no hero fills are painted in interface colour 0.
void load_party_walkabouts(Video& video, const Party& party, const std::string& prefix,
                           std::span<const int32_t> ui);
// The party's sets, then the set and palette slot of each of the map's 36
// NPC definitions.
void load_npc_walkabouts(Video& video, const Party& party, const MapState& map, const std::string& prefix,
                         std::span<const int32_t> ui);

// Page 3: the textbox backdrop (general data word 58 - 1) when set, else the
// script backdrop (word 50 - 1), else the map's tileset.
void load_map_page(Video& video, const GeneralData& gen, const MapState& map, const std::string& prefix);

// Where a walkabout at map pixel (x, y) appears on the screen: the point
// itself when it is near the camera's view, else on a wrapping map the
// first of its copies one map width or height away that is. False when it
// is not drawn.
bool walkabout_screen_position(const Camera& camera, const MapState& map, int x, int y, int& screen_x,
                               int& screen_y);

// The frame on `page` is built in two parts, with what the layers above
// show over the map (the textbox) in between.
// The map: layers and walkabouts, or the backdrop while one is shown. The
// current map's layers are the ones bound for drawing (bind_map_layers).
void draw_map_scene(const MapGame& game, int page);
// Over it: the map name while its timer runs, the displayed value and the
// tag display; a harm tile's flash covers all of the frame.
void draw_map_overlays(const MapGame& game, int page);
// The view's counters after a frame is drawn: the tile animation steps
// (unless a backdrop hides the map), the map name's timer runs down and a
// harm flash is over.
void advance_map_view(MapGame& game);
// The current map's tile and passability layers become the ones the tile
// map functions read and write.
void bind_map_layers(MapGame& game);

// The map screen: a reduced picture of the whole current map over the
// visible page with the leader's place (map pixels) blinking, until a key
// is pressed. The tileset is on page 3 and the current map loaded;
// `tile_animation` gives the start tiles of the animated ranges.
void show_map_screen(MapGame& game, Clock& clock, int leader_x, int leader_y, std::span<const int32_t> tile_animation);

// The pixels per tile of the map screen for a map of w x h tiles (1-5).
int map_screen_scale(int width, int height);

}  // namespace vn
