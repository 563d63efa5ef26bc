#pragma once
// The game browser's list: the current directory's path, its
// subdirectories and the games in it (".rpg" archives and ".rpgdir"
// directories, each shown by its long name from "browse.txt"), and what a
// tick of keys does to it. The screen around it is in browser.hpp.
#include <array>
#include <functional>
#include <string>

namespace vn {

enum BrowserKind : int {
    kBrowseDrive = 0,  // not on this system: there are no drives
    kBrowseDirectory = 1,
    kBrowseSubdirectory = 2,
    kBrowseGame = 3,
    kBrowseRoot = 4,
};

struct BrowserEntry {
    int kind = kBrowseDirectory;
    std::string display;
    std::string description;
    std::string path;  // root "/", a path component ending in "/", or a name
};

constexpr int kBrowserEntries = 256;
constexpr int kBrowserRows = 16;  // n: the list shows rows top .. top + n
constexpr int kBrowserProgressMax = 308;
constexpr int kBrowseLongNameMax = 38;

struct Browser {
    std::array<BrowserEntry, kBrowserEntries> entries;
    int last = -1;  // index of the last entry
    int cursor = 0;
    int top = 0;
    std::string current;  // the current directory, ending in "/"
    std::string pattern = "*.rpg";
    std::string scratch;  // the private temporary directory, ending in "/"
    bool show_hidden = false;
    std::string info;
    bool refresh = true;  // the first tick shows the cursor entry's information
    bool built_once = false;
    int progress = 0;
};

// Called for every progress step of a rebuild (not of the first build):
// draws the next piece of the progress bar.
using BrowserProgress = std::function<void(int progress)>;

// Record `record` (0 the long name, 1 the description) of a "browse.txt"
// file: a 16-bit length limited to 0..38, then the characters.
std::string read_browse_text(const std::string& file, int record);

// Builds the list for the current directory (empty means the process's
// current directory).
void build_browser_list(Browser& browser, const BrowserProgress& progress);

// The text shown on the information line for the cursor entry.
std::string entry_information(const BrowserEntry& entry);

// What the keys of one tick did.
struct BrowserTick {
    enum Outcome { kStay, kCancel, kChosen } outcome = kStay;
    std::string path;  // the chosen game for kChosen
};

// Keys for one tick: the value of a scan code (above 1 newly pressed or
// repeating, above 0 down) and the unshifted character a scan code types
// (0 for none).
struct BrowserKeys {
    std::function<int(int scan_code)> value;
    std::function<char(int scan_code)> character;
};

// One tick: Esc, moving, the information line, choosing, typing to jump
// and Ctrl+H for hidden entries.
BrowserTick browser_tick(Browser& browser, const BrowserKeys& keys, const BrowserProgress& progress);

}  // namespace vn
