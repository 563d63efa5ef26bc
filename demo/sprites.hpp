#pragma once
// The demo's walkabouts: the four heroes, the townsfolk, the animals and
// the objects, each a set of eight 20 x 20 frames (two walking frames for
// each of up, right, down and left) with its own 16-colour palette.
#include <vector>

#include "gamekit/graphics.hpp"

namespace demo {

// Walkabout set n is drawn with 16-colour palette n.
enum Walkabout : int {
    kAsh,
    kBree,
    kCorin,
    kDara,
    kElder,
    kBaker,
    kGuard,
    kChild,
    kCrate,
    kChestClosed,
    kChestOpen,
    kGate,
    kDog,
    kCat,
    kHen,
    kSheep,
    kSlime,
    kRabbit,
    kBrazier,
    kCoin,
    kWanderer,
    kWalkaboutCount
};

// The colours a walkabout's pixels use (0 is see-through).
enum SpriteColour : int {
    kSeeThrough = 0,
    kInk = 1,       // the outline
    kSkinLight = 2,
    kSkinShade = 3,
    kHairLight = 4,
    kHairShade = 5,
    kCloth = 6,
    kClothShade = 7,
    kClothLight = 8,
    kLegs = 9,
    kShoes = 10,
    kEyes = 11,
    kAccent = 12,
    kHat = 13,
    kShine = 14,
    kHatShade = 15,
};

// Frame k of set n is sets[n][k] (row-major, 400 pixels of 0-15).
std::vector<std::vector<gamekit::Pixels>> walkabout_sets();
std::vector<gamekit::Palette16> walkabout_palettes();

}  // namespace demo
