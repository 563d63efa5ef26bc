/*
 * Checks how heroes walk, what stops them, what happens when they arrive on a tile, and how the
 * camera follows. The step call gives a hero 20 pixels to go, and frame uses them up at the hero's
 * speed, which is 4 here unless a test changes it, so a tile takes five frames. Steps live in
 * party.heroes, positions in party.trail, where entries 0, 5, 10 and 15 belong to heroes 0 to 3.
 * Camera tests call update_camera directly; it reads its mode and arguments from the gen words and
 * writes some of them back.
 */
#include <optional>
#include <gtest/gtest.h>

#include <algorithm>

#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "map_world.hpp"
#include "platform/video.hpp"

using namespace vn;
using vntest::MapWorld;

namespace {

// Tile offsets by direction, with y growing downward: direction 0 is up, so its y offset is -1.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

// The wall bit on a tile's side facing direction d.
int side(int d) { return d == 0 ? kWallNorth : d == 1 ? kWallEast : d == 2 ? kWallSouth : kWallWest; }

}  // namespace

TEST(PartyMovement, FramesPerTile) {
    struct Case {
        int speed, frames;
    };
    // 10, 4 and 5 divide 20; the others end their last frame on the tile.
    for (const Case& c : std::vector<Case>{{10, 2}, {4, 5}, {5, 4}, {3, 7}, {7, 3}, {6, 4}, {20, 1}, {25, 1}})
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE("speed " + std::to_string(c.speed) + " direction " + std::to_string(d));
            MapWorld w(20, 20);
            w.place(5, 5, d);
            w.party.heroes[0].speed = c.speed;
            w.step(d);
            int frames = 0;
            // The limit of 50 frames ends the loop if a step never finishes, so that the test
            // fails instead of hanging.
            while ((w.party.heroes[0].x_go != 0 || w.party.heroes[0].y_go != 0) && frames < 50) {
                w.frame();
                ++frames;
                EXPECT_LE(std::abs(w.leader().x - 100) + std::abs(w.leader().y - 100), 20);
            }
            EXPECT_EQ(frames, c.frames);
            EXPECT_EQ(w.leader().x, 100 + 20 * kDx[d]);
            EXPECT_EQ(w.leader().y, 100 + 20 * kDy[d]);
        }
}

TEST(PartyMovement, SpeedZeroOrBelowCancelsTheStep) {
    for (int speed : {0, -4}) {
        MapWorld w(20, 20);
        int doors = 0;
        w.hooks.check_doors = [&] { ++doors; };
        w.place(5, 5, 2);
        w.party.heroes[0].speed = speed;
        w.step(2);
        w.frame();
        EXPECT_EQ(w.party.heroes[0].y_go, 0);
        EXPECT_EQ(w.leader().y, 100);
        // A cancelled step is not an arrival: moved stays false and the door check does not run,
        // though the hero stands exactly on a tile.
        EXPECT_FALSE(w.party.heroes[0].moved);
        EXPECT_EQ(doors, 0);
    }
}

// A wall on the side of the current tile or on the facing side of the
// neighbour blocks; walls on the other sides do not.
TEST(PartyMovement, WallsBlockFromBothSides) {
    for (int d = 0; d < 4; ++d) {
        struct Case {
            int own, neighbour;
            bool blocked;
        };
        // For direction 0, the blocking walls are the north side of tile (5, 5) and the south side
        // of tile (5, 4). The remaining rows place walls behind the hero, on the far side of the
        // neighbour, and along the path; none of these may stop it.
        const std::vector<Case> cases = {
            {side(d), 0, true},
            {0, side((d + 2) % 4), true},
            {side((d + 2) % 4), 0, false},
            {0, side(d), false},
            {side((d + 1) % 4) | side((d + 3) % 4), side((d + 1) % 4), false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE("direction " + std::to_string(d) + " own " + std::to_string(c.own) + " neighbour " +
                         std::to_string(c.neighbour));
            MapWorld w(11, 11);
            w.place(5, 5, d);
            w.pass_at(5, 5, c.own);
            w.pass_at(5 + kDx[d], 5 + kDy[d], c.neighbour);
            w.step(d);
            w.frame();
            int moved = std::abs(w.leader().x - 100) + std::abs(w.leader().y - 100);
            // One frame at speed 4 moves an unblocked hero 4 pixels. Walls are tested when a step
            // starts, so a single frame is enough to tell.
            EXPECT_EQ(moved, c.blocked ? 0 : 4);
        }
    }
}

TEST(PartyMovement, WallsAreTestedOnlyAtTheStartOfAStep) {
    MapWorld w(11, 11);
    w.place(5, 5, 1);
    w.step(1);
    w.frame();
    // Walls that appear once the step is under way do not stop it.
    w.pass_at(5, 5, kWallEast);
    w.pass_at(6, 5, kWallWest);
    for (int f = 0; f < 4; ++f) w.frame();
    // The first frame brought the hero to 104, and the other four finish the step at 120 despite
    // the new walls.
    EXPECT_EQ(w.leader().x, 120);
    // The next step back is blocked by them.
    w.step(3);
    w.frame();
    EXPECT_EQ(w.leader().x, 120);
}

TEST(PartyMovement, WhatSkipsTheWalls) {
    struct Case {
        std::string what;
        bool hero_walls_suspended, walk_through, vehicle_passes, wall_ignoring_terrain, passes;
    };
    for (const Case& c : std::vector<Case>{{"nothing", false, false, false, false, false},
                                           {"hero walls suspended", true, false, false, false, true},
                                           {"walk through walls", false, true, false, false, true},
                                           {"vehicle passes walls", false, false, true, false, true},
                                           {"wall-ignoring terrain", false, false, false, true, true}}) {
        SCOPED_TRACE(c.what);
        MapWorld w(11, 11);
        w.place(5, 5, 1);
        // The terrain bit is present in each case but has an effect only in the last one, where
        // the hero rides and the vehicle ignores walls on this terrain. The first case shows that
        // the wall does block when no exception applies.
        w.pass_at(5, 5, kWallEast | kTerrainA);
        if (c.hero_walls_suspended) w.gen[kGenSuspend] = 1 << kSuspendHeroWalls;
        w.walk_through_walls = c.walk_through;
        // The last two cases need a ridden vehicle. In the terrain case passes_walls stays false,
        // so the terrain alone must let the hero through.
        if (c.vehicle_passes || c.wall_ignoring_terrain) w.riding.riding = true;
        w.riding.passes_walls = c.vehicle_passes;
        if (c.wall_ignoring_terrain) w.riding.wall_ignoring_terrain = 1;
        w.step(1);
        w.frame();
        EXPECT_EQ(w.leader().x, c.passes ? 104 : 100);
    }
}

TEST(PartyMovement, RidingIsBlockedByTheVehiclesTerrain) {
    for (bool riding : {false, true}) {
        MapWorld w(11, 11);
        w.place(5, 5, 0);
        w.pass_at(5, 4, kTerrainB);
        w.riding.riding = riding;
        // Terrain number 2 matches kTerrainB on the tile above. The same tile does not hinder a
        // hero on foot, who gets from y 100 to 96.
        w.riding.blocking_terrain = 2;
        w.step(0);
        w.frame();
        EXPECT_EQ(w.leader().y, riding ? 100 : 96);
    }
}

// Walking into an NPC stops the hero; a pushable NPC that stands still
// starts a step in the hero's direction when its push value allows it.
TEST(PartyMovement, PushabilityByDirection) {
    // push value -> allowed directions (up, right, down, left)
    const bool allowed[8][4] = {
        {false, false, false, false}, {true, true, true, true},    {true, false, true, false},
        {false, true, false, true},   {true, false, false, false}, {false, true, false, false},
        {false, false, true, false},  {false, false, false, true},
    };
    for (int push = 0; push < 8; ++push)
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE("push " + std::to_string(push) + " direction " + std::to_string(d));
            MapWorld w(11, 11);
            w.def(0, kNpcPushability, push);
            w.def(0, kNpcSpeed, 4);
            // n refers to the instance inside the map, so the checks below see what frame changes
            // in it.
            NpcInstance& n = w.put_npc(0, 5 + kDx[d], 5 + kDy[d], 0);
            w.place(5, 5, d);
            w.step(d);
            w.frame();
            EXPECT_EQ(w.leader().x, 100);
            EXPECT_EQ(w.leader().y, 100);
            // The hero's own step ends even when the push succeeds. It has to ask for another step
            // once the NPC has moved away.
            EXPECT_EQ(w.party.heroes[0].x_go, 0);
            EXPECT_EQ(w.party.heroes[0].y_go, 0);
            // Remaining distance carries the opposite sign of the movement: pushing right gives
            // x_go -20, and pushing up gives y_go 20.
            int want_x = allowed[push][d] ? -20 * kDx[d] : 0;
            int want_y = allowed[push][d] ? 20 * kDy[d] * -1 : 0;
            EXPECT_EQ(n.x_go, want_x);
            EXPECT_EQ(n.y_go, want_y);
        }
}

TEST(PartyMovement, APushedNpcMovesAndTheHeroFollowsOnTheNextStep) {
    MapWorld w(11, 11);
    w.def(0, kNpcPushability, 1);
    w.def(0, kNpcSpeed, 4);
    w.put_npc(0, 6, 5, 0);
    w.place(5, 5, 1);
    w.step(1);
    w.frame();
    EXPECT_EQ(w.leader().x, 100);
    // The push only starts the NPC's step; five npc_frame calls at speed 4 carry it from 120 to
    // 140. The tile it leaves is then free for the leader's second step.
    for (int f = 0; f < 5; ++f) w.npc_frame();
    EXPECT_EQ(w.npc(0).x, 140);
    EXPECT_EQ(w.npc(0).x_go, 0);
    w.step(1);
    for (int f = 0; f < 5; ++f) w.frame();
    EXPECT_EQ(w.leader().x, 120);
}

TEST(PartyMovement, StepOnNpcsDoNotBlockAndActivateOnArrival) {
    MapWorld w(11, 11);
    w.def(0, kNpcActivation, kActivateStepOn);
    w.def(0, kNpcTextbox, 7);
    w.put_npc(0, 6, 5, 0);
    w.place(5, 5, 1);
    w.step(1);
    for (int f = 0; f < 4; ++f) w.frame();
    // After four frames the leader is at x 116 and already overlaps the NPC's tile. The activation
    // has to wait for the fifth frame, when the step is complete.
    EXPECT_TRUE(w.events.empty());
    w.frame();
    EXPECT_EQ(w.leader().x, 120);
    EXPECT_EQ(w.events, std::vector<std::string>{"textbox 7"});
}

TEST(PartyMovement, BumpingATouchNpcActivatesIt) {
    MapWorld w(11, 11);
    w.def(0, kNpcActivation, kActivateTouch);
    w.def(0, kNpcTextbox, 3);
    w.put_npc(0, 5, 4, 0, 1);
    w.place(5, 5, 0);
    w.step(0);
    w.frame();
    EXPECT_EQ(w.leader().y, 100);
    EXPECT_EQ(w.events, std::vector<std::string>{"textbox 3"});
    // The step was blocked, so there is no arrival. The bump itself triggers the activation and
    // makes the NPC the one talking.
    EXPECT_EQ(w.map.npcs.talking, 0);
    EXPECT_EQ(w.npc(0).direction, 2);  // it turned to face the leader
}

// Only the leader's bump activates a touch NPC: a following hero walking
// into one next to the leader is stopped, and nothing else happens.
TEST(PartyMovement, AFollowerBumpingATouchNpcDoesNotActivateIt) {
    MapWorld w(11, 11);
    w.gen[kGenSuspend] = 1 << kSuspendCaterpillar;  // the heroes walk on their own
    w.def(0, kNpcActivation, kActivateTouch);
    w.def(0, kNpcTextbox, 3);
    w.put_npc(0, 6, 5, 0, 1);  // beside the leader
    w.place(5, 5, 0);
    // Hero 1 is put on tile (6, 6) by hand, directly below the NPC on (6, 5). The NPC is also next
    // to the leader on (5, 5), so this checks that closeness to the leader is not enough when
    // someone else does the bumping.
    w.party.trail[5] = {120, 120, 0, 0};  // hero 1 below the NPC, facing up
    w.step(0, 1);
    w.frame();
    EXPECT_EQ(w.party.heroes[1].y_go, 0);
    EXPECT_EQ(w.party.trail[5].y, 120);
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(w.map.npcs.talking, -1);
    EXPECT_EQ(w.npc(0).direction, 1);
}

// The leader walks from tile 2 onto the harm tile 3 and on to tile 4; hero
// 1 reaches tile 3 when the leader arrives on tile 4.
TEST(PartyMovement, HarmTiles) {
    struct Case {
        std::string what;
        bool caterpillar_option;
        std::array<int32_t, 4> slots;
        std::array<int, 4> want_hp;
    };
    // In the last case slot 1 is empty, so the second walker is the hero in slot 2, and the damage
    // goes there. The later walkers have not reached tile 3 yet and keep their 100 points.
    const std::vector<Case> cases = {
        {"caterpillar on", true, {1, 2, 3, 4}, {90, 90, 100, 100}},
        {"caterpillar off: followers are safe", false, {1, 2, 3, 4}, {90, 100, 100, 100}},
        {"hero 1 is the second occupied slot", true, {1, 0, 3, 4}, {90, 100, 90, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapWorld w(10, 3);
        w.map.general[kMapHarmDamage] = 10;
        // The option does not decide whether the followers' positions trail along: trail[5]
        // reaches x 60 in the run without it too. It decides whether the followers take harm.
        if (c.caterpillar_option) w.gen[kGenOptions] = 1 << kOptCaterpillar;
        w.game.party.party_heroes = {};
        for (std::size_t s = 0; s < 4; ++s) w.game.party.party_heroes[s] = c.slots[s];
        w.pass_at(3, 1, kHarmTile);
        w.place(2, 1, 1);
        for (int tile = 0; tile < 2; ++tile) {
            w.step(1);
            for (int f = 0; f < 5; ++f) w.frame();
        }
        EXPECT_EQ(w.party.trail[5].x, 60);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(w.hp(s), c.want_hp[static_cast<std::size_t>(s)]) << s;
        EXPECT_EQ(w.game.flow.death, 0);
    }
}

TEST(PartyMovement, HarmTilesAskForAFlashOfTheMapsColour) {
    struct Case {
        int word;
        std::optional<uint8_t> flash;
    };
    // Word 0 means no flash. Otherwise the low byte is the colour: 0x1F4 gives 0xF4, and 0x100
    // still flashes, with colour 0. The optional keeps "no flash" apart from "colour 0".
    for (const Case& c : {Case{0, std::nullopt}, Case{0x1F4, uint8_t{0xF4}}, Case{0x100, uint8_t{0}}}) {
        MapWorld w(10, 3);
        w.map.general[kMapHarmFlash] = c.word;
        w.pass_at(3, 1, kHarmTile);
        w.place(2, 1, 1);
        w.step(1);
        for (int f = 0; f < 4; ++f) w.frame();
        // Four frames into the step the leader is not on the harm tile yet, so nothing may be
        // requested until the fifth.
        EXPECT_FALSE(w.game.map_mode.view.harm_flash);
        w.frame();
        EXPECT_EQ(w.game.map_mode.view.harm_flash, c.flash) << c.word;
    }
}

TEST(PartyMovement, HarmTilesWithTheCaterpillarSuspended) {
    MapWorld w(10, 3);
    w.map.general[kMapHarmDamage] = 10;
    w.gen[kGenOptions] = 1 << kOptCaterpillar;
    w.gen[kGenSuspend] = 1 << kSuspendCaterpillar;
    w.pass_at(3, 1, kHarmTile);
    w.place(2, 1, 1);
    // Hero 1 walks alone onto the harm tile; the leader stays.
    w.step(1, 1);
    for (int f = 0; f < 5; ++f) w.frame();
    EXPECT_EQ(w.party.trail[5].x, 60);
    EXPECT_EQ(w.leader().x, 40);
    EXPECT_EQ(w.hp(0), 100);
    EXPECT_EQ(w.hp(1), 90);
    EXPECT_EQ(w.party.heroes[1].frame, 1);  // five frames of its own walk
    EXPECT_EQ(w.party.heroes[0].frame, 0);
}

TEST(PartyMovement, HarmTilesCanKillTheParty) {
    struct Case {
        std::array<int32_t, 4> slots, hp, max_hp;
        bool dies;
    };
    // The party dies when no occupied slot has hit points left. A second hero with 30 points
    // prevents that; one already at 0 does not, whether its maximum is 0 or 50.
    for (const Case& c : std::vector<Case>{{{1, 0, 0, 0}, {5, 0, 0, 0}, {50, 0, 0, 0}, true},
                                           {{1, 2, 0, 0}, {5, 30, 0, 0}, {50, 50, 0, 0}, false},
                                           {{1, 2, 0, 0}, {5, 0, 0, 0}, {50, 0, 0, 0}, true},
                                           {{1, 2, 0, 0}, {5, 0, 0, 0}, {50, 50, 0, 0}, true}}) {
        MapWorld w(10, 3);
        w.map.general[kMapHarmDamage] = 10;
        for (int s = 0; s < 4; ++s) {
            auto i = static_cast<std::size_t>(s);
            w.game.party.party_heroes[i] = c.slots[i];
            w.set_hp(s, c.hp[i], c.max_hp[i]);
        }
        w.pass_at(3, 1, kHarmTile);
        w.place(2, 1, 1);
        w.step(1);
        for (int f = 0; f < 5; ++f) w.frame();
        EXPECT_EQ(w.game.flow.death, c.dies ? 1 : 0);
        // The damage of 10 exceeds the 5 points left, and the result stops at 0 instead of going
        // to -5.
        EXPECT_EQ(w.hp(0), 0);
    }
}

TEST(PartyMovement, ForcedArrivalAtEntryActivatesAStepOnNpcUnderTheStart) {
    MapWorld w(11, 11);
    int doors = 0;
    w.hooks.check_doors = [&] { ++doors; };
    w.def(0, kNpcActivation, kActivateStepOn);
    w.def(0, kNpcTextbox, 9);
    w.put_npc(0, 4, 4, 0);
    w.place(4, 4, 2);
    // The flag requests the arrival checks without a step, for a party that has just been put on a
    // tile. The frame that serves it also clears it; otherwise the textbox and the door check
    // would come up again on the next frame.
    w.party.forced_arrival = true;
    w.frame();
    EXPECT_FALSE(w.party.forced_arrival);
    EXPECT_EQ(w.events, std::vector<std::string>{"textbox 9"});
    EXPECT_EQ(doors, 1);
    w.frame();
    EXPECT_EQ(w.events.size(), 1u);
    EXPECT_EQ(doors, 1);
}

TEST(PartyMovement, ArrivalChecksInOrder) {
    for (bool fading : {false, true}) {
        MapWorld w(11, 11);
        w.map.general[kMapEachStepScript] = 12;
        w.hooks.check_doors = [&] { w.events.push_back("doors"); };
        // While the fade-in countdown is above 0, the step does not count toward an encounter, but
        // doors and the each-step script still run.
        w.game.flow.fade_in_countdown = fading ? 1 : 0;
        w.hooks.count_encounter_step = [&] { w.events.push_back("step"); };
        w.hooks.run_each_step_script = [&](int s, int x, int y, int d) {
            w.events.push_back("eachstep " + std::to_string(s) + " " + std::to_string(x) + " " + std::to_string(y) +
                               " " + std::to_string(d));
        };
        w.place(4, 4, 3);
        w.step(3);
        for (int f = 0; f < 4; ++f) w.frame();
        EXPECT_TRUE(w.events.empty());
        w.frame();
        // The script receives tile coordinates, not pixels: the leader has walked from (4, 4) to
        // (3, 4), and the final 3 is its direction, left.
        std::vector<std::string> want = {"doors", "step", "eachstep 12 3 4 3"};
        if (fading) want.erase(want.begin() + 1);
        EXPECT_EQ(w.events, want);
    }
}

TEST(PartyMovement, TheCaterpillarFollowsTheLeader) {
    MapWorld w(20, 5);
    w.place(4, 2, 1);
    for (int tile = 0; tile < 3; ++tile) {
        w.step(1);
        for (int f = 0; f < 5; ++f) w.frame();
    }
    // A follower stands where the hero ahead of it was five trail entries ago, and five frames at
    // speed 4 are one tile. Three tiles of walking therefore leave the heroes at 140, 120, 100 and
    // 80, with the last still on the starting tile.
    EXPECT_EQ(w.leader().x, 140);
    EXPECT_EQ(w.party.trail[5].x, 120);
    EXPECT_EQ(w.party.trail[10].x, 100);
    EXPECT_EQ(w.party.trail[15].x, 80);
    EXPECT_EQ(w.party.trail[15].direction, 1);
    for (const HeroStep& h : w.party.heroes) EXPECT_EQ(h.frame, 3);  // 15 frames of walking

    // With the caterpillar suspended the followers stay.
    w.gen[kGenSuspend] = 1 << kSuspendCaterpillar;
    w.step(1);
    for (int f = 0; f < 5; ++f) w.frame();
    EXPECT_EQ(w.leader().x, 160);
    // The leader leaves alone, so the gap to hero 1 grows to two tiles.
    EXPECT_EQ(w.party.trail[5].x, 120);
}

TEST(PartyMovement, RebuildTrail) {
    PartyMovement p;
    p.trail[0] = {100, 0, 3, 0};
    p.trail[5] = {60, 0, 1, 0};
    p.trail[10] = {60, 30, 2, 0};
    p.trail[15] = {60, 40, 0, 0};
    rebuild_trail(p);
    // The four heroes' entries stay fixed and the ones between are filled in. Each gap is divided
    // by 4 although it spans five entries, so entry 4 already has the next hero's position: 100,
    // 90, 80, 70, 60 and then 60 again.
    const int want_x[16] = {100, 90, 80, 70, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
    // 30 / 4 = 7.5 rounds to 8; 10 / 4 = 2.5 rounds to 2.
    const int want_y[16] = {0, 0, 0, 0, 0, 0, 8, 16, 24, 32, 30, 32, 34, 36, 38, 40};
    // The entries in between take the direction of the hero in front of them, not of the one
    // behind.
    const int want_dir[16] = {3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p.trail[i].x, want_x[i]) << i;
        EXPECT_EQ(p.trail[i].y, want_y[i]) << i;
        EXPECT_EQ(p.trail[i].direction, want_dir[i]) << i;
    }
}

TEST(Camera, FollowingAHeroOnA16By10CropMapNeverMoves) {
    // The map measures 320 x 200 pixels, exactly the size of the view, so the clamp leaves 0 as
    // the sole camera position wherever the leader walks.
    MapWorld w(16, 10);
    w.place(8, 5, 0);
    Rng rng(7);
    for (int f = 0; f < 400; ++f) {
        if (w.party.heroes[0].x_go == 0 && w.party.heroes[0].y_go == 0) w.step(random_below(rng, 4));
        w.frame();
        ASSERT_EQ(w.party.camera.x, 0) << f;
        ASSERT_EQ(w.party.camera.y, 0) << f;
    }
}

TEST(Camera, FollowLimits) {
    struct Case {
        int w, h, edge, x, y, cam_x, cam_y;
    };
    // The camera aims at x - 150 and y - 90, so (400, 300) gives (250, 210). With edge 0 it is
    // held between 0 and the map size minus the view: 800 - 320 = 480 and 600 - 200 = 400. Edges 1
    // and 2 apply no limit. On the 10 x 5 map the upper limit is negative and wins over 0: 200 -
    // 320 = -120 and 100 - 200 = -100.
    for (const Case& c : std::vector<Case>{{40, 30, 0, 400, 300, 250, 210},
                                           {40, 30, 0, 20, 40, 0, 0},
                                           {40, 30, 0, 780, 580, 480, 400},
                                           {40, 30, 1, 20, 40, -130, -50},
                                           {40, 30, 2, 780, 580, 630, 490},
                                           {10, 5, 0, 100, 60, -120, -100}}) {
        MapWorld w(c.w, c.h, c.edge);
        w.party.trail[0] = {c.x, c.y, 0, 0};
        update_camera(w.party, w.gen, w.map);
        EXPECT_EQ(w.party.camera.x, c.cam_x) << c.w << " " << c.edge << " " << c.x;
        EXPECT_EQ(w.party.camera.y, c.cam_y) << c.w << " " << c.edge << " " << c.y;
    }
}

TEST(Camera, FollowAHeroOrAnNpc) {
    MapWorld w(40, 30);
    w.party.trail[10] = {300, 300, 0, 0};
    // The argument is an index into the trail, not a hero number: 10 selects hero 2.
    w.gen[kGenCameraArg1] = 10;
    update_camera(w.party, w.gen, w.map);
    EXPECT_EQ(w.party.camera.x, 150);
    EXPECT_EQ(w.party.camera.y, 210);
    w.put_npc(7, 20, 12, 0);
    w.gen[kGenCameraMode] = 1;
    w.gen[kGenCameraArg1] = 7;
    update_camera(w.party, w.gen, w.map);
    EXPECT_EQ(w.party.camera.x, 250);
    EXPECT_EQ(w.party.camera.y, 150);
    // A damaged index names nothing: position 0.
    w.gen[kGenCameraArg1] = 400;
    update_camera(w.party, w.gen, w.map);
    EXPECT_EQ(w.party.camera.x, 0);
}

TEST(Camera, PanAndFocus) {
    MapWorld w(40, 30);
    w.party.camera = {100, 100};
    // Mode 2 pans. The arguments are direction, frames left and pixels per frame, so three frames
    // to the right at 5 pixels bring the camera from 100 to 115. The last of them sets the mode to
    // -1, which leaves the camera where it is.
    w.gen[kGenCameraMode] = 2;
    w.gen[kGenCameraArg1] = 1;
    w.gen[kGenCameraArg2] = 3;
    w.gen[kGenCameraArg3] = 5;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.gen[kGenCameraMode], 2);
        update_camera(w.party, w.gen, w.map);
    }
    EXPECT_EQ(w.party.camera.x, 115);
    EXPECT_EQ(w.gen[kGenCameraMode], -1);
    update_camera(w.party, w.gen, w.map);
    EXPECT_EQ(w.party.camera.x, 115);

    // Mode 3 moves to a target position with a separate speed for each axis. The frame limit stops
    // the loop if the mode never ends.
    w.gen[kGenCameraMode] = 3;
    w.gen[kGenCameraArg1] = 200;
    w.gen[kGenCameraArg2] = 60;
    w.gen[kGenCameraArg3] = 8;
    w.gen[kGenCameraArg4] = 3;
    int frames = 0;
    while (w.gen[kGenCameraMode] == 3 && frames < 100) {
        update_camera(w.party, w.gen, w.map);
        ++frames;
    }
    EXPECT_EQ(w.party.camera.x, 200);
    EXPECT_EQ(w.party.camera.y, 60);
    EXPECT_LT(frames, 100);

    // A focus target beyond the map stops at the clamp.
    w.gen[kGenCameraMode] = 3;
    w.gen[kGenCameraArg1] = 5000;
    w.gen[kGenCameraArg2] = 60;
    w.gen[kGenCameraArg3] = 400;
    w.gen[kGenCameraArg4] = 0;
    for (frames = 0; w.gen[kGenCameraMode] == 3 && frames < 100; ++frames) update_camera(w.party, w.gen, w.map);
    // The focus clamp is wider than the follow clamp: it stops at the full map width of 800, not
    // at 800 - 320 = 480. The mode has to end there too, although the target of 5000 is out of
    // reach.
    EXPECT_EQ(w.party.camera.x, 800);
    EXPECT_EQ(w.gen[kGenCameraMode], -1);
}

// Focus: each frame the camera moves its speed toward the target; while it
// is nearer than its speed (strictly), the speed drops by one a frame down
// to 1, so it swings past the target less and less until it stops there.
TEST(Camera, FocusSlowsDownNearItsTarget) {
    struct Case {
        const char* what;
        int x, y, target_x, target_y, speed_x, speed_y;
        std::vector<int> want_x, want_y, want_speed_x, want_speed_y;  // after each frame
    };
    // In the first case x reaches 20 in the second frame and is 5 from the target. That is less
    // than the speed of 10, so the speed falls to 9 and the next frame overshoots to 29. The speed
    // is lowered after the move, and it becomes 0 on reaching the target.
    const std::vector<Case> cases = {
        {"right to 25 and up to 75, from 10 pixels a frame", 0, 100, 25, 75, 10, 10,
         {10, 20, 29, 21, 28, 22, 27, 23, 26, 24, 25},
         {90, 80, 71, 79, 72, 78, 73, 77, 74, 76, 75},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"exactly one speed away is not near: it keeps its speed", 0, 50, 30, 50, 10, 0,
         {10, 20, 30}, {50, 50, 50}, {10, 10, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapWorld w(40, 30);
        w.party.camera = {c.x, c.y};
        w.gen[kGenCameraMode] = 3;
        w.gen[kGenCameraArg1] = c.target_x;
        w.gen[kGenCameraArg2] = c.target_y;
        w.gen[kGenCameraArg3] = c.speed_x;
        w.gen[kGenCameraArg4] = c.speed_y;
        for (std::size_t f = 0; f < c.want_x.size(); ++f) {
            SCOPED_TRACE(f);
            // The mode has to stay 3 up to the last listed frame, so a focus that ends early fails
            // here rather than in the position checks.
            ASSERT_EQ(w.gen[kGenCameraMode], 3);
            update_camera(w.party, w.gen, w.map);
            EXPECT_EQ(w.party.camera.x, c.want_x[f]);
            EXPECT_EQ(w.party.camera.y, c.want_y[f]);
            EXPECT_EQ(w.gen[kGenCameraArg3], c.want_speed_x[f]);
            EXPECT_EQ(w.gen[kGenCameraArg4], c.want_speed_y[f]);
        }
        EXPECT_EQ(w.gen[kGenCameraMode], -1);
    }
}

TEST(WrappingMaps, HeroesAndNpcsWrap) {
    MapWorld w(10, 6, kEdgeWrap);
    w.place(0, 0, 3);
    w.step(3);
    w.frame();
    // The position wraps in the middle of a step: 0 - 4 becomes 196 on a map 200 pixels wide. The
    // step goes on from there and ends on tile 9.
    EXPECT_EQ(w.leader().x, 196);
    for (int f = 0; f < 4; ++f) w.frame();
    EXPECT_EQ(w.leader().x, 180);
    w.step(0);
    for (int f = 0; f < 5; ++f) w.frame();
    EXPECT_EQ(w.leader().y, 100);

    w.def(0, kNpcMovement, kMovePace);
    w.def(0, kNpcSpeed, 5);
    w.put_npc(0, 9, 3, 0, 1);
    for (int f = 0; f < 4; ++f) w.npc_frame();
    // Four frames at speed 5 take the pacer from 180 to 200, which wraps to 0. It does not treat
    // the seam as an edge to turn at.
    EXPECT_EQ(w.npc(0).x, 0);
    EXPECT_EQ(w.npc(0).y, 60);

    // The same map cropped keeps them at the edge.
    MapWorld c(10, 6);
    c.place(0, 0, 3);
    c.step(3);
    c.frame();
    EXPECT_EQ(c.leader().x, 0);
}

TEST(WrappingMaps, SameDestinationAndAdjacencyAcrossTheSeam) {
    for (int edge : {0, 1, 2}) {
        MapWorld w(10, 6, edge);
        // These comparisons wrap for both non-zero edge values, unlike keep_in_map, which wraps
        // positions for kEdgeWrap alone.
        bool wraps = edge != 0;
        // Tile 9 stepping right reaches tile 0.
        EXPECT_EQ(same_destination(w.map, 180, 20, -20, 0, 0, 20, 0, 0), wraps);
        // The first walker heads up from y 0 to -20, which is 100 on a map 120 pixels high.
        EXPECT_EQ(same_destination(w.map, 0, 0, 0, 20, 0, 100, 0, 0), wraps);
        EXPECT_TRUE(same_destination(w.map, 40, 40, 0, -20, 40, 60, 0, 0));
        // A walker leaving a tile is counted at its destination, so the tile at y 40 does not
        // match.
        EXPECT_FALSE(same_destination(w.map, 40, 40, 0, -20, 40, 40, 0, 0));
        // The last argument is the largest distance allowed on each axis. Across the seam 0 and
        // 180 are 20 apart.
        EXPECT_EQ(is_adjacent(w.map, 0, 20, 180, 20, 20), wraps);
        EXPECT_EQ(is_adjacent(w.map, 0, 0, 0, 100, 20), wraps);
        // Both axes are checked separately, so a diagonal neighbour is adjacent as well.
        EXPECT_TRUE(is_adjacent(w.map, 40, 40, 60, 60, 20));
        EXPECT_FALSE(is_adjacent(w.map, 40, 40, 80, 40, 20));
    }
}

TEST(WrappingMaps, OneTileWideMapsNeverDivideByZero) {
    for (int edge : {0, 1, 2}) {
        MapWorld w(1, 1, edge);
        // Both axes reduce to 0 on a map 20 pixels in size, so the destination matches the tile
        // itself. Cropped maps may give either answer here.
        EXPECT_TRUE(same_destination(w.map, 0, 0, 20, -20, 0, 0, 0, 0) || edge == 0);
        EXPECT_TRUE(is_adjacent(w.map, 0, 0, 0, 0, 20));
        EXPECT_TRUE(is_adjacent(w.map, 0, 0, 19, 19, 20));
        w.place(0, 0, 1);
        for (int d = 0; d < 8; ++d) {
            w.step(d % 4);
            for (int f = 0; f < 5; ++f) w.frame();
            // A full step leads back to the same tile when wrapping and is refused otherwise, so
            // the leader ends at 0 either way.
            EXPECT_EQ(w.leader().x, 0);
            EXPECT_EQ(w.leader().y, 0);
        }
        int32_t x = -20, y = 40, xg = 0, yg = 0;
        keep_in_map(w.map, x, y, xg, yg);
        EXPECT_EQ(x, 0);
        // Wrapping shifts the position by one map size, not by a full modulo: 40 - 20 = 20, while
        // x goes from -20 to 0. The other edges clamp to the only tile there is.
        EXPECT_EQ(y, edge == kEdgeWrap ? 20 : 0);
    }
}
