#pragma once
// The 32 script strings: texts that scripts build and may show on the map,
// each with its place, its colours and 16 flag bits (bit 0: shown, bit 1:
// plain text on an opaque background).
#include <array>
#include <cstdint>
#include <string>

namespace vn {

constexpr int kScriptStrings = 32;
constexpr int kScriptStringLength = 40;  // the longest text that building a string keeps
constexpr int kScriptStringColour = 15;

struct ScriptString {
    std::string text;  // one byte a character, codes 0..255
    int32_t x = 0;
    int32_t y = 0;
    int32_t colour = kScriptStringColour;
    int32_t background = 0;
    int32_t bits = 0;
};

using ScriptStrings = std::array<ScriptString, kScriptStrings>;

}  // namespace vn
