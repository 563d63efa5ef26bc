/*
 * Parses an input script, one event per line in the form "snapshot action argument", into a list
 * of key, close and screenshot events ordered by snapshot. `load_input_script` reads the file and
 * hands its text to `parse_input_script`, which cuts each line into words, checks them and
 * collects the events before sorting them. Parsing stops at the first bad line with a message
 * naming the file and line, and the result is replaced only when the whole text was accepted.
 */
#include "platform/input_script.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/scan_codes.hpp"
#include "platform/utility.hpp"

namespace vn {

namespace {

// Snapshot numbers beyond this are refused (no run takes that many).
constexpr long long kMaxSnapshot = 1'000'000'000'000LL;

bool all_digits(const std::string& s) {
    // The empty string is refused explicitly, because all_of is true for an empty range.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most 13 digits (leading zeros aside), or -1.
long long decimal(const std::string& s) {
    if (!all_digits(s)) return -1;
    std::size_t first = s.find_first_not_of('0');
    // Thirteen digits fit easily in a long long, so the loop below cannot overflow. A string of
    // zeros alone has no first digit to find and gives 0.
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
    // At the end of the line this is an empty string, which the parser takes as a missing word.
    return line.substr(start, pos - start);
}

std::string rest_of(const std::string& line, std::size_t pos) {
    // Only the ends are trimmed; blanks inside stay, so a file name may contain them.
    std::size_t a = line.find_first_not_of(" \t\r\v\f", pos);
    if (a == std::string::npos) return "";
    std::size_t b = line.find_last_not_of(" \t\r\v\f");
    return line.substr(a, b - a + 1);
}

}  // namespace

// Names are tried before numbers and must be lower case in the table to match. 0 means no such
// key, so it is not accepted as a code.
int script_key_code(const std::string& name) {
    std::string n = lower_case(name);
    for (const ScanName& k : kScanNames)
        if (n == k.name) return k.scan;
    long long code = decimal(n);
    return code >= 1 && code <= 127 ? static_cast<int>(code) : 0;
}

bool parse_input_script(const std::string& text, const std::string& file_name, InputScript& out,
                        std::string& error) {
    std::vector<ScriptEvent> events;
    // The snapshot of the last accepted line, from which +N counts; a +N on the first event line
    // counts from 0.
    long long previous = 0;
    int line_no = 0;
    std::istringstream lines(text);
    std::string line;
    // Returns false so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& what) {
        error = file_name + ":" + std::to_string(line_no) + ": " + what;
        return false;
    };
    auto add = [&](const ScriptEvent& e) { events.push_back(e); };

    while (std::getline(lines, line)) {
        ++line_no;
        std::size_t hash = line.find('#');
        // The comment is cut off before any word is read, so a screenshot's file name cannot
        // contain "#".
        if (hash != std::string::npos) line.erase(hash);
        std::size_t pos = 0;
        std::string when = next_word(line, pos);
        if (when.empty()) continue;

        bool relative = when[0] == '+';
        long long n = decimal(relative ? when.substr(1) : when);
        // This also catches a lone "+", whose number part is empty.
        if (n < 0) return fail("\"" + when + "\" is not a snapshot number or +N");
        // The sum stays far inside the range: `previous` has passed the limit below and n has at
        // most 13 digits.
        long long snapshot = relative ? previous + n : n;
        if (snapshot > kMaxSnapshot) return fail("snapshot " + when + " is too far away");
        // Several lines may share a snapshot; only going backwards is an error.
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
            // A tap is a press and a release one snapshot later: "5 tap a" gives down at 5 and up
            // at 6.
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
        // A tap's release does not move this on, so "+1" after a tap at 5 means 6, the snapshot of
        // the release.
        previous = snapshot;
    }
    // A tap's release can come after a later line of the same snapshot;
    // events of one snapshot keep the order of their lines.
    std::vector<std::pair<ScriptEvent, std::size_t>> numbered;
    // std::sort does not keep equal elements in order, so each event carries its position as a
    // tie-breaker. "5 tap a" followed by "5 down b" becomes a down, b down, a up.
    for (std::size_t i = 0; i < events.size(); ++i) numbered.emplace_back(std::move(events[i]), i);
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
        return a.first.snapshot != b.first.snapshot ? a.first.snapshot < b.first.snapshot : a.second < b.second;
    });
    events.clear();
    for (auto& [e, i] : numbered) events.push_back(std::move(e));
    // The only change to `out`, so a failed parse leaves the earlier script in place.
    out.events = std::move(events);
    return true;
}

bool load_input_script(const std::string& path, InputScript& out, std::string& error) {
    std::optional<std::string> text = read_file_text(path);
    if (!text) {
        // No line has been read at this point, so the message names only the file.
        error = path + ": cannot be read";
        return false;
    }
    return parse_input_script(*text, path, out, error);
}

}  // namespace vn
