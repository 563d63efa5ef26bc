#pragma once
// ".veh": vehicle records (40 words each) with the fields map mode reads.
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

// Option bits of a vehicle (word 9).
enum VehicleOptionBit : int {
    kPassesWalls = 1 << 0,
    kStepOnNpcs = 1 << 2,
    kUsesDoors = 1 << 3,
    kShowsLeader = 1 << 4,
    kShowsParty = 1 << 5,
    kDismountForward = 1 << 6,
    kDismountAhead = 1 << 7,  // with kDismountForward: onto the tile in front
    kNoShadow = 1 << 8,
};

// Terrain types of the terrain fields: 1 A, 2 B, 3 A and B, 4 A or B,
// 5 not A, 6 not B, 7 neither, 8 any; 0 the field's default.
struct Vehicle {
    int speed = 4;           // word 8 (3 means 10)
    int options = 0;         // word 9, VehicleOptionBit
    int encounters = 0;      // word 11: < 0 none, 0 the foemap, n > 0 zone n
    int use_action = 0;      // word 12: -2 nothing, -1 menu, 0 dismount, n > 0 script n
    int menu_action = -1;    // word 13, the same codes
    int riding_tag = 0;      // word 14
    int board_action = 0;    // word 15: n > 0 textbox n, n < 0 script -n
    int dismount_action = 0; // word 16, the same codes
    int wall_ignoring = 0;   // word 17
    int blocking = 0;        // word 18
    int board_terrain = 0;   // word 19
    int dismount_terrain = 0;  // word 20
    int elevation = 0;       // word 21, pixels

    std::vector<int> words() const;  // 40 words
};

// One 80-byte record per vehicle.
Bytes vehicle_lump(const std::vector<Vehicle>& vehicles);

}  // namespace gamekit
