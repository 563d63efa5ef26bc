#pragma once
#include <string>

namespace vn {

// Where the game's files are: the workspace directory, the archinym and the
// lump prefix (workspace + "/" + archinym) that most lump names start with.
struct GameFiles {
    std::string game_path;  // the archive or unpacked directory played
    std::string workspace;  // ".../playing.tmp", no trailing "/"
    std::string archinym;
    std::string prefix;
};

}  // namespace vn
