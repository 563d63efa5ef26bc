// An unpacked game directory built from the input (a tree pack, see
// tree_pack.hpp: files, subdirectories, links and pipes under any names)
// copied into a workspace that holds its lock file.
//
// Afterwards the workspace holds its lock file as it was and, beside it,
// exactly the names of the directory that are regular files themselves
// (a link is never followed) and do not end in ".tmp", each a plain file
// with the same bytes; the game
// directory and everything else in the scratch directory are unchanged.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "core/workspace.hpp"
#include "scratch.hpp"
#include "tree_pack.hpp"

namespace {

namespace fs = std::filesystem;
using scratch::check;

constexpr int kMaxEntries = 64;
const std::string kLock = "lock held";

bool scratch_name(const std::string& name) { return name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("game-directory");
    const std::string game = root.dir + "/game", ws = root.dir + "/playing.tmp", beside = root.dir + "/beside.txt";
    fs::create_directory(game);
    fs::create_directory(ws);
    scratch::write_file(ws + "/lockfile.tmp", reinterpret_cast<const uint8_t*>(kLock.data()), kLock.size());
    scratch::write_file(beside, reinterpret_cast<const uint8_t*>("beside"), 6);
    treepack::build_tree(game, data, size, kMaxEntries);
    const auto before = treepack::snapshot(game);

    vn::copy_game_directory(game, ws);

    check(treepack::snapshot(game) == before, "the game directory changed");
    std::map<std::string, std::string> want = {{"lockfile.tmp", "f" + kLock}};
    for (const auto& e : fs::directory_iterator(game)) {
        const std::string name = e.path().filename().string();
        struct stat st;
        if (scratch_name(name) || ::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const std::vector<uint8_t> bytes = scratch::read_file(e.path().string());
        want[name] = "f" + std::string(bytes.begin(), bytes.end());
    }
    check(treepack::snapshot(ws) == want, "the workspace does not hold the game's files");
    for (const auto& e : fs::directory_iterator(root.dir)) {
        const std::string name = e.path().filename().string();
        if (!(name == "game" || name == "playing.tmp" || name == "beside.txt" || name == "g_debug.txt"))
            scratch::fail("written beside the workspace: " + name);
    }
    check(scratch::read_file(beside) == std::vector<uint8_t>{'b', 'e', 's', 'i', 'd', 'e'}, "a file beside changed");

    std::error_code ec;
    fs::remove_all(game, ec);
    fs::remove_all(ws, ec);
    return 0;
}
