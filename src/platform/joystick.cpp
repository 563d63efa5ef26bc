#include "platform/joystick.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>

#include "platform/input.hpp"
#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/records.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"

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

// A file in a directory, whether or not the directory ends in "/".
std::string in_dir(const std::string& dir, const char* name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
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
            int64_t n = digits_number(upper(trim_spaces(line.substr(head.size(), kValueChars))));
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
    std::string beside = in_dir(in.settings_dir, kSettingsName);
    if (file_exists(beside)) return beside;
    std::string xdg = xdg_settings_dir();
    if (!xdg.empty() && file_exists(in_dir(xdg, kSettingsName))) return in_dir(xdg, kSettingsName);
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
        std::string beside = in_dir(in.settings_dir, kSettingsName);
        if (write_text(beside, text)) return beside;
    }
    std::string xdg = xdg_settings_dir();
    if (xdg.empty()) return "";
    std::error_code ec;
    std::filesystem::create_directories(xdg, ec);
    std::string path = in_dir(xdg, kSettingsName);
    return write_text(path, text) ? path : "";
}

namespace {

// The steps of the calibration screen, in order.
enum CalibrationStep { kCentre, kPushUp, kPushDown, kPushLeft, kPushRight, kUseButton, kFinishing };

constexpr const char* kStepMessages[] = {
    "Center Joystick and Press Button", "Push UP and Press Button",  "Push DOWN and Press Button",
    "Push LEFT and Press Button",       "Push RIGHT and Press Button", "Press the USE button",
};

int nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void calibrate_joystick(Input& in, Video& video, Clock& clock, std::span<const int32_t> ui, int frame_delay) {
    std::array<int32_t, kJoystickWords>& r = in.joystick;
    FrameTimer timer;
    int shown = video.visible_page == 1 ? 1 : 0;
    int drawing = 1 - shown;
    clear_page(video, drawing);
    int step = kCentre;
    std::string message = kStepMessages[kCentre];
    int countdown = 10;
    int click = 0;
    int centre_x = 0;
    int centre_y = 0;
    bool flash = false;
    for (;;) {
        set_frame_wait(timer, clock, frame_delay);
        update_keys(in);
        if (key_value(in, kScanEsc) > 1) return;
        bool present = read_joystick(in, 0) || read_joystick(in, 1);
        int x = r[kJoyX];
        int y = r[kJoyY];
        bool button1 = r[kJoyButton1] == 0;
        bool button2 = r[kJoyButton2] == 0;
        // A click: a press (which makes the pressed button the use button),
        // then both buttons released.
        bool clicked = false;
        if (click == 0 && present && (button1 || button2)) {
            if (button2) {
                r[kJoyUseButton] = kJoyButton2;
                r[kJoyCancelButton] = kJoyButton1;
            }
            if (button1) {
                r[kJoyUseButton] = kJoyButton1;
                r[kJoyCancelButton] = kJoyButton2;
            }
            click = 1;
        } else if (click == 1 && present && !button1 && !button2) {
            click = 2;
            clicked = true;
        } else if (click == 2) {
            click = 0;
        }
        if (countdown > 0) --countdown;

        if (clicked) {
            switch (step) {
                case kCentre:
                    if (countdown == 0) {
                        centre_x = x;
                        centre_y = y;
                        step = kPushUp;
                    }
                    break;
                case kPushUp:
                    r[kJoyUpThreshold] = nearest(y + 0.33 * (centre_y - y));
                    step = kPushDown;
                    break;
                case kPushDown:
                    r[kJoyDownThreshold] = nearest(y - 0.33 * (y - centre_y));
                    step = kPushLeft;
                    break;
                case kPushLeft:
                    r[kJoyLeftThreshold] = nearest(x + 0.33 * (centre_x - x));
                    step = kPushRight;
                    break;
                case kPushRight:
                    r[kJoyRightThreshold] = nearest(x - 0.33 * (x - centre_x));
                    step = kUseButton;
                    break;
                case kUseButton:
                    countdown = 4;
                    step = kFinishing;
                    break;
                default:
                    break;
            }
            message = step < kFinishing ? kStepMessages[step] : "";
        }
        if (step == kFinishing && countdown == 0) {
            save_joystick_settings(in);
            return;
        }

        draw_box(video, ui, 160, 100, 100, 80, 1, drawing);
        draw_box(video, ui, 160, 100, 20, 20, 3, drawing);
        if (step >= kPushUp)
            draw_box(video, ui, nearest((x - centre_x) * 0.1 + 160), nearest((y - centre_y) * 0.1 + 100), 10, 10, 15,
                     drawing);
        static constexpr int kThisWay[4][2] = {{124, 40}, {124, 150}, {14, 105}, {224, 105}};
        if (step >= kPushUp && step <= kPushRight) {
            const int* at = kThisWay[step - kPushUp];
            print_outlined(video, ui, "This way!", at[0], at[1], interface_colour(ui, 15), drawing);
        }
        print_outlined(video, ui, "Calibrate Joystick", 88, 8, interface_colour(ui, 13), drawing);
        int colour = interface_colour(ui, flash ? 4 : 3);
        flash = !flash;
        print_outlined(video, ui, message, centre_text_x(message, 160), 174, colour, drawing);
        std::string position = "X=" + std::to_string(x) + " Y=" + std::to_string(y);
        print_outlined(video, ui, position, centre_text_x(position, 160), 184, colour, drawing);

        std::swap(shown, drawing);
        show_page(video, shown);
        clear_page(video, drawing);
        frame_wait(timer, clock);
    }
}

}  // namespace vn
