#pragma once
// "browse.txt": the long name and description the game browser shows.
#include <string>

#include "gamekit/gamekit.hpp"

namespace gamekit {

// One 40-byte record: a 16-bit length (the text's length unless given),
// then the first 38 characters of the text, padded with zeros.
Bytes browse_record(const std::string& text, int length_word = -1);
// Record 0 the long name, record 1 the description.
Bytes browse_txt(const std::string& long_name, const std::string& description = "");

}  // namespace gamekit
