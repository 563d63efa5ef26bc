/*
 * Turns stick readings into words of the joystick record, carries the record's thresholds and
 * button choices to and from a small text file, and measures them on a calibration screen.
 * in.joystick is the shared state: read_joystick refreshes its position and button words, while
 * the settings reader and the calibration fill the others. Each calibration frame steps first and
 * draws second, so the picture shows the reading just taken. The file stores button words less 2,
 * and applying it adds the 2 again.
 */
#include "platform/joystick.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/input.hpp"
#include "platform/clock.hpp"
#include "platform/frame.hpp"
#include "platform/graphics.hpp"
#include "platform/records.hpp"
#include "platform/safe_file.hpp"
#include "platform/text.hpp"
#include "platform/user_dirs.hpp"
#include "platform/video.hpp"

namespace vn {

namespace {

constexpr const char* kSettingsName = "joyset.ini";
constexpr int kSettingsLines = 100;
// The longest head, "RIGHTTHRESH=", has 12 characters, so head and value need at most 12 + 32 = 44
// of the 64 kept from a line.
constexpr std::size_t kValueChars = 32;
// Only the start of a line can matter: the longest key, "=" and the value.
constexpr std::size_t kLineChars = 64;

struct SettingKey {
    const char* name;
    int word;
    bool button;  // value + 2, limited to the two button words
};

// joystick_settings_text spells these keys out itself, so a key added here must be added there too
// or saving drops it.
constexpr SettingKey kSettingKeys[] = {
    {"UPTHRESH", kJoyUpThreshold, false},     {"DOWNTHRESH", kJoyDownThreshold, false},
    {"LEFTTHRESH", kJoyLeftThreshold, false}, {"RIGHTTHRESH", kJoyRightThreshold, false},
    {"USEBUTTON", kJoyUseButton, true},       {"MENUBUTTON", kJoyCancelButton, true},
};

std::string trim_spaces(const std::string& s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// A file in a directory, whether or not the directory ends in "/".
std::string in_dir(const std::string& dir, const char* name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

bool joystick_state(Input& in, int joystick, JoystickSample& out) {
    if (!in.backend || joystick < 0 || joystick > 3) return false;
    return in.backend->joystick(joystick, out);
}

// An absent stick leaves the record's words as they were, because they are written only after the
// reading succeeded.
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

// Each stick that answers overwrites the same record words, so with both present the record ends
// up holding joystick 1.
void detect_joysticks(Input& in) {
    for (int j = 0; j < 2; ++j) in.joystick_present[static_cast<std::size_t>(j)] = read_joystick(in, j) ? 1 : 0;
}

// A later line for the same key wins, and a word whose key does not occur keeps its value.
void apply_joystick_settings(const std::string& text, std::array<int32_t, kJoystickWords>& record) {
    std::size_t start = 0;
    for (int line_no = 0; line_no < kSettingsLines && start < text.size(); ++line_no) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        for (const SettingKey& key : kSettingKeys) {
            std::string head = std::string(key.name) + "=";
            if (line.size() < head.size() || upper_case(line.substr(0, head.size())) != head) continue;
            int64_t n = digits_number(upper_case(trim_spaces(line.substr(head.size(), kValueChars))));
            // With n = 1 the word becomes 3; with n = 5 it is cut from 7 to 3, so it stays usable
            // as the index of a button word.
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
    std::string own = user_directory(UserFiles::kSettings);
    if (!own.empty() && file_exists(in_dir(own, kSettingsName))) return in_dir(own, kSettingsName);
    return "";
}

bool read_joystick_settings(Input& in) {
    std::string path = joystick_settings_file(in);
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Only the first 100 lines, and only the start of each, are ever used.
    std::string text;
    // Counts the characters kept from the current line; the rest of a long line is read and
    // dropped up to its newline, so its tail cannot pass for a line of its own.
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
    const std::string dir = directory_to_write(in.settings_dir, UserFiles::kSettings);
    if (dir.empty()) return "";
    const std::string path = in_dir(dir, kSettingsName);
    return replace_file(path, text_bytes(joystick_settings_text(in.joystick))) == 0 ? path : "";
}

namespace {

// The steps of the calibration screen, in order.
enum CalibrationStep { kCentre, kPushUp, kPushDown, kPushLeft, kPushRight, kUseButton, kFinishing };

// Indexed by CalibrationStep, so the order must match; kFinishing has no entry and must not be
// looked up.
constexpr const char* kStepMessages[] = {
    "Center Joystick and Press Button", "Push UP and Press Button",  "Push DOWN and Press Button",
    "Push LEFT and Press Button",       "Push RIGHT and Press Button", "Press the USE button",
};

int nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

// Pixels the marker moves per unit of stick position: 0.1 a unit on a 0-800
// scale is 0.4 on the -100..100 one, so a stick pushed all the way takes it
// 40 pixels out (up or down, to the edge of the 100 x 80 box).
constexpr double kMarkerScale = 0.4;

// The calibration screen's state from frame to frame.
struct Calibration {
    int step = kCentre;
    std::string message = kStepMessages[kCentre];
    int countdown = 10;
    int click = 0;  // 0 waiting for a press, 1 waiting for the release, 2 a click completed
    int centre_x = 0;
    int centre_y = 0;
    int x = 0;  // the stick's position in this frame
    int y = 0;
    bool flash = true;  // the message colour of the frame before
};

// One frame of the calibration: the stick read, a click taken, the step it
// completes; false once the sequence is complete and the settings are due.
bool step_calibration(Calibration& c, Input& in) {
    // Thresholds and button words go straight into the live record, so leaving with Esc skips the
    // file but keeps what was already set.
    std::array<int32_t, kJoystickWords>& r = in.joystick;
    // Joystick 1 is read only when joystick 0 is absent. With neither, the words keep old values,
    // which is why a click also requires present.
    bool present = read_joystick(in, 0) || read_joystick(in, 1);
    c.x = r[kJoyX];
    c.y = r[kJoyY];
    c.flash = !c.flash;
    bool button1 = r[kJoyButton1] == 0;
    bool button2 = r[kJoyButton2] == 0;
    // A click: a press (which makes the pressed button the use button),
    // then both buttons released.
    bool clicked = false;
    if (c.click == 0 && present && (button1 || button2)) {
        if (button2) {
            r[kJoyUseButton] = kJoyButton2;
            r[kJoyCancelButton] = kJoyButton1;
        }
        // Tested second, so button 1 becomes the use button when both are down.
        if (button1) {
            r[kJoyUseButton] = kJoyButton1;
            r[kJoyCancelButton] = kJoyButton2;
        }
        c.click = 1;
    } else if (c.click == 1 && present && !button1 && !button2) {
        c.click = 2;
        clicked = true;
    } else if (c.click == 2) {
        // The completed state lasts one frame in which no press is taken; the next frame can start
        // a new click.
        c.click = 0;
    }
    if (c.countdown > 0) --c.countdown;

    // A click completes on the release, so the position used is that of the release frame and the
    // stick must be held over until then.
    if (clicked) {
        switch (c.step) {
            case kCentre:
                // Counting down from 10, clicks completed in the first nine frames are ignored;
                // the tenth is the first that can set the centre.
                if (c.countdown == 0) {
                    c.centre_x = c.x;
                    c.centre_y = c.y;
                    c.step = kPushUp;
                }
                break;
            case kPushUp:
                // The threshold lies 33% of the way back from the pushed position to the centre:
                // with centre 10 and y = -90 it is -90 + 33 = -57.
                r[kJoyUpThreshold] = nearest(c.y + 0.33 * (c.centre_y - c.y));
                c.step = kPushDown;
                break;
            case kPushDown:
                r[kJoyDownThreshold] = nearest(c.y - 0.33 * (c.y - c.centre_y));
                c.step = kPushLeft;
                break;
            case kPushLeft:
                r[kJoyLeftThreshold] = nearest(c.x + 0.33 * (c.centre_x - c.x));
                c.step = kPushRight;
                break;
            case kPushRight:
                r[kJoyRightThreshold] = nearest(c.x - 0.33 * (c.x - c.centre_x));
                c.step = kUseButton;
                break;
            // The press has already set both button words above, so only a pause is left: the next
            // four frames count it down and the fourth returns false.
            case kUseButton:
                c.countdown = 4;
                c.step = kFinishing;
                break;
            default:
                break;
        }
        c.message = c.step < kFinishing ? kStepMessages[c.step] : "";
    }
    return !(c.step == kFinishing && c.countdown == 0);
}

void draw_calibration(const Calibration& c, Video& video, std::span<const int32_t> ui, int page) {
    draw_box(video, ui, 160, 100, 100, 80, 1, page);
    draw_box(video, ui, 160, 100, 20, 20, 3, page);
    // Until the centre is taken there is nothing to measure from, so no marker is drawn. With
    // centre 10 and x = 60 it sits at 50 * 0.4 + 160 = 180.
    if (c.step >= kPushUp)
        draw_box(video, ui, nearest((c.x - c.centre_x) * kMarkerScale + 160),
                 nearest((c.y - c.centre_y) * kMarkerScale + 100), 10, 10, 15, page);
    // In the order up, down, left, right of the steps, since the index is step - kPushUp.
    static constexpr int kThisWay[4][2] = {{124, 40}, {124, 150}, {14, 105}, {224, 105}};
    if (c.step >= kPushUp && c.step <= kPushRight) {
        const int* at = kThisWay[c.step - kPushUp];
        print_outlined(video, ui, "This way!", at[0], at[1], interface_colour(ui, 15), page);
    }
    print_outlined(video, ui, "Calibrate Joystick", 88, 8, interface_colour(ui, 13), page);
    int colour = interface_colour(ui, c.flash ? 4 : 3);
    print_outlined(video, ui, c.message, centre_text_x(c.message, 160), 174, colour, page);
    std::string position = "X=" + std::to_string(c.x) + " Y=" + std::to_string(c.y);
    print_outlined(video, ui, position, centre_text_x(position, 160), 184, colour, page);
}

}  // namespace

void calibrate_joystick(Input& in, Video& video, Clock& clock, std::span<const int32_t> ui, int frame_delay) {
    FrameTimer timer;
    Calibration calibration;
    clear_page(video, video.drawing_page);
    for (;;) {
        start_frame(in, clock, timer, frame_delay);
        if (key_value(in, kScanEsc) > 1) return;
        if (!step_calibration(calibration, in)) {
            save_joystick_settings(in);
            return;
        }
        draw_calibration(calibration, video, ui, video.drawing_page);
        swap_pages(video);
        // Clearing after the swap gives the next frame an empty page, so the old marker and texts
        // do not stay behind.
        clear_page(video, video.drawing_page);
        frame_wait(timer, clock);
    }
}

}  // namespace vn
