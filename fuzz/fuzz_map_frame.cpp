// Map mode drawn from arbitrary map lumps: the input is a map pack as the
// map target reads it (map_pack.hpp), for map 5 with the vehicles and
// formation sets. The map is prepared as a new game enters it, NPC 0 is
// boarded as a vehicle, and map-mode frames are drawn and shown with the
// use key held (doors, vehicle steps, encounters fought through a battle
// hook), then the map screen is opened. Words 17-19 of the map record,
// which map mode does not use, choose the suspend bits, the options, a
// backdrop and the vehicle record.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "game/map_loop.hpp"
#include "game/game.hpp"
#include "game/game_hooks.hpp"
#include "map_pack.hpp"
#include "map/map_draw.hpp"
#include "map/map_entry.hpp"
#include "map/map_mode.hpp"
#include "map/vehicles.hpp"
#include "platform/backend/input_backend.hpp"
#include "platform/backend/video_backend.hpp"
#include "platform/clock.hpp"
#include "platform/error_screen.hpp"

namespace {

// The space bar held down: a press, then auto-repeats.
class HeldSpace final : public vn::InputBackend {
public:
    void pump() override {}
    void sample_keys(std::array<bool, vn::kScanCodes>& down) override {
        down.fill(false);
        down[vn::kScanSpace] = true;
    }
    int sample_mouse_buttons() override { return 0; }
    bool take_close() override { return false; }
    vn::PointerSample pointer() override { return {}; }
    void warp_pointer(int, int) override {}
    void show_pointer(bool) override {}
    bool joystick(int, vn::JoystickSample&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& ws = mappack::fuzz_workspace("fuzz-map-frame");
    mappack::write_map_pack(ws, data, size);

    mappack::PackGame owned = mappack::map_pack_game(ws);
    vn::Game& game = *owned.game;
    game.video.backend = std::make_unique<vn::HeadlessVideo>();
    vn::open_video(game.video);
    game.input.backend = std::make_unique<HeldSpace>();
    game.input.poll_at_snapshot = true;
    vn::VirtualClock clock;
    for (int slot = 0; slot < 4; ++slot) {
        auto s = static_cast<size_t>(slot);
        game.party.party_heroes[s] = slot + 1;
        game.party.hero_stats[s][vn::kCurrent][vn::kStatHp] = 50;
        game.party.hero_stats[s][vn::kMaximum][vn::kStatHp] = 50;
    }

    game.map_mode.entry.current_map = 5;
    vn::prepare_map(game);
    vn::MapState& m = game.map;
    game.gen[vn::kGenSuspend] = m.general[17];
    game.gen[vn::kGenOptions] = m.general[18];
    game.gen[vn::kGenBackdrop] = m.general[19] & 1;
    vn::PartyMovement& party = game.movement;
    party.trail[0] = {m.npcs.instances[0].x, m.npcs.instances[0].y + 20, m.general[19] >> 1, 0};
    vn::gather_trail(party);
    party.forced_arrival = true;
    vn::step_party(game, clock);
    vn::connect_map_hooks(game, clock);
    game.hooks.run_battle = [](int formation) { return formation & 1; };
    game.encounters.step_counter = 0;
    vn::board_vehicle(game, (m.general[19] >> 3) & 7, 0);
    for (int frame = 0; frame < 12 && vn::map_mode_frame(game, clock); ++frame) {
    }
    vn::show_map_screen(game, clock, party.trail[0].x, party.trail[0].y, m.tile_animation);
    return 0;
}
