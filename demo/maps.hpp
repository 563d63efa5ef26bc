#pragma once
// The demo's two maps: the walled town of Willowby (the camera stops at its
// edges) and the meadows around it (the world wraps around), with their
// townsfolk, animals and objects.
#include <string>
#include <vector>

#include "gamekit/map.hpp"

namespace demo {

constexpr int kTownMap = 0;
constexpr int kFieldMap = 1;

// Where a new game starts, in the town, facing down.
constexpr int kStartX = 15;
constexpr int kStartY = 12;

// Tiles of the town's set pieces.
constexpr int kCrateX = 25, kCrateY = 9;    // in the opening of the fenced garden
constexpr int kChestX = 27, kChestY = 8;    // in the garden's far corner
constexpr int kCoinX = 20, kCoinY = 10;     // lying in the street
constexpr int kGateX = 15, kGateY = 23;     // in the south wall, a door to the meadows

// Where the town gate stands in the meadows (a door back to town).
constexpr int kFieldGateX = 10, kFieldGateY = 5;

// Items, numbered as in the ".itm" lump.
enum Item : int { kWoodSword = 0, kOldKey, kSilverCoin, kApple, kItemCount };

// Tags of the game.
constexpr int kTagHasKey = 2;        // the party carries the old key
constexpr int kTagHasCoin = 3;
constexpr int kTagBreeJoined = 4;    // Bree said yes: she is in the party, no longer in town
constexpr int kChestUse = 1;         // one-time use numbers (tag 1000 + n)
constexpr int kCoinUse = 2;
constexpr int kTagChestOpened = 1000 + kChestUse;
constexpr int kTagCoinTaken = 1000 + kCoinUse;

// Harm done by the bog to each hero per step.
constexpr int kBogDamage = 3;

// The town's NPC definitions (numbers in its "n" lump).
enum TownNpc : int {
    kNpcBree,
    kNpcCorin,
    kNpcDara,
    kNpcGuard,
    kNpcElder,
    kNpcBaker,
    kNpcChild,
    kNpcCat,
    kNpcHen,
    kNpcCrate,
    kNpcChest,
    kNpcOpenChest,
    kNpcGate,
    kNpcCoin,
    kNpcBrazier,
    kTownNpcCount
};

std::vector<gamekit::MapDefinition> demo_maps();

}  // namespace demo
