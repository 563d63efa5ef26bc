#pragma once
// What every menu shares: the interface colour table, the interface
// strings a game may reword (".stt"), the name table of stat, element and
// armour-slot names, and the play clock that runs while the game's loops
// run.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/clock.hpp"
#include "platform/text.hpp"
#include "core/general_data.hpp"

namespace vn {

// ---- interface colours -----------------------------------------------------

// Palette indices by role. Box style s (1..15) fills with entry 16 + 2s and
// borders with entry 17 + 2s.
enum UiColour : int {
    kUiBackground = 0,
    kUiMenuItem = 1,
    kUiDisabledItem = 2,
    kUiSelectedItem = 3,          // + flash bit
    kUiSelectedDisabledItem = 5,  // + flash bit; also marked items
    kUiHighlight = 7,             // + flash bit
    kUiHighlightSteady = 8,
    kUiTimeBar = 9,
    kUiTimeBarReady = 10,
    kUiHealthBar = 11,  // + flash bit
    kUiText = 13,
    kUiOutline = 14,
    kUiDescription = 15,
    kUiGold = 16,
    kUiShadow = 17,
};
constexpr int kBoxStyles = 15;
constexpr int box_fill_colour(int style) { return 16 + 2 * style; }
constexpr int box_border_colour(int style) { return 17 + 2 * style; }

using InterfaceColours = std::array<int32_t, limits::kInterfaceColours>;

// The built-in table.
constexpr InterfaceColours kDefaultInterfaceColours = {
    0,   7,   8,   14,  15,  6,   7,   1,   2,   18,  21,  35,  37,  15,  240, 10,  14,  240,
    18,  28,  34,  44,  50,  60,  66,  76,  82,  92,  98,  108, 114, 124, 130, 140, 146, 156,
    162, 172, 178, 188, 194, 204, 210, 220, 226, 236, 242, 252};

// The play clock's last stamp: the whole second of the clock when a second
// was last added.
struct PlayClock {
    double stamp = 0.0;
};

struct InterfaceData {
    InterfaceColours colours = kDefaultInterfaceColours;
    PlayClock play_clock;
};

// Sets the table to the built-in defaults (at start-up and again once the
// game's general data has been read; a game's own table is not read).
void load_default_colours(InterfaceData& ui);


// ---- interface strings -----------------------------------------------------

// String n of lump_prefix + ".stt": the default when the lump is missing or
// record n (byte 11 x n) starts at or past its end; otherwise the length
// byte at 11 x n and that many characters, at most `limit`, from byte
// 11 x n + 1 on (a long string runs on into the following records; bytes
// past the lump's end are not there). A length of 0 is an empty string.
std::string read_interface_string(const std::string& lump_prefix, int n, const std::string& default_text,
                                  int limit);

// The string numbers that the player uses, with their default and limit.
// Strings 33 and 108 have a second default where they are used elsewhere
// ("Experience" on the status screen, "Equip Who?" from the shop menu); the
// table gives the first.
struct InterfaceStringInfo {
    int number;
    const char* default_text;
    int limit;
};
// The entry for n, or nullptr when the player does not use string n.
const InterfaceStringInfo* interface_string_info(int n);
// read_interface_string with the table's default and limit (an empty
// default and a limit of 10 for numbers the table does not list).
std::string interface_string(const std::string& lump_prefix, int n);

// Entries 0..32 are the strings 0..32 (each at most 10 characters, no
// defaults); 33..40 stay empty; all are empty without the lump. Stat names
// see stat_name_string; element names are 17..24, armour slot names 25..28.
using NameTable = std::array<std::string, 41>;
void load_name_table(const std::string& lump_prefix, NameTable& names);
// The name-table entry that names stat k (0..11): 0, 1, 2, 3, 5, 6, 29, 30,
// 8, 7, 31, 4; -1 outside 0..11.
int stat_name_string(int stat);

// ---- play clock ------------------------------------------------------------

// Adds one second to the play time (general data words 51 days, 52 hours,
// 53 minutes, 54 seconds) when `now` (clock seconds) is at least the stamp
// + 1, or more than 3600 below it (the clock went round); the stamp
// becomes the whole second of now. Seconds carry into minutes, minutes into
// hours, hours into days; at day 32767, 23:59:59 the clock stops. Never more
// than one second per call, however much time passed.
void advance_play_clock(GeneralData& gen, PlayClock& play_clock, double now);
void advance_play_clock(GeneralData& gen, PlayClock& play_clock, Clock& clock);

}  // namespace vn
