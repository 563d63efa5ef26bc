/*
 * Builds "browse.txt" from two fixed 40-byte records; a text over 38 characters is cut, though its
 * length word still counts them all.
 */
#include "gamekit/browse.hpp"

namespace gamekit {

Bytes browse_record(const std::string& text, int length_word) {
    // A negative word asks for the text's own length.
    int length = length_word < 0 ? static_cast<int>(text.size()) : length_word;
    Bytes out(40, 0);
    out[0] = static_cast<uint8_t>(length & 0xFF);
    out[1] = static_cast<uint8_t>((length >> 8) & 0xFF);
    for (std::size_t i = 0; i < text.size() && i < 38; ++i) out[2 + i] = static_cast<uint8_t>(text[i]);
    return out;
}

Bytes browse_txt(const std::string& long_name, const std::string& description) {
    Bytes out = browse_record(long_name);
    Bytes second = browse_record(description);
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

}  // namespace gamekit
