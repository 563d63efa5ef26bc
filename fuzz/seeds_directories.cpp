// Seeds of the directory targets: tree packs (tree_pack.hpp) of unpacked
// games and of directories of games for the browser, with links, pipes,
// scratch names and odd names among them.
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "gamekit/browse.hpp"
#include "gamekit/gamekit.hpp"
#include "seeds.hpp"
#include "tree_pack.hpp"

using gamekit::Bytes;
using gamekit::text_bytes;
using seeds::Seeds;
using treepack::Entry;

namespace {

// A parent of 0 is the top of the tree; any other number counts the pack's directories from one,
// in the order they are listed. The ending constant picks a suffix, so name is usually without it.
Entry file(const std::string& name, Bytes content, int ending = treepack::kPlain, int parent = 0) {
    return {treepack::kFile, ending, parent, name, std::move(content)};
}
// A directory takes the next number by its place in the list, so putting a new one ahead of others
// shifts the parent numbers their children must use.
Entry directory(const std::string& name, int ending = treepack::kPlain, int parent = 0) {
    return {treepack::kDirectory, ending, parent, name, {}};
}
// The target travels as the entry's content bytes, so an empty target is an entry without content.
Entry link(const std::string& name, const std::string& target, int ending = treepack::kPlain, int parent = 0) {
    return {treepack::kLink, ending, parent, name, text_bytes(target)};
}
// A pipe has no content to carry; opening one for reading normally blocks until a writer appears,
// which code that scans a directory has to reckon with.
Entry pipe(const std::string& name, int ending = treepack::kPlain, int parent = 0) {
    return {treepack::kPipe, ending, parent, name, {}};
}

// The files of an unpacked game as the editor leaves them.
std::vector<Entry> game_files(const std::string& archinym, int parent = 0) {
    // The entries that come out are all files under one parent. As no directory is among them,
    // they use up no directory numbers.
    gamekit::Kit kit(archinym);
    kit.gen(0) = 6;
    kit.add("browse.txt", gamekit::browse_txt("Unpacked " + archinym, "played in place"));
    kit.add_game(".mas", Bytes(1543, 9));
    std::vector<Entry> out;
    for (const auto& [name, bytes] : kit.lumps()) {
        std::string lower = name;
        // std::tolower is undefined for negative values other than EOF, and char may be signed,
        // hence the cast to unsigned char first.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.push_back(file(lower, bytes, treepack::kPlain, parent));
    }
    return out;
}

// first is taken by value because it grows here. Its entries stay in front, so directories in more
// are numbered after those in first; game_files has none, which makes "songs" number 1 for
// song.bam.
Bytes joined(std::vector<Entry> first, const std::vector<Entry>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return treepack::pack(first);
}

// loop.bin points to itself and dangling.bin to a name that is not in the tree. The scratch names
// come both through the kTmp ending and written out in full, in upper case and with nothing before
// the dot. Among the odd names, ".", "..", the empty name and "a/b" cannot be created as ordinary
// entries, so the unpacking side has to cope with them.
Seeds game_directory_seeds() {
    return {
        {"unpacked_game", treepack::pack(game_files("quest"))},
        {"links_and_pipes", joined(game_files("quest"),
                                   {
                                       link("quest.dt0", "quest.gen"),
                                       link("loop.bin", "loop.bin"),
                                       link("dangling.bin", "nowhere"),
                                       link("here", ""),
                                       pipe("quest.say"),
                                       directory("songs"),
                                       file("song.bam", Bytes(40, 1), treepack::kPlain, 1),
                                   })},
        {"scratch_names", treepack::pack({
                              file("lockfile", text_bytes("not ours"), treepack::kTmp),
                              file("playing", Bytes(5, 2), treepack::kTmp),
                              file("QUEST.TMP", Bytes(3, 3)),
                              file(".tmp", Bytes(1, 4)),
                          })},
        {"odd_names", treepack::pack({
                          file(".", text_bytes("dot")),
                          file("..", text_bytes("dot dot")),
                          file("", text_bytes("nameless")),
                          file("a/b", text_bytes("slash")),
                          file("\x01\xff\n", text_bytes("control bytes")),
                          file(std::string(200, 'n'), text_bytes("long")),
                      })},
        {"empty", {}},
    };
}

// The archive holds just these two lumps and no game data. The archinym is the same for every
// caller, so the archives differ in their browse text.
Bytes archive_with_long_name(const std::string& long_name, const std::string& description) {
    return gamekit::archive_bytes(
        {{"ARCHINYM.LMP", text_bytes("game\n")}, {"BROWSE.TXT", gamekit::browse_txt(long_name, description)}});
}

// Tick bytes of the browser target before the tree: below 128 typing keys
// ("a" is 0), 128-133 moves, 136 Enter, 137 Ctrl+H, 138 Esc.
Bytes with_ticks(const Bytes& ticks, const Bytes& tree) {
    // The count is a single byte, so at most 255 ticks fit; a longer list would wrap the count and
    // its remaining ticks would be read as tree. For enter_zeta the output starts 4, 25, 136, 129,
    // 136, followed by the tree.
    Bytes out = {static_cast<uint8_t>(ticks.size())};
    out.insert(out.end(), ticks.begin(), ticks.end());
    out.insert(out.end(), tree.begin(), tree.end());
    return out;
}

Seeds browser_seeds() {
    // Letters count from "a" as 0, which gives 1 for "b" and 25 for "z".
    const uint8_t kDown = 129, kEnd = 133, kEnter = 136, kCtrlH = 137, kEsc = 138, kZ = 25, kB = 1;
    const Bytes cut = archive_with_long_name("Cut", "x");
    // Parent numbers here follow the order of the directories: gamma is 1, zeta 2, work 3, .hidden
    // 4 and delta 5. So the browse text with parent 1 belongs to gamma and the pipe with parent 5
    // to delta. Moving or adding a directory means renumbering these, while files, links and pipes
    // do not count.
    Bytes games = treepack::pack({
        file("alpha", archive_with_long_name("Alpha Quest", "The first game"), treepack::kRpg),
        file("beta", gamekit::archive_bytes({{"GAME.GEN", Bytes(20, 1)}}), treepack::kRpgUpper),
        file("bravo", archive_with_long_name("bravo", std::string(60, 'd')), treepack::kRpg),
        directory("gamma", treepack::kRpgdir),
        file("browse", gamekit::browse_txt("Gamma Unpacked", "a directory game"), treepack::kBrowseTxt, 1),
        directory("zeta"),
        file("inner", archive_with_long_name("Inner Game", ""), treepack::kRpg, 2),
        directory("work", treepack::kTmp),
        directory(".hidden"),
        file(".secret", archive_with_long_name("Secret", ""), treepack::kRpg),
        link("to_zeta", "zeta"),
        link("self", ""),
        pipe("pipe", treepack::kRpg),
        directory("delta", treepack::kRpgdirMixed),
        pipe("browse", treepack::kBrowseTxt, 5),
        file("cut", Bytes(cut.begin(), cut.begin() + 19), treepack::kRpg),
    });
    std::vector<Entry> crowd;
    // Every third file gets the game ending, 90 of 270, and none has any content. With the 40
    // directories below, the pack holds 310 entries.
    for (int i = 0; i < 270; ++i)
        crowd.push_back(file("g" + std::to_string(i), {}, i % 3 == 0 ? treepack::kRpg : treepack::kPlain));
    for (int i = 0; i < 40; ++i) crowd.push_back(directory("d" + std::to_string(i)));
    // "games", "enter_zeta" and "hidden_then_esc" share one tree and differ in their keys alone.
    // "empty" lacks even the count byte.
    return {
        {"games", with_ticks({kDown, kDown, kZ, kEnter, kB, kB, kEnd, kCtrlH, kDown, kEnter}, games)},
        {"enter_zeta", with_ticks({kZ, kEnter, kDown, kEnter}, games)},
        {"hidden_then_esc", with_ticks({kCtrlH, 128, 130, 131, 132, kEsc}, games)},
        {"crowded", with_ticks({kEnd, 130, 131, kEnter}, treepack::pack(crowd))},
        {"empty", {}},
    };
}

const seeds::Register game_directory_set("fuzz_game_directory", game_directory_seeds);
const seeds::Register browser_set("fuzz_browser_list", browser_seeds);

}  // namespace
