/*
 * Tries the sources of a game in a fixed order and returns at the first that fits. A game argument
 * that fits nothing is reported, but the search goes on, so the player may still end up in the
 * browser.
 */
#include "game/game_choice.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/records.hpp"

namespace vn {

namespace {

std::string with_slash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool same_nocase(const std::string& a, const std::string& b) {
    // With equal lengths, a matching ending is the whole string.
    return a.size() == b.size() && ends_with_nocase(a, b);
}

// Why the game argument is no game; `path` is where it was looked for.
std::string no_game_message(const std::string& argument, const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "cannot find the game " + argument;
    return argument + " is neither a game archive (.rpg) nor a game directory (holding archinym.lmp)";
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

GameChoice choose_game(const GameSources& sources) {
    std::string game = sources.game_argument;
    // From here on the path is absolute, so "a.rpg" in "/home/u" is tested as "/home/u/a.rpg".
    if (!game.empty() && game[0] != '/') game = with_slash(sources.current_directory) + game;
    if (ends_with_nocase(game, ".rpg") && file_exists(game)) return {game, true, false};
    // The test for an empty argument matters because with_slash turns an empty path into "/",
    // which would probe the root directory.
    if (!sources.game_argument.empty() && dir_exists(game) && file_exists(with_slash(game) + "archinym.lmp"))
        return {without_trailing_slashes(game), true, true};
    if (!sources.game_argument.empty()) sources.report(no_game_message(sources.game_argument, game));
    if (!same_nocase(sources.base_name, "game")) {
        std::string beside = with_slash(sources.executable_directory) + sources.base_name + ".rpg";
        if (file_exists(beside)) return {beside, true, false};
    }
    // A missing browser callback counts as cancelled.
    std::string chosen = sources.browse ? sources.browse() : std::string();
    if (chosen.empty()) return {};
    // The browser's choice is taken as it is, without looking for "archinym.lmp".
    if (dir_exists(chosen)) return {without_trailing_slashes(chosen), false, true};
    return {chosen, false, false};
}

std::string program_base_name(const std::string& argument0) { return strip_extension(file_name_part(argument0)); }

}  // namespace vn
