#pragma once
// Where the files the player creates go. Settings ("joyset.ini") go beside
// the program, saves and screenshots beside the game archive, each when
// that directory can be written; otherwise into the user's own directory:
// $XDG_CONFIG_HOME/vornavel for settings, $XDG_DATA_HOME/vornavel for saves
// and screenshots, with $HOME/.config and $HOME/.local/share standing in
// for a variable that is unset or not an absolute path.
#include <string>

namespace vn {

enum class UserFiles { kSettings, kData };

// The user's own directory for that kind of file, whether or not it exists;
// "" when neither the variable nor HOME names an absolute path.
std::string user_directory(UserFiles kind);

// The directory a new file of that kind is written in: `beside` when it is
// a directory that can be written, else the user's own directory, created
// when missing; "" when neither can be had.
std::string directory_to_write(const std::string& beside, UserFiles kind);

}  // namespace vn
