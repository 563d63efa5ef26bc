#pragma once
// The demo's tileset: 160 tiles of 20 x 20 pixels drawn by code, and the
// tile-animation patterns that move its water, bog, fountain, flowers and
// lamps.
//
// Rows 0-5 hold still tiles. Row 6 holds the second animated range: four
// kinds (bog, fountain, flowers, lamp) of four frames each, frame f of kind
// k at tile 96 + 4 f + k, so the pattern steps right by four. Rows 7-9 hold
// the water: frame f of the water whose land sides are `mask` at tile
// 112 + 16 f + mask, so the pattern steps down a row.
#include <vector>

#include "gamekit/graphics.hpp"
#include "gamekit/map.hpp"

namespace demo {

// Sides of a tile, as bits of an edge mask.
constexpr int kSideN = 1, kSideE = 2, kSideS = 4, kSideW = 8;

enum Tile : int {
    kGrass = 0,
    kGrassTufts = 1,
    kGrassDots = 2,
    kFlowersRed = 3,
    kFlowersWhite = 4,
    kRock = 5,
    kBush = 6,
    kStump = 7,
    kSignpost = 8,
    kWell = 9,
    kCobbles = 10,
    kBridge = 11,       // crossed north to south; its rails stop east and west
    kFlowerBed = 12,
    kCrops = 13,
    kSandTile = 14,
    kBarrel = 15,
    kPath = 16,         // + the mask of sides that meet grass
    kWallFace = 32,     // a stone wall seen from the front
    kWallTop = 33,      // the same wall seen from above
    kWallIvy = 34,
    kGateway = 35,      // the opening in the wall, a path between posts
    kHaystack = 36,
    kBench = 37,
    kStallRed = 38,     // a market stall's awning
    kStallBlue = 39,
    kTallGrass = 40,
    kFence = 48,        // + the mask of sides with a fence
    kRoofLeft = 64,     // the ridge row of a roof
    kRoofMiddle = 65,
    kRoofRight = 66,
    kRoofChimney = 67,
    kEaveLeft = 68,     // the lower row of a roof
    kEaveMiddle = 69,
    kEaveRight = 70,
    kHouseLeft = 71,    // the house front
    kHouseWall = 72,
    kHouseWindow = 73,
    kHouseDoor = 74,
    kHouseRight = 75,
    kHouseSign = 76,
    kTreeTop = 80,
    kTreeTrunk = 81,
    kPineTop = 82,
    kPineTrunk = 83,
    kOakTopLeft = 84,
    kOakTopRight = 85,
    kOakLeft = 86,
    kOakRight = 87,
    kCanopy = 88,       // thick woods: walkers pass under them
    kStonePost = 89,    // the posts of the field's town gate
    kAnimatedKinds = 96,
    kWaterFrames = 112,
};

// Kinds of the second animated range, as map tile bytes.
enum AnimatedTile : int {
    kWaterTile = 160,   // + the mask of sides that meet land
    kBogTile = 208,     // a harm tile
    kFountainTile = 209,
    kSwayingFlowers = 210,
    kLampTile = 211,
};

constexpr int kWaterFrameCount = 3;

std::vector<gamekit::Pixels> tileset_tiles();
gamekit::TileAnimation tile_animation();

// The passability of a tile byte: walls on the sides that stop walkers,
// overhead tiles, harm tiles.
int tile_passability(int tile);

}  // namespace demo
