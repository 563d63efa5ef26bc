#pragma once
// What the fuzz targets that work on files share: a private directory for
// the process, which is also the current directory (so the debug log lands
// inside it) and is removed when the process ends, error screens that only
// count, and plain file helpers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/error_screen.hpp"

namespace scratch {

// Ends the run with a message: libFuzzer keeps the input that did it.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

// For messages made of parts, which would cost in every call, write
// `if (!holds) fail(...)` instead.
inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

struct Root {
    std::string dir;
    explicit Root(const std::string& tag) {
        std::string name = "/tmp/vornavel-fuzz-" + tag + "-XXXXXX";
        std::vector<char> buf(name.begin(), name.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) fail("no temporary directory");
        dir = buf.data();
        if (chdir(dir.c_str()) != 0) fail("cannot enter " + dir);
    }
    ~Root() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;
};

// The number of error screens shown since the process started; none waits.
inline int& error_screens() {
    static int count = 0;
    static const bool installed = (vn::set_error_screen_handler([](const std::string&) { ++count; }), true);
    (void)installed;
    return count;
}

inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot write " + path);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Byte i of the input, 0 past its end.
inline int byte_at(const uint8_t* data, size_t size, long long i) {
    return i >= 0 && static_cast<unsigned long long>(i) < size ? data[i] : 0;
}

// The signed 16-bit little-endian word at byte i (bytes past the end are 0).
inline int word_at(const uint8_t* data, size_t size, long long i) {
    return static_cast<int16_t>(byte_at(data, size, i) | (byte_at(data, size, i + 1) << 8));
}

}  // namespace scratch
