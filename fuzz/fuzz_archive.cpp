// Archives of arbitrary bytes, unlumped with each kind of pattern into a
// fresh directory: whatever the bytes, only plain files appear, and only
// inside that directory, and the archive itself is left as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/archive.hpp"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_archive: %s\n", what.c_str());
    std::abort();
}

// A private directory that is also the current one, so the debug log of
// the damaged archives lands inside it too.
struct Root {
    std::string dir;
    Root() {
        char name[] = "/tmp/vornavel-fuzz-archive-XXXXXX";
        if (!mkdtemp(name)) fail("no temporary directory");
        dir = name;
        if (chdir(name) != 0) fail("cannot enter " + dir);
    }
    ~Root() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Root root;
    const std::string archive = root.dir + "/archive.rpg";
    const std::string out = root.dir + "/out";
    {
        std::FILE* f = std::fopen(archive.c_str(), "wb");
        if (!f) fail("cannot write the archive");
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const std::vector<uint8_t> original(data, data + size);
    for (const char* pattern : {"", "*.t?t", "browse.txt"}) {
        fs::create_directory(out);
        vn::unlump_archive(archive, pattern, out + "/");
        for (const auto& e : fs::directory_iterator(root.dir)) {
            std::string name = e.path().filename().string();
            if (name != "archive.rpg" && name != "out" && name != "g_debug.txt") fail("wrote outside: " + name);
        }
        uintmax_t total = 0;
        for (const auto& e : fs::directory_iterator(out)) {
            if (!e.is_regular_file() || e.is_symlink()) fail("not a plain file: " + e.path().string());
            total += e.file_size();
        }
        if (total > size) fail("extracted more bytes than the archive holds");
        if (read_all(archive) != original) fail("the archive changed");
        fs::remove_all(out);
    }
    fs::remove(root.dir + "/g_debug.txt");
    return 0;
}
