#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::text_bytes;
using seeds::Seeds;

namespace {

// Settings files as the calibration writes them, in other cases and
// spacing, with values out of range and overlong lines.
Seeds joyset_seeds() {
    return {
        {"saved.ini", text_bytes("#Joystick/gamepad configuration\nUPTHRESH=-33\nDOWNTHRESH=30\nLEFTTHRESH=-31\n"
                                 "RIGHTTHRESH=32\nUSEBUTTON=1\nMENUBUTTON=0\n")},
        {"lower.ini", text_bytes("usebutton= 1\r\nmenubutton =0\r\nupthresh=  -5  \r\n")},
        {"range.ini", text_bytes("MENUBUTTON=7\nUSEBUTTON=-99999999999999999999999\nUPTHRESH=1-2-3x\n")},
        {"long.ini", text_bytes("UPTHRESH=" + std::string(5000, '9') + "\n" + std::string(3000, 'x'))},
        {"many.ini", [] {
             std::string s;
             for (int i = 0; i < 150; ++i) s += "DOWNTHRESH=" + std::to_string(i) + "\n";
             return text_bytes(s);
         }()},
        {"empty.ini", {}},
        {"binary.ini", Bytes{0, 255, '\n', 'U', 'S', 'E', 'B', 'U', 'T', 'T', 'O', 'N', '=', 0, '1'}},
    };
}

// Input scripts: every action and key form, and lines that are refused.
Seeds script_seeds() {
    return {
        {"walk.txt", text_bytes("2 tap space   # leave the title\n+30 down right\n+6 up right\n+2 shot /tmp/x.bmp\n")},
        {"codes.txt", text_bytes("0 down 01\n0 up 127\n+1 tap F12\n+0 close\n")},
        {"back.txt", text_bytes("5 tap a\n4 tap b\n")},
        {"far.txt", text_bytes("999999999999 tap a\n+999999999999 tap a\n")},
        {"junk.txt", text_bytes("x y z\n\t\n#\n3 shot    \n")},
        {"empty.txt", {}},
    };
}

const seeds::Register joyset_set("fuzz_joyset", joyset_seeds);
const seeds::Register script_set("fuzz_input_script", script_seeds);

}  // namespace
