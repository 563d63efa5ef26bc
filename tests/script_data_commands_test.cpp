// The data commands of scripts: tags, globals, money, items, the script
// strings and the trace line, each seen through globals, strings or the
// debug log afterwards.
#include <gtest/gtest.h>

#include "gamekit/audio.hpp"
#include "gamekit/map.hpp"
#include "gamekit/party.hpp"
#include "script_commands_fixture.hpp"
#include "world/tags.hpp"

using namespace vn;
using vntest::check_commands;
using vntest::CommandCase;

namespace {

// Sets the tag in the game directly, so the check-tag cases do not depend on set-tag working.
void tag_on(Game& game, int tag) { set_tag(game.tags, tag, true); }

}  // namespace

// A value that a command yields is stored in a global, where the table can compare it. The case of
// a tag that is off stores 7 first, so the 0 found afterwards must have been written by check-tag
// and was not just there from the start. A negative argument asks for the opposite: with tag 9
// off, check-tag -9 gives 1.
TEST(ScriptDataCommands, TagsAndGlobals) {
    // Error texts are the last member of a case, so a case without a preparation puts {} in its
    // place. They are compared character by character, and a case that lists none must show none.
    // Index 1024 is the last one that can be read and written; 1025 and -1 bring an error box, and
    // the failed read of 1025 gives 0.
    check_commands({
        {"12 yields 1 for a tag that is on", "(set (global 1) (check-tag 5))", {{1, 1}},
         [](Game& g) { tag_on(g, 5); }},
        {"12 yields 0 for a tag that is off", "(do (set (global 1) 7) (set (global 1) (check-tag 5)))", {{1, 0}}},
        {"12 with a negative condition is true while the tag is off", "(set (global 1) (check-tag -5))", {{1, 1}}},
        {"12 with condition 0 is false", "(set (global 1) (check-tag 0))", {{1, 0}}},
        {"12 with condition -1 is true", "(set (global 1) (check-tag -1))", {{1, 1}}},
        {"13 with 1 turns a tag on", "(do (set-tag 9 1) (set (global 1) (check-tag 9)))", {{1, 1}}},
        {"13 with 2 turns a tag off", "(do (set-tag 9 2) (set (global 1) (check-tag -9)))", {{1, 1}},
         [](Game& g) { tag_on(g, 9); }},
        {"13 with 0 turns a tag off", "(do (set-tag 9 0) (set (global 1) (check-tag 9)))", {{1, 0}},
         [](Game& g) { tag_on(g, 9); }},
        {"13 with tag 1 does nothing", "(set-tag 1 1)", {}},
        {"114 reads a global", "(set (global 1) (read-global 7))", {{1, 33}},
         [](Game& g) { g.tags.globals[7] = 33; }},
        {"114 reads global 1024", "(set (global 1) (read-global 1024))", {{1, -4}},
         [](Game& g) { g.tags.globals[1024] = -4; }},
        {"115 writes a global", "(write-global 1024 12)", {{1024, 12}}},
        {"114 beyond 1024 shows its error box", "(set (global 1) (read-global 1025))", {{1, 0}}, {},
         {"Cannot read global 1025. out of range"}},
        {"114 below 0 shows its error box", "(read-global -1)", {}, {}, {"Cannot read global-1. out of range"}},
        {"115 beyond 1024 shows its error box and writes nothing", "(write-global 1025 3)", {}, {},
         {"Cannot write global 1025. out of range"}},
    });
}

// The same statement in the table above lists no globals, so there it only proves that the script
// ends without an error box. Here the tag itself is read back.
TEST(ScriptDataCommands, TagOneStaysOffAfterSetTag) {
    check_commands({{"13 with a0 = 1", "(set-tag 1 1)", {}}}, [](const CommandCase&, vntest::ScriptWorld& w) {
        EXPECT_EQ(read_tag(w.game.tags, 1), 0);
    });
}

// The numbers drawn are not known beforehand, so the case lists no globals and the check compares
// the draws with each other. Two draws after each seeding show that the sequence repeats and not
// just its first number: global 1 must equal global 3, and global 2 global 4.
TEST(ScriptDataCommands, SeedRepeatsTheRandomSource) {
    check_commands({{"108 with the same seed twice gives the same numbers",
                     "(do (seed-random 77) (set (global 1) (random 1 1000)) (set (global 2) (random 1 1000))"
                     " (seed-random 77) (set (global 3) (random 1 1000)) (set (global 4) (random 1 1000)))",
                     {}}},
                   [](const CommandCase&, vntest::ScriptWorld& w) {
                       EXPECT_EQ(w.global(1), w.global(3));
                       EXPECT_EQ(w.global(2), w.global(4));
                   });
}

namespace {

void gold(Game& game, int32_t amount) { game.party.gold = amount; }

int32_t gold_after(const vntest::ScriptWorld& w) { return w.game.party.gold; }

}  // namespace

TEST(ScriptDataCommands, Money) {
    // Gold is not a script global, so the table of a CommandCase cannot state it. The amount
    // expected after the script is kept beside the case.
    struct MoneyCase {
        CommandCase c;
        int32_t gold;
    };
    // The upper limit is tried with 1,999,990,000 + 30,000 = 2,000,020,000, which is cut to
    // 2,000,000,000; the sum before the cut still fits in 32 bits. At the lower end 100 - 500 and
    // 100 - 400 both end at 0. pay-money differs from lose-money here: asked for 101 with 100
    // held, it takes nothing and yields 0, whereas a payment that succeeds yields -1.
    const std::vector<MoneyCase> cases = {
        {{"20 adds gold", "(get-money 250)", {}, [](Game& g) { gold(g, 100); }}, 350},
        {{"20 is limited to 2,000,000,000", "(get-money 30000)", {}, [](Game& g) { gold(g, 1999990000); }},
         2000000000},
        {{"20 with a negative amount takes gold, not below 0", "(get-money -500)", {}, [](Game& g) { gold(g, 100); }},
         0},
        {{"21 takes gold", "(lose-money 40)", {}, [](Game& g) { gold(g, 100); }}, 60},
        {{"21 raises a negative result to 0", "(lose-money 400)", {}, [](Game& g) { gold(g, 100); }}, 0},
        {{"22 with exactly enough gold leaves 0 and yields -1", "(set (global 1) (pay-money 100))", {{1, -1}},
          [](Game& g) { gold(g, 100); }},
         0},
        {{"22 with more than enough pays", "(set (global 1) (pay-money 30))", {{1, -1}},
          [](Game& g) { gold(g, 100); }},
         70},
        {{"22 with too little gold yields 0 and pays nothing", "(do (set (global 1) 5) (set (global 1) (pay-money 101)))",
          {{1, 0}}, [](Game& g) { gold(g, 100); }},
         100},
    };
    // Each case goes through check_commands alone, so the lambda knows which expected amount
    // belongs to the game it is given. Capturing m by reference is fine because the lambda is used
    // only during that call.
    for (const MoneyCase& m : cases)
        check_commands({m.c}, [&](const CommandCase& c, vntest::ScriptWorld& w) {
            EXPECT_EQ(gold_after(w), m.gold) << c.rule;
        });
}

// The counts are read back with the inventory command, which gives the total held of an item and
// not the content of one slot: 150 pieces spread over two slots still read as 150. Taking 9 of 5
// leaves 0 and never a negative count, and a count of 0 or -3 changes nothing in either direction.
TEST(ScriptDataCommands, Items) {
    check_commands({
        {"17 gives items of the record number counted from 0",
         "(do (get-item 0 3) (get-item 4 2) (set (global 1) (inventory 0)) (set (global 2) (inventory 4))"
         " (set (global 3) (inventory 3)))",
         {{1, 3}, {2, 2}, {3, 0}}},
        {"17 with a count below 1 gives nothing", "(do (get-item 2 0) (get-item 2 -3) (set (global 1) (inventory 2)))",
         {{1, 0}}},
        {"17 beyond one stack fills a second slot", "(do (get-item 6 150) (set (global 1) (inventory 6)))", {{1, 150}}},
        {"18 takes items", "(do (get-item 2 5) (lose-item 2 3) (set (global 1) (inventory 2)))", {{1, 2}}},
        {"18 of more than are held takes what there is",
         "(do (get-item 2 5) (lose-item 2 9) (set (global 1) (inventory 2)))", {{1, 0}}},
        {"18 with a count below 1 takes nothing", "(do (get-item 2 5) (lose-item 2 0) (set (global 1) (inventory 2)))",
         {{1, 5}}},
        {"an item number below 0 names no item", "(do (get-item -1 5) (set (global 1) (inventory -1)))", {{1, 0}}},
    });
}

// Looks at the slots themselves, which the inventory command cannot show. Slots fill in the order
// of the gifts, so item 4 lands in slot 1, and the slot index must not be taken for the item
// number.
TEST(ScriptDataCommands, ItemsLandInTheInventoryUnderTheirRecordNumber) {
    check_commands({{"17 of items 0 and 4", "(do (get-item 0 3) (get-item 4 2))", {}}},
                   [](const CommandCase& c, vntest::ScriptWorld& w) {
                       const auto& inventory = w.game.party.inventory;
                       // Item 0 is a real item, so a 0 in the item field does not tell a filled
                       // slot from an empty one; the used flag does.
                       EXPECT_TRUE(inventory[0].used && inventory[1].used) << c.rule;
                       EXPECT_EQ(inventory[0].item, 0) << c.rule;
                       EXPECT_EQ(inventory[0].count, 3) << c.rule;
                       EXPECT_EQ(inventory[1].item, 4) << c.rule;
                       EXPECT_EQ(inventory[1].count, 2) << c.rule;
                   });
}

namespace {

// A string already at the limit of 40 characters, so that one more character has no room.
const std::string k40(40, 'a');

// Makes a preparation that fills the numbered script strings before the script runs. The lambda
// holds its own copy of the texts, because it is called long after this function's parameter is
// gone. The numbers are used as indexes without a check, so they must name existing strings.
std::function<void(Game&)> strings(std::vector<std::pair<int, std::string>> texts) {
    return [texts](Game& g) {
        for (const auto& [n, text] : texts) g.strings[static_cast<std::size_t>(n)].text = text;
    };
}

// The fixture compares only globals and error boxes, so the texts expected in the script strings
// travel beside the case.
struct StringCase {
    CommandCase c;
    std::vector<std::pair<int, std::string>> texts;  // the strings afterwards
};

// Runs the cases one at a time, so that the lambda can reach the texts of its own case. Only the
// strings listed in texts are compared; a change to another string goes unnoticed unless the case
// lists it, as the copying cases do for their source.
void check_strings(const std::vector<StringCase>& cases) {
    for (const StringCase& s : cases)
        check_commands({s.c}, [&](const CommandCase& c, vntest::ScriptWorld& w) {
            for (const auto& [n, text] : s.texts)
                EXPECT_EQ(w.game.strings[static_cast<std::size_t>(n)].text, text) << c.rule << ": string " << n;
        });
}

}  // namespace

// The appending commands yield how many characters did not fit. 38 characters plus "12345" leave
// room for "12", so 3 is yielded; 25 characters appended to themselves make 50, so 10 is yielded
// and 40 are kept. Character positions count from 1: in "xyz" position 3 is the last, and 0 and 4
// lie outside.
TEST(ScriptDataCommands, BuildingStrings) {
    // Strings are numbered 0 to 31. The last case aims just past both ends, at 32 and -1, and
    // checks that the neighbours 31 and 0 keep their text, so a bad number is neither clamped nor
    // wrapped round here. The trace command treats such numbers differently.
    check_strings({
        {{"211 empties a string", "(clear-string 3)", {}, strings({{3, "abc"}})}, {{3, ""}}},
        {{"212 appends a character and cuts nothing", "(set (global 1) (append-ascii 0 66))", {{1, 0}},
          strings({{0, "A"}})},
         {{0, "AB"}}},
        {{"212 on a 40-character string yields 1 and keeps its first 40", "(set (global 1) (append-ascii 0 66))",
          {{1, 1}}, strings({{0, k40}})},
         {{0, k40}}},
        {{"212 with a character above 255 does nothing", "(append-ascii 0 256)", {}, strings({{0, "A"}})},
         {{0, "A"}}},
        {{"213 appends digits without a leading space", "(do (append-number 1 7) (append-number 1 -12))", {},
          strings({{1, "x"}})},
         {{1, "x7-12"}}},
        {{"213 cuts the digits beyond 40 characters", "(set (global 1) (append-number 1 12345))", {{1, 3}},
          strings({{1, std::string(38, 'b')}})},
         {{1, std::string(38, 'b') + "12"}}},
        {{"214 copies a string", "(copy-string 5 6)", {}, strings({{5, "old"}, {6, "new"}})}, {{5, "new"}, {6, "new"}}},
        {{"214 from string 32 does nothing", "(copy-string 5 32)", {}, strings({{5, "old"}})}, {{5, "old"}}},
        {{"215 appends one string to another", "(concatenate-strings 5 6)", {}, strings({{5, "ab"}, {6, "cd"}})},
         {{5, "abcd"}, {6, "cd"}}},
        {{"215 onto itself doubles it, limited to 40", "(set (global 1) (concatenate-strings 5 5))", {{1, 10}},
          strings({{5, std::string(25, 'c')}})},
         {{5, std::string(40, 'c')}}},
        {{"217 removes the character at a position counted from 1", "(delete-char 2 1)", {}, strings({{2, "xyz"}})},
         {{2, "yz"}}},
        {{"217 at the last position", "(delete-char 2 3)", {}, strings({{2, "xyz"}})}, {{2, "xy"}}},
        {{"217 at 0 or beyond the end does nothing", "(do (delete-char 2 0) (delete-char 2 4))", {},
          strings({{2, "xyz"}})},
         {{2, "xyz"}}},
        {{"218 replaces a character", "(replace-char 2 2 65)", {}, strings({{2, "xyz"}})}, {{2, "xAz"}}},
        {{"218 beyond the end does nothing", "(replace-char 2 4 65)", {}, strings({{2, "xyz"}})}, {{2, "xyz"}}},
        {{"a string number above 31 does nothing", "(do (clear-string 32) (append-ascii -1 65))", {},
          strings({{31, "keep"}, {0, "keep"}})},
         {{31, "keep"}, {0, "keep"}}},
    });
}

// Where 0 is expected from a character beyond the end or from unequal texts, the global is set to
// 9 first, so the command must really have delivered the 0. Equal texts yield -1, not 1, and
// "same" and "Same" count as different.
TEST(ScriptDataCommands, ReadingStrings) {
    // The byte \xc8 is 200, but it would come out as -56 if it were widened as a signed char, so
    // the command has to treat characters as unsigned. For the flag bits, any of the values 1 and
    // 5 sets a bit, and reading gives 1 in both cases; bit 4 is set and cleared again, and bit 1
    // is never touched.
    check_commands({
        {"216 yields the length", "(set (global 1) (string-length 4))", {{1, 5}}, strings({{4, "hello"}})},
        {"219 yields a character's code from 1", "(set (global 1) (ascii-from-string 4 1))", {{1, 104}},
         strings({{4, "hello"}})},
        {"219 yields codes above 127 as they are", "(set (global 1) (ascii-from-string 4 2))", {{1, 200}},
         strings({{4, std::string("a\xc8")}})},
        {"219 beyond the end yields 0", "(do (set (global 1) 9) (set (global 1) (ascii-from-string 4 6)))", {{1, 0}},
         strings({{4, "hello"}})},
        {"229 yields -1 for equal texts", "(set (global 1) (string-compare 1 2))", {{1, -1}},
         strings({{1, "same"}, {2, "same"}})},
        {"229 yields 0 for different texts", "(do (set (global 1) 9) (set (global 1) (string-compare 1 2)))",
         {{1, 0}}, strings({{1, "same"}, {2, "Same"}})},
        {"220 places a string, 224 and 225 read its place",
         "(do (position-string 7 100 -20) (set (global 1) (string-x 7)) (set (global 2) (string-y 7)))",
         {{1, 100}, {2, -20}}},
        {"221 sets and clears flag bits, 222 reads them",
         "(do (set-string-bit 3 0 1) (set-string-bit 3 15 5) (set-string-bit 3 4 1) (set-string-bit 3 4 0)"
         " (set (global 1) (get-string-bit 3 0)) (set (global 2) (get-string-bit 3 15))"
         " (set (global 3) (get-string-bit 3 4)) (set (global 4) (get-string-bit 3 1)))",
         {{1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {"221 with bit 16 does nothing", "(do (set-string-bit 3 16 1) (set (global 1) (get-string-bit 3 16)))",
         {{1, 0}}},
    });
}

// Checks fields that a script cannot read back fully. Asking for bit 16 yields 0 even if the write
// had damaged something, so the whole bits field is examined instead.
TEST(ScriptDataCommands, StringAttributes) {
    check_commands({{"221 bit 16 leaves the bits", "(set-string-bit 3 16 1)", {}}},
                   [](const CommandCase& c, vntest::ScriptWorld& w) { EXPECT_EQ(w.game.strings[3].bits, 0) << c.rule; });
    // 300 comes down to 255 and -5 up to 0. The second string uses values within the range, which
    // must arrive unchanged and in the right fields: 7 as colour, 200 as background.
    check_commands({{"223 limits both colours to 0-255", "(do (string-color 1 300 -5) (string-color 2 7 200))", {}}},
                   [](const CommandCase& c, vntest::ScriptWorld& w) {
                       EXPECT_EQ(w.game.strings[1].colour, 255) << c.rule;
                       EXPECT_EQ(w.game.strings[1].background, 0) << c.rule;
                       EXPECT_EQ(w.game.strings[2].colour, 7) << c.rule;
                       EXPECT_EQ(w.game.strings[2].background, 200) << c.rule;
                   });
}

// Unlike the commands that ignore a bad string number, trace moves it to the nearest valid one: 40
// becomes 31 and -3 becomes 0. The log must hold exactly these three lines in the order of the
// calls, with nothing else written during the run.
TEST(ScriptDataCommands, TraceAppendsTheStringToTheDebugLog) {
    check_commands({{"232 writes its string, a0 limited to 0-31", "(do (trace 2) (trace 40) (trace -3))", {},
                     strings({{2, "two"}, {31, "last"}, {0, "first"}})}},
                   [](const CommandCase& c, vntest::ScriptWorld&) {
                       EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"TRACE: two", "TRACE: last",
                                                                                  "TRACE: first"}))
                           << c.rule;
                   });
}

namespace {

// A game in the workspace with names to fetch: heroes' names in the
// party, item names, map names, interface strings and song names.
void named_game(Game& g) {
    // Copied before g.files is assigned, because the new value is built from the old workspace
    // path.
    const std::string ws = g.files.workspace;
    g.files = GameFiles{"", ws, "game", ws + "/game"};
    gamekit::Kit kit;
    gamekit::MapDefinition town;
    town.number = 0;
    town.name = "Town";
    town.tiles = gamekit::Grid(16, 10);
    // Starts as a copy of the town, so the second map already has tiles of a valid size and only
    // its number and name differ.
    gamekit::MapDefinition meadow = town;
    meadow.number = 1;
    meadow.name = "Meadow";
    gamekit::add_maps(kit, {town, meadow});
    std::vector<gamekit::Item> items(4);
    // Only item 3 gets a name; a fetch that was off by one would find an empty text.
    items[3].name = "Apple";
    kit.add_game(".itm", gamekit::item_lump(items));
    gamekit::InterfaceStrings stt;
    stt.put(80, "Exit");
    kit.add_game(".stt", stt.bytes());
    // Written once the maps, items and interface strings have all been added, so that the files
    // hold them.
    kit.write_directory(ws);
    // Song names count from 0, so song 1 is "Waltz".
    gamekit::write_file(ws + "/songdata.bin", gamekit::songdata({"Title", "Waltz"}, 40));
    gamekit::write_file(ws + "/binsize.bin", gamekit::binsize(std::vector<int>{0, 64, 40}));
    // Makes map 1 the last map of the game, which is why asking for map 2 is refused.
    g.gen[kGenMaxMap] = 1;
    // 39 is the highest slot that get-hero-name accepts.
    g.party.hero_names[39] = "Bree";
}

}  // namespace

// A fetch that works yields 1 and one that is refused yields 0, with the target string left as it
// was. The numbers tried lie on both sides of each limit where there is one: hero slots 39 and 40,
// maps 1 and 2. What get-song-name yields is not checked, only its text.
TEST(ScriptDataCommands, NamesIntoStrings) {
    check_strings({
        {{"204 fetches a hero's name and yields 1", "(set (global 1) (get-hero-name 2 39))", {{1, 1}}, named_game},
         {{2, "Bree"}}},
        {{"204 with slot 40 does nothing and yields 0", "(set (global 1) (get-hero-name 2 40))", {{1, 0}},
          [](Game& g) {
              named_game(g);
              // Slot 40 exists in the party and is given a name, so the refusal must come from the
              // command's own limit and not from an empty slot.
              g.party.hero_names[40] = "Last";
              g.strings[2].text = "old";
          }},
         {{2, "old"}}},
        {{"206 fetches an item's name", "(set (global 1) (get-item-name 0 3))", {{1, 1}}, named_game}, {{0, "Apple"}}},
        {{"206 with item 256 does nothing", "(get-item-name 0 256)", {}, named_game}, {{0, ""}}},
        {{"207 fetches a map's name", "(set (global 1) (get-map-name 4 1))", {{1, 1}}, named_game}, {{4, "Meadow"}}},
        {{"207 beyond the game's last map does nothing", "(set (global 1) (get-map-name 4 2))", {{1, 0}},
          [](Game& g) {
              named_game(g);
              // With a text already in the string, a refused fetch can be told from one that
              // succeeded with an empty name.
              g.strings[4].text = "old";
          }},
         {{4, "old"}}},
        {{"209 fetches an interface string", "(set (global 1) (get-global-string 5 80))", {{1, 1}}, named_game},
         {{5, "Exit"}}},
        {{"209 with text 81 does nothing", "(set (global 1) (get-global-string 5 81))", {{1, 0}}, named_game},
         {{5, ""}}},
        {{"233 fetches a song's name", "(get-song-name 6 1)", {}, named_game}, {{6, "Waltz"}}},
    });
}

// The opposite direction of get-hero-name: the string comes first and the slot second, so string 3
// goes to slot 0. The name is read from the party, since a global holds only numbers.
TEST(ScriptDataCommands, HeroNameFromAString) {
    check_commands({{"205 names the hero in a slot and yields 1", "(set (global 1) (set-hero-name 3 0))", {{1, 1}},
                     strings({{3, "Ada"}})}},
                   [](const CommandCase& c, vntest::ScriptWorld& w) {
                       EXPECT_EQ(w.game.party.hero_names[0], "Ada") << c.rule;
                   });
}

TEST(ScriptDataCommands, ValueDisplay) {
    // The value display is text kept in the map view, outside the globals, so each case carries
    // the text it expects there.
    struct DisplayCase {
        CommandCase c;
        std::string shown;
    };
    // The last case shows 5 before it hides the display. Without that step the empty text would
    // prove nothing, as nothing had been shown yet.
    const std::vector<DisplayCase> cases = {
        {{"77 shows a number's digits without a leading space", "(show-value 42)", {}}, "42"},
        {{"77 shows a negative number", "(show-value -7)", {}}, "-7"},
        {{"210 shows a string", "(show-string 8)", {}, strings({{8, "Hello"}})}, "Hello"},
        {{"79 shows nothing", "(do (show-value 5) (show-no-value))", {}}, ""},
    };
    // One case per call, as with the money cases, so the lambda can compare with the text of its
    // own case.
    for (const DisplayCase& d : cases)
        check_commands({d.c}, [&](const CommandCase& c, vntest::ScriptWorld& w) {
            EXPECT_EQ(w.game.map_mode.view.displayed_value, d.shown) << c.rule;
        });
}
