#include "platform/debug_log.hpp"

#include "platform/safe_file.hpp"

namespace vn {

namespace {

// The line as it is written: a control character or a byte above 126 as
// "\x" and two hexadecimal digits, so that no name from a game file can
// break the line or reach a terminal that shows the log.
std::string escaped(const std::string& line) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size() + 1);
    for (char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u <= 126) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace

void debug_log(const std::string& line) { append_to_file("g_debug.txt", text_bytes(escaped(line) + "\n")); }

}  // namespace vn
