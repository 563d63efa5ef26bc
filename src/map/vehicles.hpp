#pragma once
// Vehicles: NPCs the party boards. While one is ridden the party moves at
// its speed, terrain may block it or let it pass walls, it may fly (the
// walkabouts rise and come down again), and the use and menu keys do what
// the vehicle says. Boarding, rising, descending and dismounting are steps
// of one small state machine that runs once a frame while riding.
#include <array>
#include <cstdint>
#include <string>

#include "map/party_movement.hpp"

namespace vn {

struct MapGame;

constexpr int kVehicleRecordWords = 40;
constexpr int kVehicleRecordBytes = 80;
constexpr int kVehicleStateWords = 22;

// Words of a vehicle record (".veh"); words 8 to 21 are also kept in the
// vehicle state under the same numbers while it is ridden.
enum VehicleWord : int {
    kVehicleSpeed = 8,             // pixels per frame; 3 means 10
    kVehicleOptions = 9,           // VehicleOption bits
    kVehicleEncounters = 11,       // < 0 none, 0 the map's foemap, n > 0 formation set zone n
    kVehicleUseAction = 12,        // -2 nothing, -1 main menu, 0 dismount, n > 0 script n
    kVehicleMenuAction = 13,       // the same for the menu key
    kVehicleRidingTag = 14,        // set while riding (0 and 1: none)
    kVehicleBoardAction = 15,      // n > 0 textbox n, n < 0 script -n, 0 none
    kVehicleDismountAction = 16,   // the same on dismounting
    kVehicleWallIgnoring = 17,     // terrain on which walls are not tested
    kVehicleBlocking = 18,         // terrain a step into is blocked
    kVehicleBoardTerrain = 19,     // boarding only from this terrain
    kVehicleDismountTerrain = 20,  // dismounting only onto this terrain
    kVehicleElevation = 21,        // pixels in the air; 0 a ground vehicle
};

enum VehicleOption : int {
    kVehiclePassesWalls = 0,
    kVehicleStepOnNpcs = 2,
    kVehicleUsesDoors = 3,
    kVehicleShowsLeader = 4,
    kVehicleShowsParty = 5,
    kVehicleDismountForward = 6,
    kVehicleDismountAhead = 7,  // with bit 6: onto the tile in front, its terrain tested
    kVehicleNoShadow = 8,
};

// Words of the vehicle state besides the record's.
enum VehicleStateWord : int {
    kVehicleRiding = 0,       // -1 while riding
    kVehicleTargetX = 1,      // the tile a dismount walk goes to, fixed when the
    kVehicleTargetY = 2,      //   dismount check lets the party off
    kVehicleInstance = 5,     // the vehicle's NPC instance
    kVehicleTransitions = 6,  // Transition bits
    kVehicleOldSpeed = 7,     // the leader's speed before boarding
};

enum Transition : int {
    kBoarding = 0,
    kRising = 1,
    kDescending = 2,
    kDismountCheck = 3,
    kDismountFinishing = 4,
    kDismountWalking = 5,
};

// All 0 when no vehicle is ridden.
struct VehicleState {
    std::array<int32_t, kVehicleStateWords> words{};
};

using VehicleRecord = std::array<int32_t, kVehicleRecordWords>;

// Record `vehicle` of prefix + ".veh"; zeros for a record outside the lump.
VehicleRecord load_vehicle(const std::string& prefix, int vehicle);

bool riding(const VehicleState& vehicle);
// Word `word` of the state (0 outside it).
int vehicle_word(const VehicleState& vehicle, int word);
bool vehicle_option(const VehicleState& vehicle, int bit);
bool transition(const VehicleState& vehicle, int bit);
// Boarding, rising, descending or dismounting.
bool in_transition(const VehicleState& vehicle);
// The party is off the vehicle: boarding, finishing a dismount or walking
// off it.
bool party_off_vehicle(const VehicleState& vehicle);

// What the movement steps need to know of the ridden vehicle.
Riding riding_of(const VehicleState& vehicle);

// Boards vehicle `vehicle` (record number) carried by NPC `instance` when
// the leader's tile passes the vehicle's boarding terrain: the party walks
// onto it at speed 10, then rides.
void board_vehicle(MapGame& game, int vehicle, int instance);

// The state machine of one frame, target tile (tile_x, tile_y) given:
// boarding, rising, descending, the dismount check, finishing and walking
// off, and otherwise the use and menu keys. Returns 0 for nothing, 1 to
// open the main menu, n >= 2 to show textbox n - 1, n < 0 to run script -n.
int vehicle_step(MapGame& game, int tile_x, int tile_y);

// The frame's vehicle step while a vehicle is ridden: the target tile is
// the leader's, or with option bits 6 and 7 the one in front of it (around
// the edges of a wrapping map, kept on other maps); the step's action is
// carried out through the game's hooks ("vehicle" scripts; the menu, after
// which the hero and item tags and the NPCs' visibility are refreshed).
void vehicle_frame_step(MapGame& game);

// Ends riding at once (a map change, a script): the dismount textbox or
// "dismount" script, the riding tag cleared, the old speed back, the party
// gathered on the leader on the ground, the step counter drawn anew.
void force_dismount(MapGame& game);

}  // namespace vn
