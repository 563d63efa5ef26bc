#pragma once
// Small helpers every layer uses: the frame timer, clamping and wrapping of
// values, letter case, file and directory tests, reading and copying files
// and file-name parts.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace vn {

// A stdio file closed when it goes out of scope.
struct StdioFile {
    std::FILE* f = nullptr;
    StdioFile(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
    // Takes over an open descriptor for reading.
    explicit StdioFile(int fd) : f(::fdopen(fd, "rb")) {
        if (!f) ::close(fd);
    }
    ~StdioFile() {
        if (f) std::fclose(f);
    }
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;
    explicit operator bool() const { return f != nullptr; }
};

// The low 16 bits of v as a signed word.
constexpr int32_t sign_extend16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// ---- frame timer ----------------------------------------------------------

struct FrameTimer {
    double target = 0.0;  // clock seconds
    bool set = false;
};

// The frame ends (milliseconds div 55) x 55 ms from now.
void set_frame_wait(FrameTimer& timer, Clock& clock, int milliseconds);
// Sleeps in 5 ms steps until the target has passed.
void frame_wait(FrameTimer& timer, Clock& clock);

// ---- small helpers ----------------------------------------------------------

// Raised to low, then lowered to high: high wins when low > high.
constexpr int clamp(int value, int low, int high) {
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}
constexpr int larger(int a, int b) { return a > b ? a : b; }
constexpr int smaller(int a, int b) { return a < b ? a : b; }
// One wrap of value + step into low..high.
constexpr int wrap_step(int value, int low, int high, int step) {
    int v = value + step;
    if (v > high)
        v -= high - low + 1;
    else if (v < low)
        v += high - low + 1;
    return v;
}

// The letters A-Z and a-z in the other case; every other byte, also those
// above 127, stays as it is (game text is never re-encoded).
constexpr char lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string lower_case(std::string text);
std::string upper_case(std::string text);
// True when `text` ends in `tail`, letters compared without regard to case.
bool ends_with_nocase(const std::string& text, const std::string& tail);

// The number a text of digits stands for: its digits read left to right,
// negative when it starts with "-", other characters skipped; the
// magnitude held within 2147483647.
int64_t digits_number(const std::string& text);

// True when the path names an entry that is not a directory.
bool file_exists(const std::string& path);
// True when the path names a directory.
bool dir_exists(const std::string& path);
// The whole content of a file; none when it cannot be opened or read (a
// directory cannot be read).
std::optional<std::string> read_file_text(const std::string& path);
std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path);
// Copies source to destination in chunks of 16000 bytes; nothing happens
// when the source cannot be opened or is not a regular file (a directory,
// a pipe). Returns true when the copy was made.
bool copy_file(const std::string& source, const std::string& destination);
// Prints "vornavel: " and the line on standard error: a problem the user
// should hear of that does not stop the program.
void print_problem(const std::string& line);

// Everything before the last "." of the file name; unchanged without one.
std::string strip_extension(const std::string& path);
// Everything after the last "/".
std::string file_name_part(const std::string& path);
// The directory of the running executable, ending in "/".
std::string executable_directory(const std::string& argument0);
// The process's current directory, ending in "/".
std::string current_directory();

}  // namespace vn
