// Textboxes inside the test process: the ".say" record as its table lays
// it out, the codes of a line, loading with its redirects, the effects of
// dismissing in their order, and boxes in map mode (opened by NPCs, holding
// the party, dismissed only once fully shown, with no allocation per frame).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "alloc_count.hpp"
#include "game/game.hpp"
#include "game/game_data.hpp"
#include "game/game_run.hpp"
#include "game/map_loop.hpp"
#include "game_fixture.hpp"
#include "gamekit/graphics.hpp"
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "gamekit/party.hpp"
#include "gamekit/textbox.hpp"
#include "input_fakes.hpp"
#include "map/map_draw.hpp"
#include "platform/records.hpp"
#include "platform/video.hpp"
#include "script/textbox.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Textbox;
using vntest::FakeInput;

namespace {

// A line as the record holds it: the text, then zeros up to 38 characters.
std::string stored(const std::string& text) { return text + std::string(38 - text.size(), '\0'); }

// The grid is 16 by 10 tiles, large enough for the leader at (5, 5) and NPCs down to row 9. The
// song is stored one above its number, so 3 makes song 2 the music the tests expect back after a
// box.
gamekit::MapDefinition plain_map() {
    gamekit::MapDefinition m;
    m.tiles = gamekit::Grid(16, 10, 20);
    m.general[1] = 3;  // the map plays song 2
    return m;
}

// The marked map-mode game with three heroes, three items (item 1 has tag
// 30 while the party has it) and the boxes 0, 1, ... of `boxes`; the
// leader starts at tile (5, 5).
gamekit::Kit box_kit(const std::vector<Textbox>& boxes, const gamekit::MapDefinition& m = plain_map()) {
    // Everything is built in memory here; BoxWorld writes it to disk and loads it, so each test
    // also goes through the real lump formats.
    gamekit::Kit kit = gamekit::map_mode_kit(5, 5);
    gamekit::add_maps(kit, {m});
    std::vector<gamekit::Hero> heroes(3);
    const char* names[3] = {"Hero", "Bree", "Corin"};
    for (std::size_t h = 0; h < heroes.size(); ++h) {
        heroes[h].name = names[h];
        heroes[h].stat(0, 30, 300);
    }
    kit.add_game(".dt0", gamekit::hero_lump(heroes));
    std::vector<gamekit::Item> items(3);
    items[1].name = "Key";
    items[1].tags = {30, 0, 0, 0};
    kit.add_game(".itm", gamekit::item_lump(items));
    kit.add_game(".say", gamekit::textbox_lump(boxes));
    // Word 39 holds the highest box number, not the count. With three boxes it is 2, and loading
    // box 3 gives the "Invalid textbox" text. It has to follow the size of `boxes`, or valid boxes
    // would be refused.
    kit.gen(39) = static_cast<int>(boxes.size()) - 1;
    return kit;
}

// The game in a directory of its own, started on its map, with hooks that
// record what they are handed.
struct BoxWorld {
    vntest::TempDir dir{"textbox"};
    vntest::OwnGame own;
    // Refers into `own`, so `own` must be declared first. Members are destroyed in reverse order,
    // which also ends the game before its directory object goes.
    Game& game = own.game;
    // Points at the fake that use_fake_input hands back. Nothing here deletes it.
    FakeInput* keys = nullptr;
    VirtualClock clock;
    // What the hooks were called with, in order. Only load and dismiss pass the hooks on;
    // map_mode_frame is not given them, so boxes handled by frame() leave nothing here.
    std::vector<std::string> calls;
    bool inn_stays = false;
    TextboxHooks hooks;

    // The order matters: the files must be on disk before load_game_data reads them, and the map
    // number must be set before start_new_game enters it. The hooks capture `this`, so a BoxWorld
    // must stay where it was built; a copy's hooks would still record into the first one.
    explicit BoxWorld(const gamekit::Kit& kit) {
        kit.write_directory(dir.path());
        game.files = GameFiles{dir.file("quest.rpg"), dir.path(), "quest", dir.file("quest")};
        game.video.backend = std::make_unique<HeadlessVideo>();
        open_video(game.video);
        keys = &vntest::use_fake_input(game.input);
        game.input.poll_at_snapshot = true;
        start_input(game.input, game.video);
        load_game_data(game);
        new_game_setup(game);
        game.map_mode.entry.current_map = 0;
        start_new_game(game, clock);
        // The trigger arrives as a view, so its characters are copied into the recorded string.
        hooks.start_script = [this](int script, std::string_view trigger) {
            calls.push_back("script " + std::to_string(script) + " " + std::string(trigger));
        };
        hooks.battle = [this](int formation) { calls.push_back("battle " + std::to_string(formation)); };
        hooks.shop = [this](int shop) { calls.push_back("shop " + std::to_string(shop)); };
        // Reads inn_stays at the time of the call, so a test can change the answer between two
        // boxes of one world.
        hooks.inn = [this](int price) {
            calls.push_back("inn " + std::to_string(price));
            return inn_stays;
        };
        hooks.use_door = [this](int door) { calls.push_back("door " + std::to_string(door)); };
    }
    ~BoxWorld() { stop_input(game.input); }

    bool load(int n) { return load_textbox(game, n, hooks); }
    void dismiss() { dismiss_textbox(game, clock, hooks); }
    bool frame() { return map_mode_frame(game, clock); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A key pressed for one frame and released in the next.
    void tap(int scan) {
        // Takes two frames in all, and both count towards the reveal of an open box. The release
        // needs a frame of its own so that the next tap is seen as a new press.
        keys->press(scan);
        frame();
        keys->release(scan);
        frame();
    }
    const TextboxState& box() const { return game.textbox; }
    Party& party() { return game.party; }
    bool tag(int t) const { return read_tag(game.tags, t) == 1; }
    void put_hero(int hero, int slot) { add_hero(game.party, game.files.prefix, hero, slot); }
};

}  // namespace

TEST(TextboxRecord, FieldsLieWhereTheTableSaysSo) {
    Textbox box;
    box.lines[0] = "first";
    box.lines[1] = "second";
    box.lines[7] = "last";
    // The words have different high and low bytes, so swapped bytes would show as a wrong value.
    box.redirect_tag = 0x0102;  // condition word 0
    box.redirect = 0x0304;      // word 1
    box.hero_lock = -2;         // word 20
    box.show_choices = true;
    box.opaque = true;
    box.choices = {"Yes", "No way"};
    box.choice_tags = {0x0506, -7};
    box.position = 0x0708;  // appearance word 0
    box.unused_look = 0x090A;  // word 6
    const gamekit::Bytes b = box.bytes();
    ASSERT_EQ(b.size(), 400u);
    // Puts two bytes together, low byte first. The cast to 16 bits brings the sign back: the bytes
    // 0xFE and 0xFF give -2, not 65534.
    auto word = [&](int at) { return static_cast<int16_t>(b[static_cast<std::size_t>(at)] | b[static_cast<std::size_t>(at) + 1] << 8); };
    // Six characters are compared, one more than the text has, to check that a zero follows it.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), std::string("first\0", 6));
    EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 44), "second");
    EXPECT_EQ(std::string(b.begin() + 266, b.begin() + 270), "last");
    // The eight lines end at byte 304, and the condition words start one byte later, at 305. Word
    // n lies at 305 + 2n, which puts word 20 at 345.
    EXPECT_EQ(word(305), 0x0102);
    EXPECT_EQ(word(307), 0x0304);
    EXPECT_EQ(word(345), -2);
    // Bit 0 is show_choices and bit 2 is opaque, so the byte is 5.
    EXPECT_EQ(b[348], 1 | 4);
    // Choice 0's text starts in the high byte of the flags word.
    EXPECT_EQ(std::string(b.begin() + 349, b.begin() + 352), "Yes");
    // A choice has 15 bytes of text and then its tag word: 349 + 15 = 364. Choice 1 follows in the
    // same way, with text at 367 and its tag at 382.
    EXPECT_EQ(word(364), 0x0506);
    EXPECT_EQ(std::string(b.begin() + 367, b.begin() + 373), "No way");
    EXPECT_EQ(word(382), -7);
    EXPECT_EQ(word(386), 0x0708);
    // The appearance words start at 386, so word 6 lies at 386 + 12 = 398.
    EXPECT_EQ(word(398), 0x090A);
}

TEST(TextboxRecord, ReadBackFieldByField) {
    Textbox box;
    box.lines = {"a", "b", "c", "d", "e", "f", "g", "h"};
    box.show_choices = true;
    box.restore_music = true;
    box.choices = {"Yes", "Not today"};
    box.choice_tags = {12, -13};
    box.money_tag = -1;
    box.money = -300;
    box.item = 4;
    box.hero_lock = -2;
    box.position = 3;
    box.shrink = 2;
    box.text_colour = 200;
    box.style = 4;
    // The box under test is number 1, behind a blank box 0, so reading the wrong record would give
    // blank fields.
    BoxWorld w(box_kit({Textbox{}, box}));
    ASSERT_TRUE(w.load(1));
    const TextboxState& s = w.box();
    EXPECT_EQ(s.number, 1);
    // The reveal counts down from 8 as the lines appear; 1 means that all of them are shown.
    EXPECT_EQ(s.reveal, 8);
    EXPECT_EQ(s.lines[0], stored("a"));
    EXPECT_EQ(s.lines[7], stored("h"));
    EXPECT_EQ(s.choices[0], "Yes");
    EXPECT_EQ(s.choices[1], "Not today");
    EXPECT_EQ(s.choice_tags[0], 12);
    EXPECT_EQ(s.choice_tags[1], -13);
    // The flags' high byte is the "Y" of the first choice.
    EXPECT_EQ(s.flags, 1 | 8 | 'Y' << 8);
    EXPECT_EQ(s.conditions[kBoxMoneyTag], -1);
    EXPECT_EQ(s.conditions[kBoxMoney], -300);
    EXPECT_EQ(s.conditions[kBoxItem], 4);
    EXPECT_EQ(s.conditions[kBoxHeroLock], -2);
    // Words 0 to 3 are position, shrink, text colour and style; the fields left alone read as 0.
    EXPECT_EQ(s.appearance, (std::array<int32_t, 7>{3, 2, 200, 4, 0, 0, 0}));
}

TEST(TextboxCodes, ReplacedByTheirValuesOrLeftAsWritten) {
    Party party;
    // Slot 0 empty, Bree and Corin in slots 1 and 2, a hero named like a
    // code in slot 3, Dara in the reserve's last slot.
    struct Member {
        int slot;
        int hero;  // definition + 1
        const char* name;
    };
    // Heroes are held as definition + 1, with 0 for an empty slot, so "${H3}" looks for the value
    // 4 and finds Dara in slot 40. The C codes count only filled slots: C0 is Bree although she is
    // in slot 1. Dara, in the reserve, is not counted, so C3 is empty.
    const Member members[] = {{1, 2, "Bree"}, {2, 3, "Corin"}, {3, 6, "${V5}"}, {40, 4, "Dara"}};
    for (const Member& m : members) {
        party.party_heroes[static_cast<std::size_t>(m.slot)] = m.hero;
        party.hero_names[static_cast<std::size_t>(m.slot)] = m.name;
    }
    // A name left behind in an empty slot must not be shown: "${P0}" gives nothing.
    party.hero_names[0] = "Gone";
    Tags tags;
    tags.globals[0] = 9;
    tags.globals[5] = 42;
    tags.globals[7] = -3;
    tags.globals[1024] = 11;
    // There is only string 0, so "${s1}" is past the end and gives nothing.
    const std::vector<std::string> strings = {"first"};
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"${V5}", "42"},
        {"${v5}", "42"},
        {"${V007}", "-3"},
        {"${V-5}", "${V-5}"},
        {"${X1}", "${X1}"},
        {"[${P0}]", "[]"},
        {"${P1} and ${p2}", "Bree and Corin"},
        {"${P40}", ""},  // codes name slots 0-39 only
        {"${H3}", "Dara"},
        {"${h0}", ""},  // hero definition 0 is not in the party
        {"${C0}, ${c1}", "Bree, Corin"},
        {"${C2}!", "${V5}!"},  // an inserted value is not searched again
        {"${C3}", ""},
        {"${V0}${V00}", "99"},
        {"${V1024}", "11"},
        {"${V1025}", ""},
        {"${Vab}", "${Vab}"},
        {"${V5a}", "42"},  // the digits count, other characters are skipped
        {"${S0}${s1}", "first"},
        {"${V5", "${V5"},
        {"${V}", "${V}"},
        // The closing brace is looked for from the fourth character on, so
        // this code runs up to the last one; its letter is no code.
        {"a${V5}b${X}c${V7}", "a42b${X}c${V7}"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand_codes(c.text, 38, party, tags, strings), c.shown) << c.text;

    // The limit applies to the expanded text. "Bree" and 35 x's make 39 characters, so the last x
    // is dropped to keep 38.
    EXPECT_EQ(expand_codes("${P1}" + std::string(35, 'x'), 38, party, tags, strings), "Bree" + std::string(34, 'x'));
    // The limit can also cut through an inserted value.
    EXPECT_EQ(expand_codes("${P2}", 3, party, tags, strings), "Cor");
}

TEST(LoadTextbox, RedirectsBeforeShowing) {
    // Boxes 0 to 12, so 13 is the first number past the end. Boxes 10 to 12 stay blank and are
    // there so that 12 would be a valid box number when box 8 names script 12.
    std::vector<Textbox> boxes(13);
    const char* texts[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (int i = 0; i < 10; ++i) boxes[static_cast<std::size_t>(i)].lines[0] = texts[i];
    auto redirect = [&](int box, int tag, int to) {
        boxes[static_cast<std::size_t>(box)].redirect_tag = tag;
        boxes[static_cast<std::size_t>(box)].redirect = to;
    };
    // A redirect tag of -1 is a condition that always holds. Box 2 leads to box 3, whose own
    // redirect has no condition, so the chain ends there.
    redirect(2, -1, 3);
    // Boxes 4 and 5 point at each other. Loading must not go round forever: it stops on coming
    // back to a box it has passed, so the box shown is the one the chain was entered at.
    redirect(4, -1, 5);
    redirect(5, -1, 4);
    redirect(6, -1, 6);
    redirect(7, 2, 1);  // tag 2 is off
    // A negative target is a script: -12 starts script 12 and no box opens.
    redirect(8, -1, -12);
    redirect(9, -1, 40);
    redirect(3, 0, 1);  // no condition: not followed
    struct Case {
        const char* what;
        int n;
        bool shown;
        int number;
        std::string line0;
    };
    const Case cases[] = {
        {"a box of its own", 1, true, 1, "one"},
        {"to another box", 2, true, 3, "three"},
        {"a chain back to a box it passed ends there", 4, true, 4, "four"},
        {"the same chain entered at its other box", 5, true, 5, "five"},
        {"to itself", 6, true, 6, "six"},
        {"its condition false", 7, true, 7, "seven"},
        {"to a box past the last one", 9, true, 40, "Invalid textbox"},
        {"past the last box", 13, true, 13, "Invalid textbox"},
        {"a negative number", -3, true, -3, "Invalid textbox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new world, so a box opened by an earlier case cannot make a later one
        // pass.
        BoxWorld w(box_kit(boxes));
        EXPECT_EQ(w.load(c.n), c.shown);
        // The number stays as it was asked for or redirected to, even if there is no such box: box
        // 9 leads to 40, and 40 is kept beside the "Invalid textbox" text.
        EXPECT_EQ(w.box().number, c.number);
        EXPECT_EQ(w.box().lines[0], stored(c.line0));
        EXPECT_EQ(w.box().reveal, 8);
        EXPECT_TRUE(w.calls.empty());
    }

    // A script in place of the box.
    BoxWorld w(box_kit(boxes));
    // False tells the caller that no box opened, which dismiss_textbox relies on when a
    // continuation turns into a script.
    EXPECT_FALSE(w.load(8));
    EXPECT_EQ(w.calls, std::vector<std::string>{"script 12 instead"});
    EXPECT_FALSE(textbox_open(w.box()));
}

TEST(LoadTextbox, ALineShowsTheScriptStringsItNames) {
    Textbox box;
    box.lines[0] = "${S3}, ${S31}!${S32}";
    BoxWorld w(box_kit({box}));
    // The strings are filled in after the world starts and before the load, because the codes are
    // replaced as the box is loaded.
    w.game.strings[3].text = "Hello";
    w.game.strings[31].text = "Ada";
    w.load(0);
    // The codes give way to their texts; the line's padding stays after them.
    const std::size_t padding = 38 - box.lines[0].size();
    EXPECT_EQ(w.box().lines[0], "Hello, Ada!" + std::string(padding, '\0'));
}

TEST(LoadTextbox, AnInvalidBoxHasNothingButItsText) {
    // The only real box has choices, money and a position, so falling back on it instead of
    // blanking the fields would show.
    Textbox loud;
    loud.show_choices = true;
    loud.choices = {"a", "b"};
    loud.money_tag = -1;
    loud.money = 5;
    loud.position = 9;
    BoxWorld w(box_kit({loud}));
    w.load(1);  // past word 39 (0)
    for (int i = 1; i < 8; ++i) EXPECT_EQ(w.box().lines[static_cast<std::size_t>(i)], std::string(38, '\0'));
    EXPECT_EQ(w.box().flags, 0);
    EXPECT_EQ(w.box().choices[0], "");
    EXPECT_EQ(w.box().conditions, (std::array<int32_t, 21>{}));
    EXPECT_EQ(w.box().appearance, (std::array<int32_t, 7>{}));
    // With every condition word 0, dismissing an invalid box must change nothing, gold included.
    const int gold = w.party().gold;
    w.dismiss();
    EXPECT_EQ(w.party().gold, gold);
}

TEST(LoadTextbox, TagActionsOnShowingBackdropAndSong) {
    struct Case {
        const char* what;
        int show_tag;
        std::array<int, 2> actions;
        // Tags that must be on and off after the load. A case that leaves both empty only asks
        // that the load goes through.
        std::vector<int> on, off;
    };
    const Case cases[] = {
        {"condition true", -1, {20, -21}, {20}, {21}},
        {"condition on a tag that is on", 21, {22, 0}, {22}, {}},
        {"condition false", 23, {24, -21}, {21}, {24}},
        {"no condition", 0, {24, 0}, {}, {24}},
        {"actions of 1 and -1 do nothing", -1, {1, -1}, {}, {1}},
        {"a tag past the tag set", -1, {5000, -5000}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Textbox box;
        box.show_tag = c.show_tag;
        box.show_actions = c.actions;
        BoxWorld w(box_kit({Textbox{}, box}));
        // Tag 21 is on beforehand, so that -21 has something to turn off and the case with a
        // condition on tag 21 holds. In the case with the false condition it has to stay on.
        set_tag(w.game.tags, 21, true);
        w.load(1);
        for (int t : c.on) EXPECT_TRUE(w.tag(t)) << t;
        for (int t : c.off) EXPECT_FALSE(w.tag(t)) << t;
    }

    // Backdrop 1 on page 3 while the box is open, the map's tileset again
    // afterwards; song 2 plays.
    Textbox pictured;
    // Backdrop and song are both stored one above their number, which leaves 0 free for none: 2 is
    // backdrop 1 and 3 is song 2.
    pictured.backdrop = 2;
    pictured.song = 3;
    gamekit::Kit kit = box_kit({Textbox{}, pictured});
    // Backdrop 0 is all 7 and backdrop 1 all 9, so one pixel tells which was loaded. Each has
    // 64000 pixels, a page of 320 by 200.
    kit.add_game(".mxs", gamekit::planar_pages({gamekit::Pixels(64000, 7), gamekit::Pixels(64000, 9)}));
    BoxWorld w(kit);
    const int tile_pixel = gamekit::marked_tile_pixel(0, 3, 4);  // tile 0 of the tileset page
    // Checked before the load as well, so that the same check after dismissing proves that the
    // tileset came back.
    EXPECT_EQ(read_pixel(w.game.video, 3, 4, 3), tile_pixel);
    w.load(1);
    // The game word keeps the number plus one, as the record does, and returns to 0 when the box
    // closes.
    EXPECT_EQ(w.game.gen[kGenTextboxBackdrop], 2);
    EXPECT_EQ(read_pixel(w.game.video, 3, 4, 3), 9);
    EXPECT_EQ(w.game.audio.current_song, 2);
    w.dismiss();
    EXPECT_EQ(w.game.gen[kGenTextboxBackdrop], 0);
    EXPECT_EQ(read_pixel(w.game.video, 3, 4, 3), tile_pixel);
}

TEST(DismissTextbox, EffectsByTheirConditions) {
    struct Case {
        const char* what;
        Textbox box;
        // Runs on the new world before the box is loaded. It may load box 1 itself when it has to
        // change the open box.
        std::function<void(BoxWorld&)> before;
        std::function<void(BoxWorld&)> check;
    };
    // Starts from a blank Textbox and lets `set` fill in just the fields of the case, so all other
    // conditions stay 0 and their effects must not happen.
    auto box = [](auto&& set) {
        Textbox b;
        set(b);
        return b;
    };
    auto nothing = [](BoxWorld&) {};
    const Case cases[] = {
        {"the selected choice's tag action",
         box([](Textbox& b) {
             b.show_choices = true;
             b.choice_tags = {5, -6};
         }),
         [](BoxWorld& w) {
             // The tag starts on, so that choice 1's action of -6 is seen turning it off. The box
             // is loaded here because the choice belongs to the open box and has to be set after
             // loading.
             set_tag(w.game.tags, 6, true);
             w.load(1);
             w.game.textbox.choice = 1;
         },
         [](BoxWorld& w) {
             EXPECT_FALSE(w.tag(6));
             EXPECT_FALSE(w.tag(5));
         }},
        {"choice 0's tag action",
         box([](Textbox& b) {
             b.show_choices = true;
             b.choice_tags = {5, -6};
         }),
         nothing, [](BoxWorld& w) { EXPECT_TRUE(w.tag(5)); }},
        {"no choices, no choice tag action", box([](Textbox& b) { b.choice_tags = {5, 0}; }), nothing,
         [](BoxWorld& w) { EXPECT_FALSE(w.tag(5)); }},
        {"a choice tag action of -1 does nothing",
         box([](Textbox& b) {
             b.show_choices = true;
             b.choice_tags = {-1, 0};
         }),
         [](BoxWorld& w) { set_tag(w.game.tags, 1, true); }, [](BoxWorld& w) { EXPECT_TRUE(w.tag(1)); }},
        {"money added up to the cap",
         box([](Textbox& b) {
             // 1999999950 + 100 would be 2000000050, so the sum is held at 2000000000.
             b.money_tag = -1;
             b.money = 100;
         }),
         [](BoxWorld& w) { w.party().gold = 2000000000 - 50; },
         [](BoxWorld& w) { EXPECT_EQ(w.party().gold, 2000000000); }},
        {"money taken down to 0",
         box([](Textbox& b) {
             // 200 - 500 would be -300; gold does not go below 0.
             b.money_tag = -1;
             b.money = -500;
         }),
         [](BoxWorld& w) { w.party().gold = 200; }, [](BoxWorld& w) { EXPECT_EQ(w.party().gold, 0); }},
        {"money on a tag that is on",
         box([](Textbox& b) {
             b.money_tag = 9;
             b.money = 7;
         }),
         [](BoxWorld& w) {
             w.party().gold = 10;
             set_tag(w.game.tags, 9, true);
         },
         [](BoxWorld& w) { EXPECT_EQ(w.party().gold, 17); }},
        {"money without its condition", box([](Textbox& b) { b.money = 7; }), [](BoxWorld& w) { w.party().gold = 10; },
         [](BoxWorld& w) { EXPECT_EQ(w.party().gold, 10); }},
        {"an item given",
         box([](Textbox& b) {
             // Items are numbered from 1 here: 2 is item definition 1, the one with tag 30.
             b.item_tag = -1;
             b.item = 2;
         }),
         nothing,
         [](BoxWorld& w) {
             EXPECT_EQ(count_item(w.party(), 2), 1);
             EXPECT_TRUE(w.tag(30));  // the item's tag, refreshed as the box closes
         }},
        {"an item taken",
         box([](Textbox& b) {
             // A negative number takes the item away. Three are put in first, so two left shows
             // that just one was taken.
             b.item_tag = -1;
             b.item = -2;
         }),
         [](BoxWorld& w) {
             int item = 2;
             get_item(w.party(), w.game.files.prefix, item, 3);
         },
         [](BoxWorld& w) { EXPECT_EQ(count_item(w.party(), 2), 2); }},
        {"an item without its condition", box([](Textbox& b) { b.item = 2; }), nothing,
         [](BoxWorld& w) { EXPECT_EQ(count_item(w.party(), 2), 0); }},
        {"a hero added to the first empty slot",
         box([](Textbox& b) {
             // Hero 2 is definition 1, Bree. The first hero is in slot 0, so the first empty slot
             // is 1.
             b.hero_tag = -1;
             b.hero = 2;
         }),
         nothing,
         [](BoxWorld& w) {
             EXPECT_EQ(w.party().party_heroes[1], 2);
             EXPECT_EQ(w.party().hero_names[1], "Bree");
         }},
        {"a hero removed",
         box([](Textbox& b) {
             // Removing hero 1 leaves a gap in slot 0; Bree stays in slot 1 and is not moved up.
             b.hero_tag = -1;
             b.hero = -1;
         }),
         [](BoxWorld& w) { w.put_hero(2, 1); },
         [](BoxWorld& w) {
             EXPECT_EQ(w.party().party_heroes[0], 0);
             EXPECT_EQ(w.party().party_heroes[1], 2);
         }},
        {"the only hero stays",
         box([](Textbox& b) {
             // The same removal as above, but with nobody else in the party, so it is refused.
             b.hero_tag = -1;
             b.hero = -1;
         }),
         nothing, [](BoxWorld& w) { EXPECT_EQ(w.party().party_heroes[0], 1); }},
        {"the reserve fills an emptied active party",
         box([](Textbox& b) {
             // Corin waits in reserve slot 6. Once the only active hero has gone he is brought to
             // slot 0, so the active party is never left empty.
             b.hero_tag = -1;
             b.hero = -1;
         }),
         [](BoxWorld& w) { w.put_hero(3, 6); },
         [](BoxWorld& w) {
             EXPECT_EQ(w.party().party_heroes[0], 3);
             EXPECT_EQ(w.party().party_heroes[6], 0);
         }},
        {"a hero moved into the reserve's last empty slot",
         box([](Textbox& b) {
             // Negative moves to the reserve, and its empty slots are taken from the end: hero 1
             // goes to slot 40.
             b.hero_tag = -1;
             b.hero_move = -1;
         }),
         [](BoxWorld& w) { w.put_hero(2, 1); },
         [](BoxWorld& w) {
             EXPECT_EQ(w.party().party_heroes[0], 0);
             EXPECT_EQ(w.party().party_heroes[40], 1);
         }},
        {"a hero moved into the active party",
         box([](Textbox& b) {
             // Positive moves to the active party, into its first empty slot: hero 3 goes from
             // slot 12 to slot 1.
             b.hero_tag = -1;
             b.hero_move = 3;
         }),
         [](BoxWorld& w) { w.put_hero(3, 12); },
         [](BoxWorld& w) {
             EXPECT_EQ(w.party().party_heroes[1], 3);
             EXPECT_EQ(w.party().party_heroes[12], 0);
         }},
        {"a hero locked",
         box([](Textbox& b) {
             // Negative locks and positive unlocks. The number names the hero but the lock belongs
             // to the slot: hero 2 is in slot 2, so bit 2 is set and bit 0 is not.
             b.hero_tag = -1;
             b.hero_lock = -2;
         }),
         [](BoxWorld& w) { w.put_hero(2, 2); },
         [](BoxWorld& w) {
             EXPECT_EQ(read_bit(w.party().locked_slots, 0, 2), 1);
             EXPECT_EQ(read_bit(w.party().locked_slots, 0, 0), 0);
         }},
        {"a hero unlocked",
         box([](Textbox& b) {
             b.hero_tag = -1;
             b.hero_lock = 1;
         }),
         [](BoxWorld& w) { set_bit(w.party().locked_slots, 0, 0, 1); },
         [](BoxWorld& w) { EXPECT_EQ(read_bit(w.party().locked_slots, 0, 0), 0); }},
        {"hero changes without their condition",
         box([](Textbox& b) {
             // The one hero tag governs adding, moving and locking alike; while it is 0, neither
             // of these two may happen.
             b.hero = 2;
             b.hero_move = -1;
         }),
         nothing,
         [](BoxWorld& w) {
             EXPECT_EQ(w.party().party_heroes[0], 1);
             EXPECT_EQ(w.party().party_heroes[1], 0);
         }},
        {"the heal",
         box([](Textbox& b) { b.shop_tag = -1; }),
         [](BoxWorld& w) { w.party().hero_stats[0][kCurrent][kStatHp] = 1; },
         [](BoxWorld& w) {
             // A shop number of 0 with its condition true is the plain heal, done without calling
             // the shop or inn hook.
             EXPECT_EQ(w.party().hero_stats[0][kCurrent][kStatHp], w.party().hero_stats[0][kMaximum][kStatHp]);
             EXPECT_TRUE(w.calls.empty());
         }},
        {"a continuation box stays open",
         box([](Textbox& b) {
             // The next box replaces this one within the same dismissal, and its reveal starts
             // again at 8.
             b.after_tag = -1;
             b.after = 2;
         }),
         nothing,
         [](BoxWorld& w) {
             EXPECT_EQ(w.box().number, 2);
             EXPECT_EQ(w.box().reveal, 8);
             EXPECT_EQ(w.box().lines[0], stored("next"));
         }},
        {"a continuation script, and the box closes",
         box([](Textbox& b) {
             // A negative continuation is a script: -7 starts script 7. No box follows, so this
             // one closes.
             b.after_tag = -1;
             b.after = -7;
         }),
         nothing,
         [](BoxWorld& w) {
             EXPECT_EQ(w.calls, std::vector<std::string>{"script 7 textbox"});
             EXPECT_FALSE(textbox_open(w.box()));
         }},
        {"a continuation box that turns into a script closes this one",
         box([](Textbox& b) {
             // Box 3 redirects to script 4 instead of opening, so the script's trigger is
             // "instead" and not "textbox".
             b.after_tag = -1;
             b.after = 3;
         }),
         nothing,
         [](BoxWorld& w) {
             EXPECT_EQ(w.calls, std::vector<std::string>{"script 4 instead"});
             EXPECT_FALSE(textbox_open(w.box()));
         }},
        {"no continuation without its condition", box([](Textbox& b) { b.after = 2; }), nothing,
         [](BoxWorld& w) { EXPECT_FALSE(textbox_open(w.box())); }},
        {"the map's music again", box([](Textbox& b) { b.restore_music = true; }),
         [](BoxWorld& w) { w.game.audio.current_song = 9; },
         [](BoxWorld& w) { EXPECT_EQ(w.game.audio.current_song, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Textbox next;
        next.lines[0] = "next";
        Textbox instead;
        instead.redirect_tag = -1;
        instead.redirect = -4;
        // The cases rely on these numbers: 1 is the box under test, 2 is "next" and 3 is the box
        // that gives way to script 4.
        BoxWorld w(box_kit({Textbox{}, c.box, next, instead}));
        c.before(w);
        // A `before` that has already loaded the box must not have it loaded again, since that
        // would undo its change of the choice.
        if (!textbox_open(w.box())) w.load(1);
        w.dismiss();
        c.check(w);
    }
}

TEST(DismissTextbox, HooksInTheirOrderAndTheInn) {
    Textbox all;
    all.battle_tag = all.shop_tag = all.door_tag = all.after_tag = -1;
    all.battle = 4;
    // Shops are numbered from 1 in the record and from 0 in the hook: 3 arrives as shop 2. Battle
    // and door numbers are passed on as they are.
    all.shop = 3;
    all.door = 9;
    all.after = -6;
    Textbox inn;
    inn.shop_tag = -1;
    // A negative shop number is an inn and its price: -25 asks for 25.
    inn.shop = -25;
    BoxWorld w(box_kit({Textbox{}, all, inn}));
    w.load(1);
    w.dismiss();
    // The order is part of the behaviour: battle, shop, door and last the continuation.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"battle 4", "shop 2", "door 9", "script 6 textbox"}));

    // Leaving the inn heals nobody; staying heals the party and the screen
    // fades in again on the next frame.
    for (bool stays : {false, true}) {
        w.calls.clear();
        w.inn_stays = stays;
        // HP and the countdown are set afresh in each round, because both rounds share one world.
        w.party().hero_stats[0][kCurrent][kStatHp] = 1;
        w.game.flow.fade_in_countdown = 0;
        w.load(2);
        w.dismiss();
        EXPECT_EQ(w.calls, std::vector<std::string>{"inn 25"});
        EXPECT_EQ(w.party().hero_stats[0][kCurrent][kStatHp] > 1, stays);
        EXPECT_EQ(w.game.flow.fade_in_countdown, stays ? 1 : 0);
    }
}

TEST(Choose, UpAndDownWhileAChoiceBoxIsFullyShown) {
    Textbox ask;
    ask.show_choices = true;
    Textbox tell;
    BoxWorld w(box_kit({Textbox{}, ask, tell}));
    Input& in = w.game.input;
    auto choose_with = [&](int control) {
        // All controls are cleared first, so only the one given counts in this call.
        in.controls.fill(0);
        in.controls[static_cast<std::size_t>(control)] = 2;
        choose(w.game.textbox, in);
        return w.box().choice;
    };
    w.load(1);
    EXPECT_EQ(choose_with(kControlDown), 0);  // still revealing
    // Set by hand to the value of a fully shown box; no frames run in this test.
    w.game.textbox.reveal = 1;
    EXPECT_EQ(choose_with(kControlDown), 1);
    // Down on the last choice stays there and does not wrap round to the first.
    EXPECT_EQ(choose_with(kControlDown), 1);
    EXPECT_EQ(choose_with(kControlUp), 0);
    w.load(2);
    w.game.textbox.reveal = 1;
    EXPECT_EQ(choose_with(kControlDown), 0);  // no choices
}

namespace {

// Two NPCs that talk: definition 0 below the leader turns back when its box
// closes, definition 1 to its right stays turned; both start facing left.
gamekit::MapDefinition talking_map() {
    gamekit::MapDefinition m = plain_map();
    gamekit::NpcDefinition back;
    back.textbox = 1;
    back.facing = 1;
    gamekit::NpcDefinition stays;
    stays.textbox = 2;
    m.definitions = {back, stays};
    // The values begin with the tile x and y, the definition and the direction, where 3 is left.
    // The NPC at (5, 6) is below the leader and the one at (6, 5) to its right.
    m.npcs = {{5, 6, 0, 3, 0}, {6, 5, 1, 3, 0}};
    return m;
}

std::vector<Textbox> two_boxes() {
    // Box 0 is left blank so that the others have the numbers 1 and 2 that the NPC definitions
    // name.
    std::vector<Textbox> boxes(3);
    boxes[1].lines[0] = "below";
    boxes[2].lines[0] = "right";
    boxes[2].show_choices = true;
    boxes[2].choices = {"Yes", "No"};
    return boxes;
}

}  // namespace

TEST(TextboxInMapMode, NpcsOpenTheirBoxesFaceTheLeaderAndTurnBackByTheirRule) {
    BoxWorld w(box_kit(two_boxes(), talking_map()));
    // References into the running game, so every check below reads the state after the latest
    // frame.
    const NpcInstance& below = w.game.map.npcs.instances[0];
    const NpcInstance& right = w.game.map.npcs.instances[1];
    const TrailEntry& leader = w.game.movement.trail[0];
    w.frame();
    w.tap(kScanSpace);  // the leader faces down
    ASSERT_TRUE(textbox_open(w.box()));
    EXPECT_EQ(w.box().number, 1);
    EXPECT_EQ(below.direction, 0);  // faces the leader
    // The index of the NPC being talked to, kept while its box is open so that it can be turned
    // back afterwards; -1 when there is none.
    EXPECT_EQ(w.game.map.npcs.talking, 0);

    // The party stays while the box is open, and the use key does nothing
    // until every line is shown.
    w.keys->press(kScanRight);
    w.frames(2);
    w.keys->release(kScanRight);
    // Tile 5 of 20 pixels: the leader has not moved. Its direction of 2, down, shows that the held
    // key did not turn it either.
    EXPECT_EQ(leader.x, 100);
    EXPECT_EQ(leader.direction, 2);
    w.tap(kScanSpace);
    EXPECT_TRUE(textbox_open(w.box()));
    w.frames(4);
    EXPECT_EQ(w.box().reveal, 1);
    w.tap(kScanSpace);
    EXPECT_FALSE(textbox_open(w.box()));
    EXPECT_EQ(below.direction, 3);  // facing rule 1: back as it was
    EXPECT_EQ(w.game.map.npcs.talking, -1);

    w.tap(kScanRight);  // blocked by the NPC: the leader turns to it
    w.tap(kScanSpace);
    EXPECT_EQ(w.box().number, 2);
    EXPECT_EQ(right.direction, 3);
    w.frames(8);
    w.tap(kScanSpace);
    EXPECT_FALSE(textbox_open(w.box()));
    EXPECT_EQ(right.direction, 3);  // facing rule 0: it stays turned
    EXPECT_EQ(leader.x, 100);
}

TEST(TextboxInMapMode, NoDismissWhileBoxAdvanceIsSuspended) {
    gamekit::Kit kit = box_kit(two_boxes(), talking_map());
    BoxWorld w(kit);
    w.frame();
    w.tap(kScanSpace);
    // The box is fully shown before the suspension starts, so the suspension alone can be what
    // keeps it open.
    w.frames(8);
    // kSuspendBoxAdvance is a bit number and has to be shifted to make the mask.
    w.game.gen[kGenSuspend] = 1 << kSuspendBoxAdvance;
    w.tap(kScanSpace);
    EXPECT_TRUE(textbox_open(w.box()));
    w.game.gen[kGenSuspend] = 0;
    w.tap(kScanSpace);
    EXPECT_FALSE(textbox_open(w.box()));
}

TEST(TextboxInMapMode, AnItemGivenShowsAnNpcOnceTheBoxClosesAndTakenHidesItAgain) {
    gamekit::MapDefinition m = plain_map();
    gamekit::NpcDefinition giver;
    giver.textbox = 1;
    gamekit::NpcDefinition taker;
    taker.textbox = 2;
    gamekit::NpcDefinition keyholder;  // appears while the party has item 1 (tag 30)
    keyholder.appear_tag1 = 30;
    m.definitions = {giver, taker, keyholder};
    m.npcs = {{5, 6, 0, 0, 0}, {6, 5, 1, 0, 0}, {8, 8, 2, 0, 0}};
    std::vector<Textbox> boxes(3);
    // Giver and taker share the always-true condition; only the sign of the item differs.
    boxes[1].item_tag = boxes[2].item_tag = -1;
    boxes[1].item = 2;
    boxes[2].item = -2;
    BoxWorld w(box_kit(boxes, m));
    const NpcInstance& keyholder_npc = w.game.map.npcs.instances[2];
    // The id is negative while an NPC is hidden by its tags and positive while it is there.
    EXPECT_LT(keyholder_npc.id, 0);
    w.frame();
    w.tap(kScanSpace);
    w.frames(8);
    // Showing the box gives nothing yet: the item comes with the dismissal, and the tag and the
    // NPC follow it.
    EXPECT_LT(keyholder_npc.id, 0);
    w.tap(kScanSpace);
    EXPECT_FALSE(textbox_open(w.box()));
    EXPECT_EQ(count_item(w.party(), 2), 1);
    EXPECT_GT(keyholder_npc.id, 0);

    // The taker stands in the way at (6, 5), so the leader only turns to it and the next use key
    // reaches it.
    w.tap(kScanRight);  // to the taker
    w.tap(kScanSpace);
    w.frames(8);
    EXPECT_GT(keyholder_npc.id, 0);
    w.tap(kScanSpace);
    EXPECT_EQ(count_item(w.party(), 2), 0);
    EXPECT_LT(keyholder_npc.id, 0);
}

TEST(TextboxInMapMode, AFullyShownBoxWithItsChoicesAllocatesNothing) {
    gamekit::MapDefinition m = talking_map();
    m.general[kMapNameFrames] = 50;
    // Too long to fit inside a std::string object, so a copy made while drawing would be counted
    // as an allocation.
    m.name = "A name long enough for the heap";
    gamekit::NpcDefinition walker;
    walker.movement = 1;
    m.definitions.push_back(walker);
    // Fills rows 7 to 9 from the left with 16, 16 and 8 walkers, so that moving and drawing many
    // NPCs is part of what is measured.
    for (int i = 0; i < 40; ++i) m.npcs.push_back({i % 16, 7 + i / 16, 2, 2, 0});
    BoxWorld w(box_kit(two_boxes(), m));
    w.frame();
    w.tap(kScanRight);
    w.tap(kScanSpace);
    w.frames(8);
    ASSERT_TRUE(textbox_fully_shown(w.box()));
    ASSERT_TRUE(textbox_has_choices(w.box()));
    // Pressed before the counting starts, so that only what the frames do is counted.
    w.keys->press(kScanDown);
    vntest::start_counting_allocations();
    for (int i = 0; i < 30; ++i) w.frame();
    EXPECT_EQ(vntest::stop_counting_allocations(), 0u);
    // Shows that the held key was handled during the counted frames, so the count covers choosing
    // as well as drawing.
    EXPECT_EQ(w.box().choice, 1);
}
