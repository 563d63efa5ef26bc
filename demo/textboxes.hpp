#pragma once
// What the townsfolk of Willowby say: the elder's welcome and his warning,
// the baker's apple, and Bree, who asks to come along.
#include <vector>

#include "gamekit/textbox.hpp"

namespace demo {

// Textbox numbers (records of the ".say" lump).
enum Box : int { kBoxElderWelcome = 1, kBoxElderWarning, kBoxBaker, kBoxBree, kBoxCount };

// Boxes 0 .. kBoxCount - 1 (box 0 is never shown).
std::vector<gamekit::Textbox> demo_textboxes();

}  // namespace demo
