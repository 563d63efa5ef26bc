// Textboxes loaded, drawn and dismissed from a ".say" lump of arbitrary
// bytes. The input: the box number to open (a signed 16-bit word), general
// data word 39 (the last box), a byte whose bit 0 picks the choice and bit
// 1 says whether the party stays at an inn, then the lump. Each box is
// revealed and drawn over eight frames, its choice made and the box
// dismissed, and a box that follows is taken in turn, a few of them at
// most.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "game/game.hpp"
#include "map_pack.hpp"
#include "platform/backend/input_backend.hpp"
#include "platform/backend/video_backend.hpp"
#include "platform/clock.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"
#include "script/textbox.hpp"
#include "script/textbox_draw.hpp"

namespace {

constexpr std::size_t kHeader = 5;
constexpr int kMostBoxes = 6;

// No key is ever down.
class NoKeys final : public vn::InputBackend {
public:
    void pump() override {}
    void sample_keys(std::array<bool, vn::kScanCodes>& down) override { down.fill(false); }
    int sample_mouse_buttons() override { return 0; }
    bool take_close() override { return false; }
    vn::PointerSample pointer() override { return {}; }
    void warp_pointer(int, int) override {}
    void show_pointer(bool) override {}
    bool joystick(int, vn::JoystickSample&) override { return false; }
};

int word(const uint8_t* data, std::size_t at) { return static_cast<int16_t>(data[at] | data[at + 1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    const std::string& ws = mappack::fuzz_workspace("fuzz-textbox");
    const std::string say = ws + "/game.say";
    if (std::FILE* f = std::fopen(say.c_str(), "wb")) {
        if (size > kHeader) std::fwrite(data + kHeader, 1, size - kHeader, f);
        std::fclose(f);
    }

    mappack::PackGame owned = mappack::map_pack_game(ws);
    vn::Game& game = *owned.game;
    game.video.backend = std::make_unique<vn::HeadlessVideo>();
    vn::open_video(game.video);
    vn::set_font(game.video, game.font);
    game.input.backend = std::make_unique<NoKeys>();
    game.input.poll_at_snapshot = true;
    vn::VirtualClock clock;
    game.gen[vn::kGenMaxTextbox] = word(data, 2);
    for (int slot : {0, 2, 40}) {
        auto s = static_cast<size_t>(slot);
        game.party.party_heroes[s] = slot + 1;
        game.party.hero_names[s] = "Hero" + std::to_string(slot);
        game.party.hero_stats[s][vn::kMaximum][vn::kStatHp] = 50;
    }
    game.tags.globals[5] = -2147483647 - 1;

    const bool stays = (data[4] >> 1) & 1;
    vn::TextboxHooks hooks;
    hooks.start_script = [](int, std::string_view) {};
    hooks.battle = [](int) {};
    hooks.shop = [](int) {};
    hooks.inn = [stays](int) { return stays; };
    hooks.use_door = [](int) {};

    vn::load_textbox(game, word(data, 0), hooks);
    for (int n = 0; n < kMostBoxes && vn::textbox_open(game.textbox); ++n) {
        for (int frame = 0; frame < vn::kBoxRevealFrames; ++frame) {
            vn::draw_textbox(game.textbox, game.video, game.interface.colours, game.video.drawing_page);
            vn::advance_textbox_reveal(game.textbox);
        }
        game.input.controls[vn::kControlDown] = (data[4] & 1) ? 2 : 0;
        vn::choose(game.textbox, game.input);
        vn::dismiss_textbox(game, clock, hooks);
    }
    std::remove(say.c_str());
    return 0;
}
