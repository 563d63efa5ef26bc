// The game browser's list of a directory built from the input: games
// (".rpg" archives of any bytes, ".rpgdir" directories with a
// "browse.txt"), subdirectories, links, pipes and scratch names, and then a
// few ticks of keys that move, type, enter subdirectories, choose games and
// switch hidden entries. The browser is drawn after each of them.
//
// The input is one byte n, n key bytes (one a tick, at most 16) and a tree
// pack (tree_pack.hpp) made in the directory. Whatever they hold, every
// list keeps within its 256 entries with cursor and top row in range, the
// path entries first, then subdirectories, then games, each sorted by
// display text without regard to case; each subdirectory is a directory of
// the current directory and each game an archive or ".rpgdir" directory in
// it; long names and descriptions have at most 38 characters; the progress
// bar counts up to at most 308. Nothing is written outside the scratch
// directory, which is left empty, and the tree is left as it was.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "browser/browser.hpp"
#include "browser/browser_list.hpp"
#include "platform/video.hpp"
#include "scratch.hpp"
#include "tree_pack.hpp"
#include "world/interface.hpp"

namespace {

namespace fs = std::filesystem;
using scratch::check;

constexpr int kMaxTicks = 16;
constexpr int kMaxEntries = 300;
constexpr int kCtrl = 29, kH = 35, kEnter = 28;
// A tick byte below 128 is a typing key; 128-133 Up, Down, Page Up, Page
// Down, Home, End; above that by the byte mod 4: 0 Enter (only on a
// subdirectory or a game), 1 Ctrl+H, else Esc.
constexpr int kMoves[] = {72, 80, 73, 81, 71, 79};

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool ends_with_nocase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (lower(s[s.size() - tail.size() + i]) != lower(tail[i])) return false;
    return true;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool not_after(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(lower(a[i])), y = static_cast<unsigned char>(lower(b[i]));
        if (x != y) return x < y;
    }
    return a.size() <= b.size();
}

bool is_directory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void check_list(const vn::Browser& b, const std::string& top) {
    check(b.last >= 0 && b.last < vn::kBrowserEntries, "the last entry out of the list");
    check(b.cursor >= 0 && b.cursor <= b.last, "the cursor out of the list");
    check(b.top >= 0 && b.top <= b.cursor && b.top >= b.cursor - vn::kBrowserRows, "the top row hides the cursor");
    if (b.current.compare(0, top.size(), top) != 0) scratch::fail("the browser left the tree: " + b.current);
    check(b.entries[0].kind == vn::kBrowseRoot, "the root is not first");
    int previous_kind = vn::kBrowseSubdirectory;
    const vn::BrowserEntry* previous = nullptr;
    for (int i = 0; i < vn::kBrowserEntries; ++i) {
        const vn::BrowserEntry& e = b.entries[static_cast<std::size_t>(i)];
        if (i > b.last) {
            check(e.display.empty() && e.path.empty() && e.description.empty(), "an entry beyond the last");
            continue;
        }
        check(!e.display.empty(), "an entry without a display text");
        check(e.description.size() <= vn::kBrowseLongNameMax, "a description beyond 38 characters");
        if (e.kind == vn::kBrowseSubdirectory || e.kind == vn::kBrowseGame) {
            check(e.kind >= previous_kind, "the kinds out of order");
            if (previous && previous->kind == e.kind)
                if (!not_after(previous->display, e.display)) scratch::fail("names out of order: " + e.display);
            previous = &e;
            previous_kind = e.kind;
            check(e.display == e.path || e.display.size() <= vn::kBrowseLongNameMax,
                  "a long name beyond 38 characters");
            const std::string path = b.current + e.path;
            if (e.kind == vn::kBrowseSubdirectory) {
                if (!is_directory(path)) scratch::fail("a subdirectory that is none: " + e.path);
                if (ends_with_nocase(e.path, ".rpgdir") || ends_with(e.path, ".tmp"))
                    scratch::fail("a game or scratch directory listed as a subdirectory: " + e.path);
            } else {
                bool archive = ends_with_nocase(e.path, ".rpg") && !is_directory(path);
                bool unpacked = ends_with_nocase(e.path, ".rpgdir") && is_directory(path);
                if (!(archive || unpacked)) scratch::fail("a game that is none: " + e.path);
            }
        } else {
            check(previous == nullptr, "a path entry after the list");
            check(e.kind == vn::kBrowseDirectory || e.kind == vn::kBrowseRoot, "an entry of no kind");
        }
    }
}

void check_scratch_empty(const std::string& scratch_dir) {
    for (const auto& e : fs::directory_iterator(scratch_dir))
        scratch::fail("left in the scratch directory: " + e.path().filename().string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("browser");
    const std::string games = root.dir + "/games", scratch_dir = root.dir + "/scratch";
    fs::create_directory(games);
    fs::create_directory(scratch_dir);
    const size_t ticks = size > 0 ? std::min<size_t>(data[0], kMaxTicks) : 0;
    const size_t keys_end = std::min(size, 1 + ticks);
    treepack::build_tree(games, data + keys_end, size - keys_end, kMaxEntries);
    const auto before = treepack::snapshot(games);

    vn::Browser b;
    b.current = games + "/";
    b.scratch = scratch_dir + "/";
    static vn::Video video;
    int last_progress = 0;
    const vn::BrowserProgress progress = [&](int p) {
        check(p >= 0 && p <= vn::kBrowserProgressMax, "progress beyond the bar");
        check(p == 0 || p == last_progress + 1, "progress not counting up");
        last_progress = p;
        vn::draw_browser_progress(video, p);
    };
    vn::build_browser_list(b, progress);
    check_list(b, games + "/");
    check_scratch_empty(scratch_dir);
    vn::draw_browser(video, vn::kDefaultInterfaceColours, b, 1);

    for (size_t t = 1; t < keys_end; ++t) {
        const int key = data[t];
        const int moves = static_cast<int>(std::size(kMoves));
        int scan = 0;
        char typed = 0;
        bool ctrl = false;
        if (key < 128) {
            scan = 2 + key % 52;  // a typing key, which types "a" to "z", "0" to "9" or "."
            if (scan == kEnter || scan == kCtrl) scan = 30;
            typed = "abcdefghijklmnopqrstuvwxyz0123456789."[key % 37];
        } else if (key - 128 < moves) {
            scan = kMoves[key - 128];
        } else if (key % 4 == 0) {
            // Enter, but only on what stays inside the tree.
            int kind = b.entries[static_cast<std::size_t>(b.cursor)].kind;
            if (kind != vn::kBrowseSubdirectory && kind != vn::kBrowseGame) continue;
            scan = kEnter;
        } else if (key % 4 == 1) {
            scan = kH;
            ctrl = true;
        } else {
            scan = 1;  // Esc
        }
        const vn::BrowserKeys keys{
            [&](int code) { return code == scan ? 2 : (ctrl && code == kCtrl ? 1 : 0); },
            [&](int code) { return code == scan ? typed : '\0'; },
        };
        const std::string chosen_from = b.current;
        const int cursor = b.cursor;
        const vn::BrowserTick tick = vn::browser_tick(b, keys, progress);
        if (tick.outcome == vn::BrowserTick::kCancel) {
            check(scan == 1, "cancelled without Esc");
            break;
        }
        if (tick.outcome == vn::BrowserTick::kChosen) {
            check(scan == kEnter, "chosen without Enter");
            check(tick.path == chosen_from + b.entries[static_cast<std::size_t>(cursor)].path, "the chosen path");
            break;
        }
        check_list(b, games + "/");
        check_scratch_empty(scratch_dir);
        vn::draw_browser(video, vn::kDefaultInterfaceColours, b, 1);
    }

    check(treepack::snapshot(games) == before, "the games directory changed");
    for (const auto& e : fs::directory_iterator(root.dir)) {
        const std::string name = e.path().filename().string();
        if (!(name == "games" || name == "scratch" || name == "g_debug.txt"))
            scratch::fail("written beside the games: " + name);
    }
    std::error_code ec;
    fs::remove_all(games, ec);
    return 0;
}
