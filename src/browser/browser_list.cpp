/*
 * Builds the browser's list for one directory and applies a tick of keys to it. A build fills the
 * entry array in order: the path from the root down, then subdirectories, then games, whose long
 * names are read before everything below the path is sorted. File names and long names both arrive
 * through scratch files that are deleted after reading. Choosing a directory rewrites the current
 * path and builds again, which replaces the entries and resets the cursor, so references into the
 * old list must not be used afterwards.
 */
#include "browser/browser_list.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/records.hpp"
#include "platform/scan_codes.hpp"
#include "core/archive.hpp"
#include "platform/utility.hpp"

namespace vn {

namespace {


bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The first differing lowercased character decides, compared as unsigned so that the sign of char
// has no effect. If one name is the start of the other, the shorter comes first.
bool less_nocase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(lower_char(a[i])), y = static_cast<unsigned char>(lower_char(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// The names list_files finds, read back from the scratch listing, which is
// then deleted.
std::vector<std::string> listing(const Browser& b, const std::string& glob, int mask) {
    std::string scratch = b.scratch + "vnbrowse.tmp";
    list_files(b.current + glob, b.show_hidden ? mask | kAttrHidden : mask, scratch);
    std::vector<std::string> names;
    const std::string text = read_file_text(scratch).value_or("");
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        if (end > start) names.push_back(text.substr(start, end - start));
    }
    // A search without matches writes no file, so a listing left here could be read back as the
    // result of a later, empty search.
    std::remove(scratch.c_str());
    return names;
}

struct Builder {
    Browser& b;
    const BrowserProgress& progress;
    bool rebuilding;

    // The last index stops at 255, the end of the fixed array; names found after that are dropped
    // silently.
    bool full() const { return b.last >= kBrowserEntries - 1; }
    void add(int kind, const std::string& path, const std::string& display = "") {
        if (full()) return;
        BrowserEntry& e = b.entries[static_cast<std::size_t>(++b.last)];
        e.kind = kind;
        e.path = path;
        e.display = display;
        e.description.clear();
        step();
    }
    void step() {
        if (!rebuilding || b.progress >= kBrowserProgressMax) return;
        ++b.progress;
        if (progress) progress(b.progress);
    }
};

// Fetches "browse.txt" by copying it from a game directory or unlumping it from an archive.
// Without one, the display name stays empty and the caller falls back to the path.
void read_long_name(Browser& b, BrowserEntry& e) {
    std::string source = b.current + e.path;
    std::string scratch = b.scratch + "browse.txt";
    // A leftover file would otherwise give this game another one's name when it has no
    // "browse.txt" itself.
    std::remove(scratch.c_str());
    if (dir_exists(source))
        copy_file(source + "/browse.txt", scratch);
    else
        unlump_archive(source, "browse.txt", b.scratch);
    if (!file_exists(scratch)) return;
    e.display = read_browse_text(scratch, 0);
    e.description = read_browse_text(scratch, 1);
    std::remove(scratch.c_str());
}

}  // namespace

std::string read_browse_text(const std::string& file, int record) {
    std::array<int32_t, 20> words{};
    load_record(file, record, words, 40);
    return read_counted_string(words, 0, kBrowseLongNameMax);
}

void build_browser_list(Browser& b, const BrowserProgress& progress) {
    bool rebuilding = b.built_once;
    for (BrowserEntry& e : b.entries) e = BrowserEntry{};
    b.last = -1;
    b.progress = 0;
    if (rebuilding && progress) progress(0);
    if (b.current.empty()) b.current = current_directory();
    if (b.current.back() != '/') b.current += '/';
    Builder build{b, progress, false};

    build.add(kBrowseRoot, "/", "/");
    // Switched on after the root is added, so the root takes no progress step.
    build.rebuilding = rebuilding;
    // Splits the path after its leading "/": "/home/user/" gives "home/" and "user/". Joined to
    // the root entry in order, the pieces spell the directory again, which choosing a path entry
    // relies on.
    std::size_t start = 1;
    while (start < b.current.size()) {
        std::size_t slash = b.current.find('/', start);
        if (slash == std::string::npos) break;
        if (slash > start) build.add(kBrowseDirectory, b.current.substr(start, slash + 1 - start));
        start = slash + 1;
    }

    constexpr int kDirectories = 21, kFiles = 237;
    // Parents are already listed as path entries, and ".rpgdir" directories are added as games
    // further down.
    for (const std::string& name : listing(b, "*.*", kDirectories))
        if (name != "." && name != ".." && !ends_with(name, ".tmp") && !ends_with_nocase(name, ".rpgdir"))
            build.add(kBrowseSubdirectory, name);
    for (const std::string& name : listing(b, b.pattern, kFiles)) build.add(kBrowseGame, name);
    for (const std::string& name : listing(b, "*.rpgdir", kDirectories)) build.add(kBrowseGame, name);

    for (int i = 0; i <= b.last; ++i) {
        BrowserEntry& e = b.entries[static_cast<std::size_t>(i)];
        if (e.kind == kBrowseGame) read_long_name(b, e);
        if (e.display.empty()) e.display = e.path;
    }

    auto first = b.entries.begin(), stop = b.entries.begin() + (b.last + 1);
    while (first != stop && first->kind != kBrowseSubdirectory && first->kind != kBrowseGame) ++first;
    // The path entries stay in front, unsorted. The second sort is stable, so it groups by kind
    // and keeps the name order within each: games "beta" and "Alpha" with subdirectory "Zoo" end
    // as "Zoo", "Alpha", "beta".
    std::stable_sort(first, stop, [](const BrowserEntry& x, const BrowserEntry& y) { return less_nocase(x.display, y.display); });
    std::stable_sort(first, stop, [](const BrowserEntry& x, const BrowserEntry& y) { return x.kind < y.kind; });

    b.cursor = 0;
    // Leaves the cursor on the deepest path entry, the current directory itself, unless the next
    // loop finds a game.
    for (int i = 0; i <= b.last; ++i) {
        int kind = b.entries[static_cast<std::size_t>(i)].kind;
        if (kind == kBrowseDirectory || kind == kBrowseRoot) b.cursor = i;
    }
    for (int i = 0; i <= b.last; ++i)
        if (b.entries[static_cast<std::size_t>(i)].kind == kBrowseGame) {
            b.cursor = i;
            break;
        }
    b.top = larger(0, b.cursor - kBrowserRows);
    b.built_once = true;
}

std::string entry_information(const BrowserEntry& entry) {
    switch (entry.kind) {
        case kBrowseDrive: return "Drive";
        case kBrowseDirectory: return "Directory";
        case kBrowseSubdirectory: return "Subdirectory";
        case kBrowseRoot: return "Root";
        default: return entry.description;
    }
}

BrowserTick browser_tick(Browser& b, const BrowserKeys& keys, const BrowserProgress& progress) {
    auto pressed = [&](int scan) { return keys.value(scan) > 1; };
    if (pressed(kScanEsc)) return {BrowserTick::kCancel, ""};

    int old_cursor = b.cursor, old_top = b.top;
    if (pressed(kScanUp)) b.cursor = wrap_step(b.cursor, 0, b.last, -1);
    if (pressed(kScanDown)) b.cursor = wrap_step(b.cursor, 0, b.last, 1);
    if (pressed(kScanPageUp)) b.cursor = larger(0, b.cursor - kBrowserRows);
    if (pressed(kScanPageDown)) b.cursor = smaller(b.last, b.cursor + kBrowserRows);
    if (pressed(kScanHome)) b.cursor = 0;
    if (pressed(kScanEnd)) b.cursor = b.last;
    // Scrolls just enough to keep the cursor among the visible rows: with top 0 and the cursor at
    // 20, the lower bound is 4, so top becomes 4.
    b.top = clamp(b.top, b.cursor - kBrowserRows, b.cursor);
    if (b.cursor != old_cursor || b.top != old_top || b.refresh) {
        b.info = entry_information(b.entries[static_cast<std::size_t>(b.cursor)]);
        b.refresh = false;
    }

    if (pressed(kScanSpace) || pressed(kScanEnter)) {
        b.info.clear();
        // The information line stays blank for the rest of this tick; the next one fills it from
        // the entry then under the cursor.
        b.refresh = true;
        const BrowserEntry& chosen = b.entries[static_cast<std::size_t>(b.cursor)];
        switch (chosen.kind) {
            case kBrowseDirectory:
            case kBrowseRoot: {
                std::string path;
                int root = 0;
                while (root < b.cursor && b.entries[static_cast<std::size_t>(root)].kind != kBrowseRoot) ++root;
                // Joins the pieces from the root to the cursor: with "/", "home/", "user/" and the
                // cursor on "home/", the result is "/home/".
                for (int i = root; i <= b.cursor; ++i) path += b.entries[static_cast<std::size_t>(i)].path;
                b.current = path;
                build_browser_list(b, progress);
                break;
            }
            case kBrowseSubdirectory:
                // The path must be extended before the rebuild, which clears the entry `chosen`
                // refers to.
                b.current += chosen.path + "/";
                build_browser_list(b, progress);
                break;
            case kBrowseGame: return {BrowserTick::kChosen, b.current + chosen.path};
            default: break;
        }
    }

    if (keys.value(kScanCtrl) == 0) {
        for (int scan = kScan1; scan <= kScanSlash; ++scan) {
            char c = keys.character ? keys.character(scan) : 0;
            if (!pressed(scan) || c == 0) continue;
            // Starts after the cursor and wraps, so repeating a letter steps through its matches:
            // with last 9 and the cursor at 8, it tries 9, then 0 to 7.
            for (int k = 1; k <= b.last; ++k) {
                int i = (b.cursor + k) % (b.last + 1);
                const BrowserEntry& e = b.entries[static_cast<std::size_t>(i)];
                if ((e.kind == kBrowseSubdirectory || e.kind == kBrowseGame) && !e.display.empty() &&
                    lower_char(e.display[0]) == lower_char(c)) {
                    b.cursor = i;
                    break;
                }
            }
            // The first pressed key that types a character ends the scan, matched or not, so a
            // tick makes at most one jump.
            break;
        }
    } else if (pressed(kScanH)) {
        b.show_hidden = !b.show_hidden;
        build_browser_list(b, progress);
    }
    return {};
}

}  // namespace vn
