#include "platform/joystick.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/records.hpp"

namespace vn {

namespace {

constexpr const char* kSettingsName = "joyset.ini";
constexpr int kSettingsLines = 100;
constexpr std::size_t kValueChars = 32;
// Only the start of a line can matter: the longest key, "=" and the value.
constexpr std::size_t kLineChars = 64;

struct SettingKey {
    const char* name;
    int word;
    bool button;  // value + 2, limited to the two button words
};

constexpr SettingKey kSettingKeys[] = {
    {"UPTHRESH", kJoyUpThreshold, false},     {"DOWNTHRESH", kJoyDownThreshold, false},
    {"LEFTTHRESH", kJoyLeftThreshold, false}, {"RIGHTTHRESH", kJoyRightThreshold, false},
    {"USEBUTTON", kJoyUseButton, true},       {"MENUBUTTON", kJoyCancelButton, true},
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The digits of the text left to right, negative when it starts with "-";
// other characters are skipped. Held inside the 32-bit range.
int64_t settings_number(const std::string& value) {
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    int64_t n = 0;
    for (char c : value)
        if (c >= '0' && c <= '9') n = std::min<int64_t>(n * 10 + (c - '0'), kLimit);
    return !value.empty() && value[0] == '-' ? -n : n;
}

std::string trim_spaces(const std::string& s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

std::string xdg_settings_dir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return "";
        base = std::string(home) + "/.config";
    }
    return base + "/vornavel";
}

bool write_text(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool joystick_state(Input& in, int joystick, JoystickSample& out) {
    if (!in.backend || joystick < 0 || joystick > 3) return false;
    return in.backend->joystick(joystick, out);
}

bool read_joystick(Input& in, int joystick) {
    if (joystick < 0 || joystick > 1) return false;
    JoystickSample s;
    if (!joystick_state(in, joystick, s)) return false;
    in.joystick[kJoyX] = clamp(s.x, -100, 100);
    in.joystick[kJoyY] = clamp(s.y, -100, 100);
    in.joystick[kJoyButton1] = (s.buttons & 1) ? 0 : -1;
    in.joystick[kJoyButton2] = (s.buttons & 2) ? 0 : -1;
    return true;
}

void detect_joysticks(Input& in) {
    for (int j = 0; j < 2; ++j) in.joystick_present[static_cast<std::size_t>(j)] = read_joystick(in, j) ? 1 : 0;
}

void apply_joystick_settings(const std::string& text, std::array<int32_t, kJoystickWords>& record) {
    std::size_t start = 0;
    for (int line_no = 0; line_no < kSettingsLines && start < text.size(); ++line_no) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        for (const SettingKey& key : kSettingKeys) {
            std::string head = std::string(key.name) + "=";
            if (line.size() < head.size() || upper(line.substr(0, head.size())) != head) continue;
            int64_t n = settings_number(upper(trim_spaces(line.substr(head.size(), kValueChars))));
            if (key.button)
                record[static_cast<std::size_t>(key.word)] = n + 2 < 2 ? 2 : (n + 2 > 3 ? 3 : static_cast<int32_t>(n + 2));
            else
                record[static_cast<std::size_t>(key.word)] = static_cast<int32_t>(n);
        }
    }
}

std::string joystick_settings_text(const std::array<int32_t, kJoystickWords>& record) {
    auto w = [&](int i) { return std::to_string(record[static_cast<std::size_t>(i)]); };
    auto b = [&](int i) { return std::to_string(record[static_cast<std::size_t>(i)] - 2); };
    return "#Joystick/gamepad configuration\n"
           "UPTHRESH=" + w(kJoyUpThreshold) + "\n"
           "DOWNTHRESH=" + w(kJoyDownThreshold) + "\n"
           "LEFTTHRESH=" + w(kJoyLeftThreshold) + "\n"
           "RIGHTTHRESH=" + w(kJoyRightThreshold) + "\n"
           "USEBUTTON=" + b(kJoyUseButton) + "\n"
           "MENUBUTTON=" + b(kJoyCancelButton) + "\n";
}

std::string joystick_settings_file(const Input& in) {
    std::string beside = in.settings_dir + "/" + kSettingsName;
    if (file_exists(beside)) return beside;
    std::string xdg = xdg_settings_dir();
    if (!xdg.empty() && file_exists(xdg + "/" + kSettingsName)) return xdg + "/" + kSettingsName;
    return "";
}

bool read_joystick_settings(Input& in) {
    std::string path = joystick_settings_file(in);
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Only the first 100 lines, and only the start of each, are ever used.
    std::string text;
    std::size_t line_chars = 0;
    int lines = 0;
    for (int c; lines < kSettingsLines && (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') {
            text += '\n';
            line_chars = 0;
            ++lines;
        } else if (line_chars < kLineChars) {
            text += static_cast<char>(c);
            ++line_chars;
        }
    }
    std::fclose(f);
    apply_joystick_settings(text, in.joystick);
    return true;
}

std::string save_joystick_settings(const Input& in) {
    std::string text = joystick_settings_text(in.joystick);
    if (!in.settings_dir.empty() && ::access(in.settings_dir.c_str(), W_OK) == 0) {
        std::string beside = in.settings_dir + "/" + kSettingsName;
        if (write_text(beside, text)) return beside;
    }
    std::string xdg = xdg_settings_dir();
    if (xdg.empty()) return "";
    std::error_code ec;
    std::filesystem::create_directories(xdg, ec);
    std::string path = xdg + "/" + kSettingsName;
    return write_text(path, text) ? path : "";
}

}  // namespace vn
