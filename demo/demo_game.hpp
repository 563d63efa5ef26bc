#pragma once
// The demo game as a whole: "Willowby", a small town with a crate to push,
// a chest with the key to the town gate, and the meadows beyond.
#include <string>

#include <vector>

#include "gamekit/gamekit.hpp"
#include "gamekit/party.hpp"

namespace demo {

constexpr const char* kArchinym = "willowby";
constexpr const char* kLongName = "Willowby";
constexpr const char* kDescription = "A small town, a crate and a key";

// The general data words the demo sets.
constexpr int kHeroCount = 4;
// Hero definitions, in the order of demo_heroes().
constexpr int kHeroBree = 1;
constexpr int kStartGold = 20;

// The heroes, Ash first (he starts the game alone).
std::vector<gamekit::Hero> demo_heroes();

gamekit::Kit demo_kit();

}  // namespace demo
