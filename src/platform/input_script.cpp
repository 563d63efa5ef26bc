#include "platform/input_script.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/utility.hpp"

namespace vn {

namespace {

struct KeyName {
    const char* name;
    int code;
};

constexpr KeyName kKeyNames[] = {
    {"esc", 1},         {"1", 2},          {"2", 3},          {"3", 4},           {"4", 5},
    {"5", 6},           {"6", 7},          {"7", 8},          {"8", 9},           {"9", 10},
    {"0", 11},          {"minus", 12},     {"equals", 13},    {"backspace", 14},  {"tab", 15},
    {"q", 16},          {"w", 17},         {"e", 18},         {"r", 19},          {"t", 20},
    {"y", 21},          {"u", 22},         {"i", 23},         {"o", 24},          {"p", 25},
    {"lbracket", 26},   {"rbracket", 27},  {"enter", 28},     {"ctrl", 29},       {"a", 30},
    {"s", 31},          {"d", 32},         {"f", 33},         {"g", 34},          {"h", 35},
    {"j", 36},          {"k", 37},         {"l", 38},         {"semicolon", 39},  {"apostrophe", 40},
    {"grave", 41},      {"lshift", 42},    {"backslash", 43}, {"z", 44},          {"x", 45},
    {"c", 46},          {"v", 47},         {"b", 48},         {"n", 49},          {"m", 50},
    {"comma", 51},      {"period", 52},    {"slash", 53},     {"rshift", 54},     {"kpmultiply", 55},
    {"alt", 56},        {"space", 57},     {"capslock", 58},  {"f1", 59},         {"f2", 60},
    {"f3", 61},         {"f4", 62},        {"f5", 63},        {"f6", 64},         {"f7", 65},
    {"f8", 66},         {"f9", 67},        {"f10", 68},       {"numlock", 69},    {"scrolllock", 70},
    {"home", 71},       {"up", 72},        {"pgup", 73},      {"kpminus", 74},    {"left", 75},
    {"kp5", 76},        {"right", 77},     {"kpplus", 78},    {"end", 79},        {"down", 80},
    {"pgdn", 81},       {"insert", 82},    {"delete", 83},    {"f11", 87},        {"f12", 88},
};

// Snapshot numbers beyond this are refused (no run takes that many).
constexpr long long kMaxSnapshot = 1'000'000'000'000LL;

bool all_digits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most 13 digits (leading zeros aside), or -1.
long long decimal(const std::string& s) {
    if (!all_digits(s)) return -1;
    std::size_t first = s.find_first_not_of('0');
    if (first != std::string::npos && s.size() - first > 13) return -1;
    long long n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

// The next blank-separated word of `line` from `pos` on.
std::string next_word(const std::string& line, std::size_t& pos) {
    while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    std::size_t start = pos;
    while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    return line.substr(start, pos - start);
}

std::string rest_of(const std::string& line, std::size_t pos) {
    std::size_t a = line.find_first_not_of(" \t\r\v\f", pos);
    if (a == std::string::npos) return "";
    std::size_t b = line.find_last_not_of(" \t\r\v\f");
    return line.substr(a, b - a + 1);
}

}  // namespace

int script_key_code(const std::string& name) {
    std::string n = lower_case(name);
    for (const KeyName& k : kKeyNames)
        if (n == k.name) return k.code;
    long long code = decimal(n);
    return code >= 1 && code <= 127 ? static_cast<int>(code) : 0;
}

bool parse_input_script(const std::string& text, const std::string& file_name, InputScript& out,
                        std::string& error) {
    std::vector<ScriptEvent> events;
    long long previous = 0;
    int line_no = 0;
    std::istringstream lines(text);
    std::string line;
    auto fail = [&](const std::string& what) {
        error = file_name + ":" + std::to_string(line_no) + ": " + what;
        return false;
    };
    auto add = [&](const ScriptEvent& e) { events.push_back(e); };

    while (std::getline(lines, line)) {
        ++line_no;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::size_t pos = 0;
        std::string when = next_word(line, pos);
        if (when.empty()) continue;

        bool relative = when[0] == '+';
        long long n = decimal(relative ? when.substr(1) : when);
        if (n < 0) return fail("\"" + when + "\" is not a snapshot number or +N");
        long long snapshot = relative ? previous + n : n;
        if (snapshot > kMaxSnapshot) return fail("snapshot " + when + " is too far away");
        if (snapshot < previous)
            return fail("snapshot " + std::to_string(snapshot) + " goes back before snapshot " +
                        std::to_string(previous));

        std::string action = lower_case(next_word(line, pos));
        ScriptEvent e;
        e.snapshot = snapshot;
        if (action == "down" || action == "up" || action == "tap") {
            std::string key = next_word(line, pos);
            if (key.empty()) return fail(action + " needs a key");
            e.key = script_key_code(key);
            if (e.key == 0) return fail("unknown key \"" + key + "\"");
            std::string extra = next_word(line, pos);
            if (!extra.empty()) return fail("unexpected \"" + extra + "\" after the key");
            e.kind = action == "up" ? ScriptEvent::kUp : ScriptEvent::kDown;
            add(e);
            if (action == "tap") {
                e.kind = ScriptEvent::kUp;
                e.snapshot = snapshot + 1;
                add(e);
            }
        } else if (action == "close") {
            std::string extra = next_word(line, pos);
            if (!extra.empty()) return fail("unexpected \"" + extra + "\" after close");
            e.kind = ScriptEvent::kClose;
            add(e);
        } else if (action == "shot") {
            e.path = rest_of(line, pos);
            if (e.path.empty()) return fail("shot needs a file name");
            e.kind = ScriptEvent::kShot;
            add(e);
        } else if (action.empty()) {
            return fail("an action is missing after " + when);
        } else {
            return fail("unknown action \"" + action + "\"");
        }
        previous = snapshot;
    }
    // A tap's release can come after a later line of the same snapshot;
    // events of one snapshot keep the order of their lines.
    std::vector<std::pair<ScriptEvent, std::size_t>> numbered;
    for (std::size_t i = 0; i < events.size(); ++i) numbered.emplace_back(std::move(events[i]), i);
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
        return a.first.snapshot != b.first.snapshot ? a.first.snapshot < b.first.snapshot : a.second < b.second;
    });
    events.clear();
    for (auto& [e, i] : numbered) events.push_back(std::move(e));
    out.events = std::move(events);
    return true;
}

bool load_input_script(const std::string& path, InputScript& out, std::string& error) {
    std::optional<std::string> text = read_file_text(path);
    if (!text) {
        error = path + ": cannot be read";
        return false;
    }
    return parse_input_script(*text, path, out, error);
}

}  // namespace vn
