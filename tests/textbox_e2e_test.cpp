// Textboxes played by the built player on gamekit games with scripted
// input: NPCs around the leader open their boxes, and every shot is
// compared with the screen the box's geometry gives (the map and the marked
// walkabouts beneath, the box, its lines and its choice box drawn with the
// drawing primitives where that geometry puts them).
//
// The games skip the title screen and the load menu, so map mode's first
// frame takes snapshot 0 and frame k snapshot k; dismissing a box that
// closes takes one snapshot more (the key press is forgotten), so after it
// frame k takes snapshot k + 1. A shot at snapshot s shows what the frame
// with the snapshot before it drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "gamekit/party.hpp"
#include "gamekit/script.hpp"
#include "gamekit/textbox.hpp"
#include "map/map_data.hpp"
#include "map_picture.hpp"
#include "platform/graphics.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "player_run.hpp"
#include "test_util.hpp"
#include "world/interface.hpp"

namespace {

namespace fs = std::filesystem;
using gamekit::Textbox;
using vntest::ExpectedScreen;

struct Player : vntest::ScriptedGame {
    Player() : ScriptedGame("textbox-e2e") {}
};

int tile(int x, int y) { return (x * 3 + y * 5) % 80; }

// A 16 x 10 map (the camera stays at 0, 0) with NPC definitions 0-3 at the
// leader's four sides: below, left, right, above. Definition d shows
// textbox d + 1 with sprite set 5 + d in palette 10 + d, facing down.
gamekit::MapDefinition four_sides() {
    gamekit::MapDefinition m;
    m.tiles = gamekit::Grid(16, 10);
    m.pass = gamekit::Grid(16, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) m.tiles.at(x, y) = tile(x, y);
    for (int d = 0; d < 4; ++d) {
        gamekit::NpcDefinition def;
        def.picture = 5 + d;
        def.palette = 10 + d;
        def.textbox = d + 1;
        m.definitions.push_back(def);
    }
    m.npcs = {{5, 6, 0, 2, 0}, {4, 5, 1, 2, 0}, {6, 5, 2, 2, 0}, {5, 4, 3, 2, 0}};
    return m;
}

// The leader starts on tile (5, 5), at screen (100, 100), facing down. Box
// n is boxes[n - 1].
gamekit::Kit kit_with(const std::vector<Textbox>& boxes, const gamekit::MapDefinition& map = four_sides()) {
    gamekit::Kit kit = gamekit::map_mode_kit(5, 5);
    gamekit::add_maps(kit, {map});
    std::vector<Textbox> records(1);
    records.insert(records.end(), boxes.begin(), boxes.end());
    kit.add_game(".say", gamekit::textbox_lump(records));
    kit.gen(39) = static_cast<int>(boxes.size());
    gamekit::Hero hero, bree;
    hero.name = "Hero";
    bree.name = "Bree";
    hero.stat(0, 30, 300);
    bree.stat(0, 30, 300);
    kit.add_game(".dt0", gamekit::hero_lump({hero, bree}));
    return kit;
}

// The map with the NPCs facing as given (below, left, right, above) and
// the leader facing `leader`.
ExpectedScreen scene(std::array<int, 4> npc_directions, int leader) {
    ExpectedScreen e;
    e.map(four_sides(), 0, 0, 1, -1);
    const int at[4][2] = {{100, 120}, {80, 100}, {120, 100}, {100, 80}};
    for (int d = 0; d < 4; ++d)
        e.walkabout(at[d][0], at[d][1], 5 + d, npc_directions[static_cast<std::size_t>(d)] * 2, 10 + d);
    e.walkabout(100, 100, 0, leader * 2, 0);
    return e;
}

// A line as the player keeps it: its text after the codes, then the zeros
// that followed the text in the record.
std::string line_shown(const std::string& written, const std::string& shown) {
    return shown + std::string(38 - written.size(), '\0');
}

// The box over the scene where its geometry puts it: a frame of style
// `style` + 1, 312 x (88 - 4 shrink), centred on (160, 4 position - 2
// shrink + 48); line i at (7, 10 i + 4 position + 8); the choice box 24
// high centred on (160, c + 12), c = 4 position - 4 shrink + 100 or 20 when
// that is past 160, 8 x the longer choice + 10 wide, the choices centred in
// it at y = 10 i + c + 2.
ExpectedScreen with_box(const ExpectedScreen& under, const Textbox& box, const std::vector<std::string>& lines,
                        int choice = 0) {
    vn::Video video;
    vn::set_font(video, vn::builtin_font());
    std::copy(under.page.begin(), under.page.end(), vn::page_memory(video, 0).begin());
    const auto& ui = vn::kDefaultInterfaceColours;
    const int pos = box.position, shrink = box.shrink, style = box.style + 1;
    if (!box.no_frame) {
        if (box.opaque)
            vn::draw_box(video, ui, 160, 4 * pos - 2 * shrink + 48, 312, 88 - 4 * shrink, style, 0);
        else
            vn::draw_fuzzy_box(video, ui, 160, 4 * pos - 2 * shrink + 48, 312, 88 - 4 * shrink, style, 0);
    }
    const int colour = box.text_colour > 0 ? box.text_colour : ui[13];
    for (std::size_t i = 0; i < lines.size(); ++i)
        vn::print_outlined(video, ui, lines[i], 7, 10 * static_cast<int>(i) + 4 * pos + 8, colour, 0);
    if (box.show_choices) {
        int c = 4 * pos - 4 * shrink + 100;
        if (c > 160) c = 20;
        const int longest = static_cast<int>(std::max(box.choices[0].size(), box.choices[1].size()));
        vn::draw_box(video, ui, 160, c + 12, 8 * longest + 10, 24, style, 0);
        for (int i = 0; i < 2; ++i) {
            const std::string& text = box.choices[static_cast<std::size_t>(i)];
            vn::print_outlined(video, ui, text, vn::centre_text_x(text, 160), 10 * i + c + 2, ui[i == choice ? 3 : 1], 0);
        }
    }
    ExpectedScreen e;
    std::copy(vn::page_memory(video, 0).begin(), vn::page_memory(video, 0).end(), e.page.begin());
    return e;
}

std::vector<std::string> first_lines(const Textbox& box, int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(line_shown(box.lines[static_cast<std::size_t>(i)], box.lines[static_cast<std::size_t>(i)]));
    return lines;
}

TEST(TextboxScreen, RevealedALineAFrameInEachLookAndWithItsChoices) {
    Textbox revealed;  // translucent, at the top
    for (int i = 0; i < 8; ++i) revealed.lines[static_cast<std::size_t>(i)] = "Line " + std::to_string(i + 1) + " of the first box";
    Textbox opaque;
    opaque.lines = {"Opaque, lower and smaller,", "in colour 200 and style 5."};
    opaque.opaque = true;
    opaque.position = 5;
    opaque.shrink = 3;
    opaque.text_colour = 200;
    opaque.style = 4;
    Textbox frameless;
    frameless.lines = {"No frame at all", "", "over the map."};
    frameless.no_frame = true;
    frameless.position = 10;
    Textbox asking;
    asking.lines = {"Shall we go on?"};
    asking.position = 2;
    asking.shrink = 1;
    asking.show_choices = true;
    asking.choices = {"Yes", "Not now"};
    Player p;
    std::string script = "2 tap enter\n";
    for (int k = 0; k < 9; ++k) script += std::to_string(3 + k) + " shot reveal" + std::to_string(k) + ".bmp\n";
    script +=
        "12 tap enter\n"                                // dismissed: one snapshot more
        "15 tap left\n17 tap enter\n26 shot opaque.bmp\n27 tap enter\n"  // and one more
        "30 tap right\n32 tap enter\n42 shot frameless.bmp\n43 tap enter\n"
        "46 tap up\n48 tap enter\n58 shot choice0.bmp\n"
        "59 tap down\n62 shot choice1.bmp\n63 tap up\n66 shot choice0_again.bmp\n";
    p.play(kit_with({revealed, opaque, frameless, asking}), script);

    // The NPC below has turned up to the leader.
    const ExpectedScreen talking = scene({0, 2, 2, 2}, 2);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE("reveal frame " + std::to_string(k));
        ExpectedScreen e = with_box(talking, revealed, first_lines(revealed, std::min(k + 1, 8)));
        vntest::expect_shot(p.shot("reveal" + std::to_string(k) + ".bmp"), e);
    }
    // Position 0 and shrink 0: the box's top at y 4 (style 1's border).
    const gamekit::Pixels first = vntest::shot_page(p.shot("reveal0.bmp"));
    for (int x : {4, 160, 315}) EXPECT_EQ(vntest::page_pixel(first, x, 4), vn::kDefaultInterfaceColours[19]) << x;
    EXPECT_NE(vntest::page_pixel(first, 160, 3), vn::kDefaultInterfaceColours[19]);

    vntest::expect_shot(p.shot("opaque.bmp"), with_box(scene({0, 1, 2, 2}, 3), opaque, first_lines(opaque, 8)));
    vntest::expect_shot(p.shot("frameless.bmp"),
                        with_box(scene({0, 1, 3, 2}, 1), frameless, first_lines(frameless, 8)));
    const ExpectedScreen facing_up = scene({0, 1, 3, 2}, 0);
    vntest::expect_shot(p.shot("choice0.bmp"), with_box(facing_up, asking, first_lines(asking, 8), 0));
    vntest::expect_shot(p.shot("choice1.bmp"), with_box(facing_up, asking, first_lines(asking, 8), 1));
    vntest::expect_shot(p.shot("choice0_again.bmp"), with_box(facing_up, asking, first_lines(asking, 8), 0));
}

TEST(TextboxScreen, ChoiceBoxMovedUpAndTheCodesOfALine) {
    Textbox low;  // its choice box would be centred below y 172: it moves to y 20
    low.lines = {"Low down"};
    low.position = 16;
    low.show_choices = true;
    low.choices = {"Left", "Right"};
    Textbox joining;  // Bree joins in slot 1, the hero goes to the reserve
    joining.lines = {"Bree joins."};
    joining.hero_tag = -1;
    joining.hero = 2;
    joining.hero_move = -1;
    joining.after_tag = -1;
    joining.after = 3;
    Textbox codes;
    codes.lines = {"${V5}|${v5}|${V007}", "${V-5}|${X1}", "[${P0}][${P1}]", "${C0}/${H0}"};
    Player p;
    p.play(kit_with({low, joining, codes}),
           "2 tap enter\n11 shot moved.bmp\n12 tap enter\n"
           "15 tap left\n17 tap enter\n26 tap enter\n"  // the codes box follows at once
           "36 shot codes.bmp\n");

    vntest::expect_shot(p.shot("moved.bmp"), with_box(scene({0, 2, 2, 2}, 2), low, first_lines(low, 8)));

    // Globals are 0 in a new game; party slot 0 is empty, Bree is in slot 1
    // and the first of the active party, the hero (definition 0) in the
    // reserve.
    const std::vector<std::string> shown = {
        line_shown(codes.lines[0], "0|0|0"),
        line_shown(codes.lines[1], "${V-5}|${X1}"),
        line_shown(codes.lines[2], "[][Bree]"),
        line_shown(codes.lines[3], "Bree/Hero"),
        std::string(38, '\0'), std::string(38, '\0'), std::string(38, '\0'), std::string(38, '\0'),
    };
    vntest::expect_shot(p.shot("codes.bmp"), with_box(scene({0, 1, 2, 2}, 3), codes, shown));
}

TEST(TextboxScreen, ABoxStartsItsScriptsInsteadOfShowingAndAfterItCloses) {
    // Opaque and shrunk so that the boxes end above the NPCs: the shots
    // are compared above row 80, where only the map lies beneath.
    Textbox instead;  // the NPC below: script 7 runs and no box shows
    instead.redirect_tag = -1;
    instead.redirect = -7;
    Textbox first;  // the NPC on the left: what script 7 did, then script 8
    first.lines = {"${V5}"};
    first.opaque = true;
    first.shrink = 3;
    first.after_tag = -1;
    first.after = -8;
    Textbox second = first;  // the NPC on the right: what both did
    second.lines = {"${V5}/${V6}"};
    second.after = 0;
    second.after_tag = 0;
    gamekit::Kit kit = kit_with({instead, first, second});
    gamekit::add_scripts(kit, "(script 7 (set (global 5) 42)) (script 8 (set (global 6) 7))");
    Player p;
    p.play(kit,
           "2 tap enter\n5 shot none.bmp\n"
           "6 tap left\n8 tap enter\n18 shot first.bmp\n19 tap enter\n"
           "22 tap right\n24 tap enter\n34 shot second.bmp\n");

    ExpectedScreen map;
    map.map(four_sides(), 0, 0, 1, -1);
    vntest::expect_shot(p.shot("none.bmp"), map, 0, 79);
    vntest::expect_shot(p.shot("first.bmp"), with_box(map, first, {line_shown(first.lines[0], "42")}), 0, 79);
    vntest::expect_shot(p.shot("second.bmp"), with_box(map, second, {line_shown(second.lines[0], "42/7")}), 0, 79);
}

TEST(TextboxScreen, NpcAndEachStepScriptsGetTheirArguments) {
    // The map entry's arrival gives the each-step script the leader's tile
    // and direction; the NPC on the left gives its script argument and its
    // reference (instance 1). Its box is loaded as it is used, before the
    // script runs, so the second use shows what the first one's script did.
    gamekit::MapDefinition m = four_sides();
    m.general[vn::kMapEachStepScript] = 10;
    m.definitions[1].script = 9;
    m.definitions[1].script_argument = 33;
    Textbox steps;
    steps.lines = {"${V3},${V4},${V5}"};
    steps.opaque = true;
    steps.shrink = 3;
    Textbox npc = steps;
    npc.lines = {"${V1},${V2}"};
    gamekit::Kit kit = kit_with({steps, npc}, m);
    gamekit::add_scripts(kit,
                         "(script 9 :locals 2 :args 2 (do (set (global 1) (local 0)) (set (global 2) (local 1))))"
                         "(script 10 :locals 3 :args 3 (do (set (global 3) (local 0)) (set (global 4) (local 1))"
                         " (set (global 5) (local 2))))");
    Player p;
    p.play(kit,
           "2 tap enter\n12 shot steps.bmp\n13 tap enter\n"
           "16 tap left\n18 tap enter\n28 tap enter\n31 tap enter\n41 shot npc.bmp\n");

    ExpectedScreen map;
    map.map(m, 0, 0, 1, -1);
    vntest::expect_shot(p.shot("steps.bmp"), with_box(map, steps, {line_shown(steps.lines[0], "5,5,2")}), 0, 79);
    vntest::expect_shot(p.shot("npc.bmp"), with_box(map, npc, {line_shown(npc.lines[0], "33,-2")}), 0, 79);
}

}  // namespace
