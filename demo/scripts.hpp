#pragma once
// The demo's scripts, written in gamekit's script notation.
#include <string>

namespace demo {

constexpr int kBakerScript = 1;  // the baker counts her customers
constexpr int kBakerCustomers = 1;  // the global she counts them in

// Every script of the game, as notation.
std::string demo_scripts();

}  // namespace demo
