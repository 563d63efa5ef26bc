/*
 * Builds the map-mode picture from page memory: page 2 supplies the walkabout frames and page 3
 * the tiles or a backdrop, so the load functions have to run before anything is drawn from those
 * pages. For a frame, draw_map_scene lays down layers, heroes and NPCs, draw_map_overlays adds
 * text and the harm flash, and advance_map_view then moves the counters those two read. MapView
 * carries this state from frame to frame, together with a cache of expanded walkabout frames that
 * drawing fills even through a const MapGame. The map screen stands apart: it paints a reduced map
 * once, then runs its own frame loop until a key ends it.
 */
#include "map/map_draw.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "map/map_game.hpp"
#include "map/map_data.hpp"
#include "map/party_movement.hpp"
#include "map/vehicles.hpp"
#include "world/controls.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/random.hpp"
#include "platform/records.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "world/frame.hpp"
#include "world/tag_display.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

// Word 0 of a pattern is its start tile, word 1 a tag, words 2 to 10 the nine operations and words
// 11 to 19 their operands, so operation s at word 2 + s has its operand at word 11 + s.
constexpr int kPatternWords = 20;
constexpr int kPatternOperations = 9;
// Bounds the work of one frame: a pattern without a wait would otherwise run round its operations
// without end.
constexpr int kOperationsPerFrame = 10;
constexpr int kWalkaboutSize = 20;
// A palette slot fills 8 words, while expand_sprite is given the slot's start as slot x 16: slot 5
// begins at word 40 and is passed as 80.
constexpr int kSlotWords = 8;
constexpr int kNpcWalkaboutSet = kNpcWalkaboutRow / kWalkaboutSetRows;
// Width, height and the 200 bytes of one 20 x 20 frame, two bytes a word.
constexpr int kSpriteWords = 2 + kWalkaboutFrameBytes / 2;
using WalkaboutSprite = std::array<int32_t, kSpriteWords>;

// Reads outside the span give 0, so callers can pass short or empty records unchecked. The index
// is compared while still signed, because a negative one cast to size_t would become a huge
// position.
int word_at(std::span<const int32_t> words, long long i) {
    return i >= 0 && i < static_cast<long long>(words.size()) ? words[static_cast<std::size_t>(i)] : 0;
}

// Frame `frame` (0-7) of walkabout set `set` (0-39, at page-2 row set x 5)
// in palette slot `palette_slot`, drawn at (x, y) with colour 0
// transparent. The frame is copied out of page 2 and expanded only when
// its bytes or its palette slot changed since it was last expanded.
void draw_walkabout(Video& video, const MapView& view, int set, int frame, int palette_slot, int x, int y, int page) {
    std::span<const uint8_t> sets = page_memory(std::as_const(video), kWalkaboutPage);
    // These checks have to precede the arithmetic below, since subspan and the array index do no
    // bounds checking of their own.
    if (sets.empty() || set < 0 || set >= kWalkaboutSets || frame < 0 || frame >= kWalkaboutFrames ||
        palette_slot < 0 || palette_slot >= kPaletteSlots)
        return;
    const int row = set * kWalkaboutSetRows;
    // With 320-byte rows, frame 2 of set 3 starts at 15 x 320 + 400 = byte 5200.
    std::span<const uint8_t> source =
        sets.subspan(static_cast<std::size_t>(row * kPageWidth + frame * kWalkaboutFrameBytes), kWalkaboutFrameBytes);
    std::span<const int32_t> palette(video.palettes.data() + palette_slot * kSlotWords, kSlotWords);
    // The cache is keyed by set and frame but not by palette slot, so one frame drawn in two slots
    // by turns would be expanded at every draw. The callers here pair each set with the slot of
    // the same number.
    WalkaboutPicture& cached = view.pictures[static_cast<std::size_t>(set * kWalkaboutFrames + frame)];
    if (!cached.made || !std::equal(source.begin(), source.end(), cached.source.begin()) ||
        !std::equal(palette.begin(), palette.end(), cached.palette.begin())) {
        WalkaboutSprite sprite{};
        // The x position counts on past the end of a row: frame 7 is asked for at x = 1400, the
        // same byte that the source span above reaches.
        sprite_from_page(video, sprite, 0, frame * kWalkaboutFrameBytes, row, kWalkaboutSize, kWalkaboutSize,
                         kWalkaboutPage);
        expand_sprite(sprite, 0, video.palettes, palette_slot * 16, 1, cached.picture);
        // The bytes and palette words are kept as the key that the next draw compares against.
        std::copy(source.begin(), source.end(), cached.source.begin());
        std::copy(palette.begin(), palette.end(), cached.palette.begin());
        cached.made = true;
    }
    draw_sprite_picture(video, cached.picture, x, y, page);
}

// Runs one pattern for one frame, up to its next wait or the operation limit. While check_tag
// holds for word 1 the pattern is frozen, with offset, step and wait all kept.
void step_pattern(TilePatternState& state, std::span<const int32_t> w, const Tags& tags) {
    if (check_tag(tags, word_at(w, 1), false)) return;
    // A wait of 3 is lowered to 2 and 1 on the next two frames and reaches 0 on the third, where
    // the operations go on in that same frame.
    state.wait = larger(state.wait - 1, 0);
    if (state.wait > 0) return;
    for (int n = 0; n < kOperationsPerFrame && state.wait == 0; ++n) {
        int s = clamp(state.step, 0, kPatternOperations - 1);
        int op = word_at(w, 2 + s);
        int v = word_at(w, 11 + s);
        bool next = true;
        switch (op) {
            // Restarting leaves the step at 0 instead of moving on. A record of zeros repeats this
            // until the frame's limit and so stays at offset 0.
            case 0:
                state.offset = 0;
                state.step = 0;
                next = false;
                break;
            // Operations 1 and 2 move by whole tileset rows of 16 tiles, 3 and 4 by single tiles:
            // operation 2 with operand 1, then operation 3 with operand 2, adds 18.
            case 1: state.offset -= v * 16; break;
            case 2: state.offset += v * 16; break;
            case 3: state.offset += v; break;
            case 4: state.offset -= v; break;
            case 5: state.wait = v; break;
            // Goes on to the next operation only while the tag check holds, otherwise the pattern
            // starts over.
            case 6:
                if (!check_tag(tags, v, false)) {
                    state.offset = 0;
                    state.step = 0;
                    next = false;
                }
                break;
            default: break;
        }
        // Keeps offsets of damaged patterns from running away; a tileset
        // has only 160 tiles to show anyway.
        state.offset = clamp(state.offset, -32768, 32767);
        // After the ninth operation the pattern wraps to the first but keeps its offset, unlike
        // operation 0, so movement adds up from round to round.
        if (next) state.step = s == kPatternOperations - 1 ? 0 : s + 1;
    }
}

// While riding, the party shows only when it is off the vehicle or the
// vehicle keeps the leader or the whole party in sight.
bool party_hidden(const VehicleState& vehicle) {
    return riding(vehicle) && !party_off_vehicle(vehicle) && !vehicle_option(vehicle, kVehicleShowsLeader) &&
           !vehicle_option(vehicle, kVehicleShowsParty);
}

void draw_heroes(const MapGame& game, int page) {
    const MapState& map = game.map;
    const PartyMovement& party = game.movement;
    const Camera& cam = party.camera;
    const int offset = map_word(map, kMapWalkaboutOffset);
    const VehicleState& vehicle = game.vehicle;
    if (party_hidden(vehicle)) return;
    // The leader alone is placed straight from the camera, without the on-screen test or the
    // search for a wrapped copy that the caterpillar below goes through.
    if (!game.gen.option(kOptCaterpillar) || (riding(vehicle) && vehicle_option(vehicle, kVehicleShowsLeader))) {
        const TrailEntry& at = party.trail[0];
        draw_walkabout(game.video, game.map_mode.view, 0, walkabout_frame(at.direction, party.heroes[0].frame), 0,
                       at.x - cam.x, at.y + offset - cam.y - at.height, page);
        return;
    }
    std::array<bool, kVisibleHeroes> drawn{};
    // Each round draws the undrawn hero with the smallest map y, so heroes further down overlap
    // those above. The strict comparison, scanning from the last hero to the first, draws the
    // higher number first on a tie and keeps the leader on top: y values 40, 60, 40, 20 give the
    // order 3, 2, 0, 1.
    for (int n = 0; n < kVisibleHeroes; ++n) {
        int pick = -1;
        for (int k = kVisibleHeroes - 1; k >= 0; --k) {
            if (drawn[static_cast<std::size_t>(k)]) continue;
            // Hero k stands at trail entry k x 5, five entries behind the hero ahead.
            if (pick < 0 || party.trail[static_cast<std::size_t>(k * 5)].y <
                                party.trail[static_cast<std::size_t>(pick * 5)].y)
                pick = k;
        }
        drawn[static_cast<std::size_t>(pick)] = true;
        const TrailEntry& at = party.trail[static_cast<std::size_t>(pick * 5)];
        int sx = 0, sy = 0;
        // The height is left out of the test and subtracted only when drawing, so flying does not
        // change whether a hero counts as on screen.
        if (!walkabout_screen_position(cam, map, at.x, at.y + offset, sx, sy)) continue;
        draw_walkabout(game.video, game.map_mode.view, pick,
                       walkabout_frame(at.direction, party.heroes[static_cast<std::size_t>(pick)].frame), pick, sx,
                       sy - at.height, page);
    }
}

// The shadow under a vehicle in the air, at its place on the ground.
void draw_shadow(const MapGame& game, int sx, int sy, int page) {
    const int colour = interface_colour(game.interface.colours, kUiShadow);
    // Two overlapping rectangles give an oval with cut corners, 10 pixels wide and 5 high, inside
    // the walkabout's 20 x 20 square.
    fill_rect(game.video, sx + 6, sy + 13, 8, 5, colour, page);
    fill_rect(game.video, sx + 5, sy + 14, 10, 3, colour, page);
}

void draw_npcs(const MapGame& game, int page) {
    const MapState& map = game.map;
    const Camera& cam = game.movement.camera;
    const int offset = map_word(map, kMapWalkaboutOffset);
    const VehicleState& vehicle = game.vehicle;
    // No instance has index -1, so without a ridden vehicle every NPC below is drawn at height 0.
    const int ridden = riding(vehicle) ? vehicle_word(vehicle, kVehicleInstance) : -1;
    // NPCs are drawn in instance order and not sorted by y as the heroes are, so a later instance
    // covers an earlier one.
    for (int i = 0; i < kMapNpcs; ++i) {
        const NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
        // Only the 36 definitions have pictures.
        if (npc.id < 1 || npc.id > kNpcDefinitions) continue;
        int sx = 0, sy = 0;
        if (!walkabout_screen_position(cam, map, npc.x, npc.y + offset, sx, sy)) continue;
        // The ridden vehicle flies at the leader's height.
        const int height = i == ridden ? game.movement.trail[0].height : 0;
        // The shadow goes first and at the unraised position, which lets the vehicle cover it when
        // flying low.
        if (height != 0 && !vehicle_option(vehicle, kVehicleNoShadow)) draw_shadow(game, sx, sy, page);
        int d = npc.id - 1;
        draw_walkabout(game.video, game.map_mode.view, kNpcWalkaboutSet + d, walkabout_frame(npc.direction, npc.frame),
                       kNpcPaletteSlot + d, sx, sy - height, page);
    }
}

// The map name is shown while its timer runs within the map's name time.
bool map_name_shown(const MapGame& game) {
    const int timer = game.map_mode.view.name_timer;
    return timer > 0 && timer <= map_word(game.map, kMapNameFrames);
}

// The map screen's blinking mark of the leader's place.
struct MapScreen {
    int mark_x = 0;
    int mark_y = 0;
    int size = 1;
    int blink = 0;
};

// One frame of the map screen; false once a key is pressed.
bool step_map_screen(MapScreen& screen, MapGame& game, Clock& clock) {
    const Input& in = game.input;
    // Blink starts at 0 and is flipped before drawing, so the first frame shows the mark in the
    // selected-item colour.
    screen.blink = 1 - screen.blink;
    advance_play_clock(game.gen, game.interface.play_clock, clock);
    // A control or key counts only with a value above 1; scan codes 1 to 99 are searched until one
    // is found.
    bool key = in.controls[kControlUse] > 1 || in.controls[kControlCancel] > 1;
    for (int scan = 1; scan <= 99 && !key; ++scan) key = key_value(in, scan) > 1;
    return !key;
}

void draw_map_screen_mark(const MapScreen& screen, Video& video, std::span<const int32_t> ui, int page) {
    fill_rect(video, screen.mark_x, screen.mark_y, screen.size, screen.size,
              interface_colour(ui, screen.blink == 1 ? kUiSelectedItem : kUiBackground), page);
}

}  // namespace

void reset_tile_animation(TileAnimationState& animation) { animation = TileAnimationState{}; }

void step_tile_animation(TileAnimationState& animation, std::span<const int32_t> patterns, const Tags& tags) {
    for (int p = 0; p < 2; ++p) {
        // A pattern is used only if all its 20 words are present: a record of 30 words feeds
        // pattern 0, while pattern 1 gets an empty span and reads zeros.
        std::span<const int32_t> w =
            patterns.size() >= static_cast<std::size_t>((p + 1) * kPatternWords)
                ? patterns.subspan(static_cast<std::size_t>(p * kPatternWords), kPatternWords)
                : std::span<const int32_t>{};
        step_pattern(animation[static_cast<std::size_t>(p)], w, tags);
    }
}

void load_party_walkabouts(Video& video, const Party& party, const std::string& prefix,
                           std::span<const int32_t> ui) {
    // k counts occupied slots, closing the gaps: heroes in slots 0 and 2 get sets 0 and 1, and
    // sets 2 and 3 are painted over. The caterpillar uses the same numbering for its trail places.
    int k = 0;
    for (int slot = 0; slot < limits::kActiveSlots; ++slot) {
        if (party.party_heroes[static_cast<std::size_t>(slot)] == 0) continue;
        const StatTable& stats = party.hero_stats[static_cast<std::size_t>(slot)];
        load_palette16(prefix, video.palettes, k, stats[kMaximum][kStatPalettes]);
        load_record_to_page(video, prefix + ".pt4", stats[kMaximum][kStatPictures], kWalkaboutSetBytes,
                            k * kWalkaboutSetRows, kWalkaboutPage);
        ++k;
    }
    for (; k < kVisibleHeroes; ++k)
        fill_rect(video, 0, k * kWalkaboutSetRows, kPageWidth, kWalkaboutSetRows, interface_colour(ui, 0),
                  kWalkaboutPage);
}

void load_npc_walkabouts(Video& video, const Party& party, const MapState& map, const std::string& prefix,
                         std::span<const int32_t> ui) {
    load_party_walkabouts(video, party, prefix, ui);
    for (int i = 0; i < kNpcDefinitions; ++i) {
        // Definition i uses rows from 20 + 5i and palette slot 4 + i, so the last, 35, lands on
        // row 195 and slot 39. draw_npcs relies on the same numbering.
        load_record_to_page(video, prefix + ".pt4", npc_word(map, i, kNpcPicture), kWalkaboutSetBytes,
                            kNpcWalkaboutRow + i * kWalkaboutSetRows, kWalkaboutPage);
        load_palette16(prefix, video.palettes, kNpcPaletteSlot + i, npc_word(map, i, kNpcPalette));
    }
}

void load_map_page(Video& video, const GeneralData& gen, const MapState& map, const std::string& prefix) {
    // Both backdrop words are stored plus 1, with 0 for none. Tileset and backdrop share page 3,
    // and draw_map_scene tests the same two words to decide how to use it, so the page has to be
    // loaded again whenever either word changes.
    if (gen[kGenTextboxBackdrop] != 0)
        load_page(video, prefix + ".mxs", gen[kGenTextboxBackdrop] - 1, kTilesetPage);
    else if (gen[kGenBackdrop] != 0)
        load_page(video, prefix + ".mxs", gen[kGenBackdrop] - 1, kTilesetPage);
    else
        load_page(video, prefix + ".til", map_word(map, kMapTileset), kTilesetPage);
}

bool walkabout_screen_position(const Camera& camera, const MapState& map, int x, int y, int& screen_x,
                               int& screen_y) {
    // The margin of 20 pixels to the left and above keeps a walkabout in view while part of its
    // square still shows. The sums are done in long long so that large coordinates cannot
    // overflow.
    auto on_screen = [&](long long px, long long py) {
        return camera.x - 20LL <= px && px <= camera.x + 340LL && camera.y - 20LL <= py && py <= camera.y + 200LL;
    };
    auto place = [&](long long px, long long py) {
        screen_x = static_cast<int>(px - camera.x);
        screen_y = static_cast<int>(py - camera.y);
        return true;
    };
    if (on_screen(x, y)) return place(x, y);
    if (edge_mode(map) != kEdgeWrap) return false;
    const long long w = static_cast<long long>(map_width(map)) * kTileSize;
    const long long h = static_cast<long long>(map_height(map)) * kTileSize;
    // On a map 600 pixels wide with the camera at x = 500, a walkabout at x = 10 fails the first
    // test, but its copy at 610 passes and appears at screen x = 110. The first match wins, so a
    // walkabout is drawn once even if several copies would fit.
    const long long copies[8][2] = {{-w, 0}, {w, 0}, {0, -h}, {0, h}, {-w, -h}, {w, -h}, {-w, h}, {w, h}};
    for (const auto& c : copies)
        if (on_screen(x + c[0], y + c[1])) return place(x + c[0], y + c[1]);
    return false;
}

void draw_map_scene(const MapGame& game, int page) {
    Video& video = game.video;
    const MapState& map = game.map;
    const GeneralData& gen = game.gen;
    const MapView& view = game.map_mode.view;
    const Camera& cam = game.movement.camera;

    if (gen[kGenTextboxBackdrop] == 0 && gen[kGenBackdrop] == 0) {
        // Word 0 of each pattern is the first tile of its range, and the running offset shifts it
        // without changing the map's own data.
        set_anim_offsets(video, map.tile_animation[0] + view.animation[0].offset,
                         map.tile_animation[kPatternWords] + view.animation[1].offset);
        // With the overlay suspended the map is drawn in one pass with mode 0. Otherwise mode 1
        // goes under the walkabouts and mode 2 over them.
        const bool overhead_layer = !gen.suspended(kSuspendOverlay);
        draw_map(video, cam.x, cam.y, overhead_layer ? 1 : 0, page);
        if (map_word(map, kMapLayering) == 1) {
            draw_heroes(game, page);
            draw_npcs(game, page);
        } else {
            draw_npcs(game, page);
            draw_heroes(game, page);
        }
        if (overhead_layer) draw_map(video, cam.x, cam.y, 2, page);
    } else {
        copy_page(video, kTilesetPage, page);
    }
}

void draw_map_overlays(const MapGame& game, int page) {
    Video& video = game.video;
    const MapState& map = game.map;
    const MapView& view = game.map_mode.view;
    std::span<const int32_t> ui = game.interface.colours;

    if (map_name_shown(game))
        print_outlined(video, ui, map.name, centre_text_x(map.name, 160), kMapNameY, interface_colour(ui, kUiText),
                       page);
    print_outlined(video, ui, view.displayed_value, 0, 190, interface_colour(ui, kUiText), page);

    if (game.tags.display.on) draw_tag_display_lines(video, ui, game.tags, game.files.prefix, page);

    // The flash comes last because it overwrites every byte of the page, text included.
    if (view.harm_flash) {
        std::span<uint8_t> bytes = page_memory(video, page);
        std::fill(bytes.begin(), bytes.end(), *view.harm_flash);
    }
}

void bind_map_layers(MapGame& game) { set_map_data(game.video, game.map.tiles, game.map.pass, 0, 0); }

void advance_map_view(MapGame& game) {
    MapView& view = game.map_mode.view;
    // Clearing the flash here, after drawing, limits it to a single frame.
    view.harm_flash.reset();
    if (game.gen[kGenTextboxBackdrop] == 0 && game.gen[kGenBackdrop] == 0)
        step_tile_animation(view.animation, game.map.tile_animation, game.tags);
    // A timer of 3 shows the name at 3, 2 and 1. One that exceeds the map's name time is dropped
    // to 0 and not counted down into range.
    if (map_name_shown(game))
        --view.name_timer;
    else
        view.name_timer = 0;
}

// Later tests override earlier ones, and both sides must fit: 60 x 45 tiles passes up to 4 but
// fails the height limit for 5, giving 240 x 180 pixels. A scale above 1 therefore keeps the
// picture within 320 x 200.
int map_screen_scale(int width, int height) {
    int z = 1;
    if (width < 160 && height < 100) z = 2;
    if (width < 106 && height < 66) z = 3;
    if (width < 80 && height < 50) z = 4;
    if (width < 64 && height < 40) z = 5;
    return z;
}

void show_map_screen(MapGame& game, Clock& clock, int leader_x, int leader_y, std::span<const int32_t> tile_animation) {
    Video& video = game.video;
    Input& in = game.input;
    MapState& map = game.map;
    std::span<const int32_t> ui = game.interface.colours;
    const int front = video.visible_page;
    const int back = game.video.drawing_page;
    const int width = map_width(map);
    const int height = map_height(map);

    draw_fuzzy_box(video, ui, 160, 100, 304, 184, 1, front);
    draw_box(video, ui, 159, 99, width + 3, height + 3, 15, front);
    bind_map_layers(game);

    const int z = map_screen_scale(width, height);
    // Each tile is cut into z x z squares of s pixels. At z = 3 a 20-pixel tile gives s = 6, and
    // its last two rows and columns are not sampled.
    const int s = kTileSize / z;
    const int left = 160 - (width / 2) * z;
    const int top = 100 - (height / 2) * z;
    std::span<uint8_t> out = page_memory(video, front);
    Rng& rng = game.rng;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int t = read_map_tile(video, x, y);
            // The range from 208 has to be tested first, as those tiles are above 160 too. With a
            // start tile of 48 in word 20, tile 210 becomes 50, at column 2, row 3 of the tileset.
            // The running animation offset is not applied.
            if (t >= 208)
                t = word_at(tile_animation, 20) + (t - 208);
            else if (t >= 160)
                t = word_at(tile_animation, 0) + (t - 160);
            const int c = t % 16, r = t / 16;
            for (int j = 0; j < z; ++j)
                for (int k = 0; k < z; ++k) {
                    // One random pixel stands for each square. The draws are separate statements
                    // because C++ leaves the order of evaluation of call arguments open, which
                    // would make the result depend on the compiler. They also advance the game's
                    // own generator.
                    double v = random_unit(rng);
                    double u = random_unit(rng);
                    int colour = read_pixel(video, c * 20 + j * s + static_cast<int>(u * s),
                                            r * 20 + k * s + static_cast<int>(v * s), kTilesetPage);
                    // A map too large for the page is cut at the edges: 400 tiles across start at
                    // left = -40, so the first 40 columns are dropped.
                    int px = left + x * z + j, py = top + y * z + k;
                    if (!out.empty() && px >= 0 && px < kPageWidth && py >= 0 && py < kPageHeight)
                        out[static_cast<std::size_t>(py * kPageWidth + px)] = static_cast<uint8_t>(colour);
                }
        }
    copy_page(video, front, back);
    update_keys(in);

    // A leader at x = 210 with z = 4 is marked 42 pixels from the left edge. In the default
    // rounding mode nearbyint takes halves to the even number, so 4.5 becomes 4.
    MapScreen screen{left + static_cast<int>(std::nearbyint(leader_x / 20.0 * z)),
                     top + static_cast<int>(std::nearbyint(leader_y / 20.0 * z)), z};
    FrameTimer& timer = game.map_mode.timer;
    // The mark is drawn on the back page, which already holds the finished picture, and the whole
    // page is copied forward. Both blink phases fill the same square, so nothing has to be
    // restored between them.
    for (;;) {
        begin_frame(game, clock, timer, game.flow.frame_delay);
        if (!step_map_screen(screen, game, clock)) break;
        draw_map_screen_mark(screen, video, ui, back);
        copy_page(video, back, front);
        show_page(video, front);
        frame_wait(timer, clock);
    }
    update_keys(in);
    // Clearing the controls last keeps the press that closed the screen from still standing in
    // them when the caller goes on.
    for (int i = 0; i < 8; ++i) in.controls[static_cast<std::size_t>(i)] = 0;
}

}  // namespace vn
