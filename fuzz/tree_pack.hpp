#pragma once
// A tree pack: the input of the directory fuzz targets, a run of entries
// that each make one thing in a directory tree:
//   kind byte, parent byte, name length byte, the name, a 16-bit content
//   length (low byte first), the content.
// Kind bits 0-1: a file holding the content, a directory, a symbolic link
// to the content taken as a name beside it ("." when empty), a named pipe.
// Kind bits 2-4 give the name an ending: none, ".rpg", ".rpgdir", ".tmp",
// ".RPG", ".RpgDir", ".lmp", or make the whole name "browse.txt".
// The parent byte names a directory made before (1 the first, 2 the
// second, ...); 0 or any other value is the top. A name keeps its bytes
// but "/" and byte 0, which become "_"; "." and ".." get a "_" in front and
// an empty name is "_". A name that is already there is skipped.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace treepack {

enum Kind { kFile = 0, kDirectory = 1, kLink = 2, kPipe = 3 };
enum Ending { kPlain = 0, kRpg, kRpgdir, kTmp, kRpgUpper, kRpgdirMixed, kLmp, kBrowseTxt };

inline std::string ending_of(int ending) {
    static const char* const endings[] = {"", ".rpg", ".rpgdir", ".tmp", ".RPG", ".RpgDir", ".lmp", ""};
    return endings[ending & 7];
}

inline std::string safe_name(const std::string& raw) {
    std::string name = raw;
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    if (name.empty()) return "_";
    if (name == "." || name == "..") return "_" + name;
    return name;
}

struct Entry {
    int kind = kFile;
    int ending = kPlain;
    int parent = 0;
    std::string name;
    std::vector<uint8_t> content;
};

// The pack of the entries, for seeds.
inline std::vector<uint8_t> pack(const std::vector<Entry>& entries) {
    std::vector<uint8_t> out;
    for (const Entry& e : entries) {
        out.push_back(static_cast<uint8_t>((e.kind & 3) | ((e.ending & 7) << 2)));
        out.push_back(static_cast<uint8_t>(e.parent));
        out.push_back(static_cast<uint8_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(static_cast<uint8_t>(e.content.size() & 0xFF));
        out.push_back(static_cast<uint8_t>((e.content.size() >> 8) & 0xFF));
        out.insert(out.end(), e.content.begin(), e.content.end());
    }
    return out;
}

// Makes the entries of the pack under `top` (an existing directory), at
// most `limit` of them.
inline void build_tree(const std::string& top, const uint8_t* data, size_t size, int limit) {
    std::vector<std::string> dirs = {top};
    size_t at = 0;
    for (int made = 0; made < limit && at + 3 <= size; ++made) {
        const int kind = data[at] & 3, ending = (data[at] >> 2) & 7, parent = data[at + 1];
        const size_t name_length = data[at + 2];
        at += 3;
        std::string raw(reinterpret_cast<const char*>(data + at), std::min(name_length, size - at));
        at += raw.size();
        size_t content_length = at + 1 < size ? data[at] | (data[at + 1] << 8) : 0;
        at = std::min(at + 2, size);
        content_length = std::min(content_length, size - at);
        const uint8_t* content = data + at;
        at += content_length;

        const std::string& dir = parent > 0 && static_cast<size_t>(parent) < dirs.size() ? dirs[parent] : top;
        const std::string name = ending == kBrowseTxt ? "browse.txt" : safe_name(raw) + ending_of(ending);
        const std::string path = dir + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) continue;
        if (kind == kFile) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(content), static_cast<std::streamsize>(content_length));
        } else if (kind == kDirectory) {
            if (::mkdir(path.c_str(), 0700) == 0) dirs.push_back(path);
        } else if (kind == kLink) {
            std::string target =
                content_length ? safe_name(std::string(reinterpret_cast<const char*>(content), content_length)) : ".";
            if (::symlink(target.c_str(), path.c_str()) != 0) continue;
        } else {
            ::mkfifo(path.c_str(), 0600);
        }
    }
}

// What is in a tree, by path below `top`, without following links: "d" a
// directory, "f" and the bytes of a file, "l" and a link's target, "p" a
// pipe.
inline std::map<std::string, std::string> snapshot(const std::string& top) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> seen;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string key = p.lexically_relative(top).string();
        fs::file_status st = fs::symlink_status(p, ec);
        if (fs::is_symlink(st)) {
            seen[key] = "l" + fs::read_symlink(p, ec).string();
        } else if (fs::is_directory(st)) {
            seen[key] = "d";
        } else if (fs::is_regular_file(st)) {
            std::ifstream in(p, std::ios::binary);
            seen[key] = "f" + std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        } else {
            seen[key] = "p";
        }
    }
    return seen;
}

}  // namespace treepack
