/*
 * Paces frames against a clock, changes letter case byte by byte, and reads, copies and locates
 * files. Pacing takes two calls that share a FrameTimer: one sets the target time, the other
 * sleeps until then and clears the flag. The file functions report failure through their return
 * value and leave any message to the caller.
 */
#include "platform/utility.hpp"

#include "platform/debug_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <limits>

namespace vn {

void set_frame_wait(FrameTimer& timer, Clock& clock, int milliseconds) {
    // The integer division comes first, so 100 ms becomes one unit of 55 ms, or 0.055 s, and
    // anything from 0 to 54 ms sets the target to the present moment.
    timer.target = clock.now() + (milliseconds / 55) * 55 / 1000.0;
    timer.set = true;
}

void frame_wait(FrameTimer& timer, Clock& clock) {
    // A microsecond of slack: clock readings summed from 5 ms sleeps carry
    // rounding errors that would otherwise cost a whole extra sleep.
    while (clock.now() < timer.target - 1e-6) clock.sleep_ms(5);
    // The flag serves only the log message; the loop above goes by the target alone.
    if (timer.set)
        timer.set = false;
    else
        debug_log("dowait called without setwait");
}

std::string lower_case(std::string text) {
    for (char& c : text) c = lower_char(c);
    return text;
}

std::string upper_case(std::string text) {
    for (char& c : text) c = upper_char(c);
    return text;
}

bool ends_with_nocase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    const std::size_t start = text.size() - tail.size();
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (lower_char(text[start + i]) != lower_char(tail[i])) return false;
    return true;
}

namespace {

template <typename Bytes>
std::optional<Bytes> read_whole_file(const std::string& path) {
    StdioFile f(path, "rb");
    if (!f) return std::nullopt;
    Bytes out;
    char buf[16384];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.f)) > 0) out.insert(out.end(), buf, buf + got);
    // fread returns 0 both at the end and on an error, so a partly read file is told apart here
    // and not passed off as whole.
    if (std::ferror(f.f)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> read_file_text(const std::string& path) { return read_whole_file<std::string>(path); }

std::optional<std::vector<uint8_t>> read_file_bytes(const std::string& path) {
    return read_whole_file<std::vector<uint8_t>>(path);
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool dir_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool copy_file(const std::string& source, const std::string& destination) {
    // Only a regular file can be copied: a directory is none, and opening a
    // pipe (without O_NONBLOCK) would wait for a writer for ever.
    int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The test is made on the open descriptor, so it concerns the very file that is read below,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // From here the descriptor belongs to `in`, which closes it even when fdopen fails; closing it
    // here as well would be a double close.
    StdioFile in(fd);
    if (!in) return false;
    // Opening with "wb" empties an existing destination, so it waits until the source has proved
    // usable.
    StdioFile out(destination, "wb");
    if (!out) return false;
    char buf[16000];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, in.f)) > 0)
        if (std::fwrite(buf, 1, got, out.f) != got) return false;
    return true;
}

void print_problem(const std::string& line) { std::fprintf(stderr, "vornavel: %s\n", line.c_str()); }

int64_t digits_number(const std::string& text) {
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    int64_t n = 0;
    // Limiting after each digit keeps n x 10 + 9 far inside 64 bits however long the text is.
    // "-12a3" gives -123.
    for (char c : text)
        if (c >= '0' && c <= '9') n = std::min<int64_t>(n * 10 + (c - '0'), kLimit);
    return !text.empty() && text[0] == '-' ? -n : n;
}

std::string strip_extension(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "a.b/c" stays whole, while "a.b/c.txt"
    // becomes "a.b/c".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

std::string file_name_part(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string executable_directory(const std::string& argument0) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating zero, so the length it returned sets the end of the path.
    std::string path = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : argument0;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return current_directory();
    return path.substr(0, slash + 1);
}

std::string current_directory() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return "/";
    std::string dir = buf;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace vn
