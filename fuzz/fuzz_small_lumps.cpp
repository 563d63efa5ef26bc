// The small lumps read while a game is chosen and started, each of
// arbitrary bytes: every input is "archinym.lmp", "browse.txt",
// "binsize.bin" and the formation sets ".efs" at once. Each reader is
// checked against its layout:
// - the archinym is the first line (up to "\n" or "\r"), lower-cased, when
//   it has at most 8 characters, none of them "/", "\" or a control
//   character, and is not "." or ".."; otherwise the game file's name;
// - record r of "browse.txt" (40 bytes) is a signed 16-bit length limited
//   to 0-38 and then that many characters; the window title is the long
//   name, or the game's path when it is empty;
// - value k of "binsize.bin" is the unsigned 16-bit word at byte 2k, or the
//   default (0, 64, 0, 0; 0 for kinds beyond) when the file is too short;
//   record_words is the larger of that and the program's own size, halved;
// - the encounter frequency of set s is word 0 of the 50-byte record s.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "browser/browser_list.hpp"
#include "core/archive.hpp"
#include "game/game_data.hpp"
#include "platform/records.hpp"
#include "scratch.hpp"

namespace {

using scratch::byte_at;
using scratch::check;
using scratch::word_at;

std::string expected_archinym(const uint8_t* data, size_t size) {
    std::string line;
    for (size_t i = 0; i < size && data[i] != '\n' && data[i] != '\r'; ++i) {
        char c = static_cast<char>(data[i]);
        line.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    bool usable = line.size() <= 8 && line != "." && line != "..";
    for (char c : line) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) usable = false;
    }
    return usable ? line : "quest";
}

std::string expected_browse_text(const uint8_t* data, size_t size, int record) {
    const long long at = 40LL * record;
    int length = std::clamp(word_at(data, size, at), 0, 38);
    std::string text;
    for (int k = 0; k < length; ++k) text.push_back(static_cast<char>(byte_at(data, size, at + 2 + k)));
    return text;
}

void check_archinym(const std::string& ws, const uint8_t* data, size_t size) {
    const std::string archinym = vn::read_archinym(ws, "/games/Quest.RPG");
    check(archinym == expected_archinym(data, size), "the archinym");
    check(vn::usable_archinym(archinym), "an archinym that cannot name lumps");
}

void check_browse(const std::string& ws, const uint8_t* data, size_t size) {
    for (int record : {0, 1, 2, 1000}) {
        std::string text = vn::read_browse_text(ws + "/browse.txt", record);
        if (text != expected_browse_text(data, size, record))
            scratch::fail("browse.txt record " + std::to_string(record));
    }
    check(vn::read_browse_text(ws + "/browse.txt", -1).size() <= 38, "a long name beyond 38 characters");
    const vn::GameFiles files{"/games/quest.rpg", ws, "game", ws + "/game"};
    std::string long_name = expected_browse_text(data, size, 0);
    check(vn::game_window_title(files) == (long_name.empty() ? files.game_path : long_name), "the window title");
}

void check_binsize(const std::string& ws, const uint8_t* data, size_t size) {
    const std::array<int, 4> defaults = {0, 64, 0, 0}, own = {120, 84, 32, 32};
    for (int kind = -1; kind <= 6; ++kind) {
        const bool known = kind >= 0 && kind < 4;
        int want = known ? defaults[static_cast<std::size_t>(kind)] : 0;
        if (kind >= 0 && static_cast<size_t>(2 * kind + 1) < size) want = data[2 * kind] | (data[2 * kind + 1] << 8);
        int got = vn::record_size(ws, kind);
        if (got != want) scratch::fail("record size of kind " + std::to_string(kind));
        int mine = known ? own[static_cast<std::size_t>(kind)] : 0;
        if (vn::record_words(ws, kind) != std::max(mine, got) / 2)
            scratch::fail("record words of kind " + std::to_string(kind));
    }
}

void check_frequencies(const std::string& prefix, const uint8_t* data, size_t size) {
    std::array<int32_t, 255> frequencies;
    frequencies.fill(12345);
    vn::load_encounter_frequencies(prefix, frequencies);
    for (std::size_t set = 0; set < frequencies.size(); ++set)
        if (frequencies[set] != word_at(data, size, 50LL * static_cast<long long>(set)))
            scratch::fail("encounter frequency " + std::to_string(set));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("small-lumps");
    const std::string& ws = root.dir;
    for (const char* name : {"archinym.lmp", "browse.txt", "binsize.bin", "game.efs"})
        scratch::write_file(ws + "/" + name, data, size);
    check_archinym(ws, data, size);
    check_browse(ws, data, size);
    check_binsize(ws, data, size);
    check_frequencies(ws + "/game", data, size);
    return 0;
}
