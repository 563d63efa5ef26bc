/*
 * Runs NPCs on small made-up maps and checks how they walk, when tags show or hide them, and what
 * activating one does. A test fills the words of a definition with def, puts an instance on the
 * map with put_npc and places the leader. Time then advances in two separate halves: frame runs
 * the party, after step has asked a hero for a step, and npc_frame runs the NPCs. Effects come
 * back as strings in events and as state such as npcs.talking. Positions are pixels, 20 to a tile,
 * and directions run 0 up, 1 right, 2 down, 3 left.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "map/npc.hpp"
#include "map_world.hpp"
#include "world/party.hpp"
#include "world/tags.hpp"

using namespace vn;
using vntest::MapWorld;

namespace {

// Walls around the inside of a w x h room (the outer ring of tiles).
void wall_in(MapWorld& w, int width, int height) {
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            // The four tests are independent, so a corner gets two bits: tile (0, 0) ends up with
            // north and west. Inner tiles are passed 0.
            int bits = 0;
            if (y == 0) bits |= kWallNorth;
            if (y == height - 1) bits |= kWallSouth;
            if (x == 0) bits |= kWallWest;
            if (x == width - 1) bits |= kWallEast;
            w.pass_at(x, y, bits);
        }
}

// Counts tiles along both axes, so (3, 4) to (15, 15) gives 12 + 11 = 23. It ignores wrapping: on
// a wrapping map 20 tiles wide, tiles 1 and 18 would count as 17 apart instead of 3. Use it on
// cropped maps.
int tile_distance(const NpcInstance& n, const TrailEntry& t) {
    return std::abs(tile_of(n.x) - tile_of(t.x)) + std::abs(tile_of(n.y) - tile_of(t.y));
}

}  // namespace

// A wanderer chooses a move with 25 percent a frame, 5 percent next to the
// leader. Shut in by walls, every choice shows as one walk-frame advance.
TEST(NpcMovement, WanderersMoveLessOftenNextToTheLeader) {
    for (bool adjacent : {false, true}) {
        MapWorld w(20, 20);
        w.def(0, kNpcMovement, kMoveWander);
        w.def(0, kNpcSpeed, 4);
        w.put_npc(0, 5, 5, 0);
        // Walls on all four sides of its own tile keep the NPC at pixel (100, 100), so its
        // distance to the leader, and with it the expected rate, stays the same through the whole
        // run.
        w.pass_at(5, 5, kWallNorth | kWallEast | kWallSouth | kWallWest);
        w.place(adjacent ? 6 : 12, 5, 3);
        int moves = 0;
        const int frames = 4000;
        for (int f = 0; f < frames; ++f) {
            int before = w.npc(0).frame;
            w.npc_frame();
            // The walk frame cycles through four values, so one advance always gives a different
            // number and a chosen move cannot be missed.
            if (w.npc(0).frame != before) ++moves;
            ASSERT_EQ(w.npc(0).x, 100);
            ASSERT_EQ(w.npc(0).y, 100);
        }
        double rate = static_cast<double>(moves) / frames;
        if (adjacent) {
            // At 5 percent, 4000 frames give about 200 moves with a standard deviation near 14.
            // The bounds allow 140 to 260, more than four deviations each way, so an ordinary
            // change in the random sequence should not fail the test.
            EXPECT_GT(rate, 0.035);
            EXPECT_LT(rate, 0.065);
        } else {
            // At 25 percent about 1000 moves are expected with a deviation near 27, and the bounds
            // allow 880 to 1120.
            EXPECT_GT(rate, 0.22);
            EXPECT_LT(rate, 0.28);
        }
    }
}

TEST(NpcMovement, WallWalkersTurnByTheirType) {
    // The new direction is the old one plus 2, 1 or 3, modulo 4. From 1 that gives 3 for the
    // pacer, 2 for the right turner and 0 for the left turner.
    struct Case {
        int type, direction_after;
    };
    // Walking right (1) into a wall.
    for (const Case& c : std::vector<Case>{{kMovePace, 3}, {kMoveTurnRight, 2}, {kMoveTurnLeft, 0}}) {
        MapWorld w(10, 10);
        w.def(0, kNpcMovement, c.type);
        w.def(0, kNpcSpeed, 4);
        w.put_npc(0, 4, 4, 0, 1);
        w.pass_at(4, 4, kWallEast);
        w.place(8, 8, 0);
        w.npc_frame();
        EXPECT_EQ(w.npc(0).direction, c.direction_after) << c.type;
        EXPECT_EQ(w.npc(0).x, 80);
        // The turn uses up the frame: the walker has its new direction but no step under way yet.
        EXPECT_EQ(w.npc(0).x_go, 0);
    }
    // Type 5 turns to a random direction.
    MapWorld w(10, 10);
    w.def(0, kNpcMovement, kMoveTurnRandom);
    w.def(0, kNpcSpeed, 4);
    w.pass_at(4, 4, kWallNorth | kWallEast | kWallSouth | kWallWest);
    w.put_npc(0, 4, 4, 0, 1);
    w.place(8, 8, 0);
    int seen[4] = {};
    for (int f = 0; f < 200; ++f) {
        w.npc_frame();
        ++seen[w.npc(0).direction];
    }
    // An even spread over 200 frames would be about 50 per direction. The limit of 20 catches a
    // direction that is missing or rare without depending on the exact random numbers.
    for (int d = 0; d < 4; ++d) EXPECT_GT(seen[d], 20) << d;
}

TEST(NpcMovement, WallWalkersFollowTheirRoute) {
    // The corners follow from the turning rule. The right turner goes right to (4, 1), down to (4,
    // 3), left to (0, 3) and up to (0, 0); the left turner goes up from (4, 1) instead. The test
    // records that a corner was reached, not in which order.
    struct Case {
        int type;
        std::vector<std::pair<int, int>> corners;  // tiles they must pass
    };
    // A 5 x 4 room; the walker starts at (1, 1) facing right.
    const std::vector<Case> cases = {
        {kMovePace, {{4, 1}, {0, 1}}},
        {kMoveTurnRight, {{4, 1}, {4, 3}, {0, 3}, {0, 0}}},
        {kMoveTurnLeft, {{4, 1}, {4, 0}, {0, 0}, {0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MapWorld w(20, 20);
        wall_in(w, 5, 4);
        w.def(0, kNpcMovement, c.type);
        // Speed 5 divides 20, so the walker stands exactly on a tile every four frames of walking.
        // The corner check compares exact pixels and relies on that. A lap of the room's edge is
        // 14 tiles, or 56 frames of walking, so 400 frames leave ample time.
        w.def(0, kNpcSpeed, 5);
        w.put_npc(0, 1, 1, 0, 1);
        // The leader stands far outside the room, where it cannot block the walker or change its
        // behaviour.
        w.place(15, 15, 0);
        std::vector<bool> reached(c.corners.size(), false);
        for (int f = 0; f < 400; ++f) {
            w.npc_frame();
            const NpcInstance& n = w.npc(0);
            ASSERT_GE(n.x, 0);
            ASSERT_LE(n.x, 80);
            ASSERT_GE(n.y, 0);
            ASSERT_LE(n.y, 60);
            for (std::size_t k = 0; k < c.corners.size(); ++k)
                if (n.x == c.corners[k].first * 20 && n.y == c.corners[k].second * 20) reached[k] = true;
        }
        for (std::size_t k = 0; k < c.corners.size(); ++k) EXPECT_TRUE(reached[k]) << k;
        if (c.type == kMovePace) {
            EXPECT_EQ(w.npc(0).y, 20);  // never leaves its row
        }
    }
}

TEST(NpcMovement, ChasersCloseInAndFleersBackOff) {
    for (int type : {kMoveChase, kMoveFlee}) {
        SCOPED_TRACE(type);
        MapWorld w(30, 30);
        w.def(0, kNpcMovement, type);
        w.def(0, kNpcSpeed, 4);
        // The chaser starts 23 tiles away from the leader, the fleer 3 + 2 = 5 tiles away. The
        // fleer therefore has to reach a distance of at least 15, and the map has room for that:
        // the corner (0, 0) is 30 tiles from the leader.
        w.put_npc(0, type == kMoveChase ? 3 : 12, type == kMoveChase ? 4 : 13, 0);
        w.place(15, 15, 0);
        int start = tile_distance(w.npc(0), w.leader());
        int closest = start, farthest = start;
        for (int f = 0; f < 600; ++f) {
            w.npc_frame();
            int d = tile_distance(w.npc(0), w.leader());
            closest = std::min(closest, d);
            farthest = std::max(farthest, d);
            ASSERT_GE(d, 1);  // never onto the leader
        }
        if (type == kMoveChase) {
            EXPECT_EQ(closest, 1);
            EXPECT_LE(tile_distance(w.npc(0), w.leader()), 2);  // and stays close
        } else {
            EXPECT_GE(farthest, start + 10);
            // The smallest distance includes the starting one, so equality means the fleer did not
            // come nearer in any of the frames.
            EXPECT_EQ(closest, start);
        }
    }
}

TEST(NpcMovement, ChasersGoAroundTheSeamOfAWrappingMap) {
    MapWorld w(20, 3, kEdgeWrap);
    w.def(0, kNpcMovement, kMoveChase);
    // At a whole tile per frame the NPC is on a tile boundary after each call, so tile_of gives
    // its true tile and 20 frames are plenty for the trip.
    w.def(0, kNpcSpeed, 20);
    w.put_npc(0, 1, 1, 0);
    w.place(18, 1, 0);
    // Blocking rows above and below keep it on the leader's row.
    for (int x = 0; x < 20; ++x) w.pass_at(x, 1, kWallNorth | kWallSouth);
    bool crossed = false;
    for (int f = 0; f < 20; ++f) {
        w.npc_frame();
        int tx = tile_of(w.npc(0).x);
        // Over the seam the way is 1, 0, 19, which is two steps to the tile beside the leader. The
        // long way would lead through tiles 5 to 16, so being seen on one of those fails the test.
        ASSERT_TRUE(tx <= 4 || tx >= 17) << "went the long way: tile " << tx;
        if (tx == 19) crossed = true;
    }
    EXPECT_TRUE(crossed);
}

TEST(NpcMovement, WalkInPlaceAnimatesWithoutMoving) {
    MapWorld w(10, 10);
    w.def(0, kNpcMovement, kMoveInPlace);
    // Speed 0 shows that this type animates without depending on its speed, unlike the pacer in
    // the next test.
    w.def(0, kNpcSpeed, 0);
    w.put_npc(0, 3, 3, 0);
    w.place(8, 8, 0);
    for (int f = 1; f <= 9; ++f) {
        w.npc_frame();
        EXPECT_EQ(w.npc(0).frame, f % 4);
        EXPECT_EQ(w.npc(0).x, 60);
        EXPECT_EQ(w.npc(0).y, 60);
    }
    // NPCs suspended: no animation either.
    w.gen[kGenSuspend] = 1 << kSuspendNpcs;
    w.npc_frame();
    // Nine frames left the walk frame at 9 % 4 = 1, and the suspended call must not advance it to
    // 2.
    EXPECT_EQ(w.npc(0).frame, 1);
}

// A pacer of speed 0 chooses no steps, so it does not animate either; a
// push starts a step that advances its walk frame once and is cancelled.
TEST(NpcMovement, SpeedZeroNpcsNeverMoveEvenWhenPushed) {
    MapWorld w(10, 10);
    w.def(0, kNpcMovement, kMovePace);
    w.def(0, kNpcSpeed, 0);
    w.def(0, kNpcPushability, 1);
    w.put_npc(0, 3, 3, 0, 1);
    w.place(2, 3, 1);
    for (int f = 0; f < 10; ++f) {
        w.npc_frame();
        ASSERT_EQ(w.npc(0).frame, 0) << f;
        ASSERT_EQ(w.npc(0).x_go, 0) << f;
    }
    w.step(1);
    w.frame();
    // The go fields hold the distance still to travel with its sign reversed, so the destination
    // is x - x_go: 60 - (-20) = 80, one tile to the right. The push is granted without regard to
    // the speed; npc_frame is what cancels it.
    EXPECT_EQ(w.npc(0).x_go, -20);  // pushed
    w.npc_frame();
    EXPECT_EQ(w.npc(0).x, 60);
    EXPECT_EQ(w.npc(0).x_go, 0);
    EXPECT_EQ(w.npc(0).frame, 1);
    for (int f = 0; f < 10; ++f) w.npc_frame();
    EXPECT_EQ(w.npc(0).x, 60);
    EXPECT_EQ(w.npc(0).frame, 1);
}

TEST(NpcMovement, APacerAtTheLeaderWaitsForWalkFrame3ThenTurns) {
    MapWorld w(10, 10);
    w.def(0, kNpcMovement, kMovePace);
    w.def(0, kNpcSpeed, 4);
    w.put_npc(0, 3, 3, 0, 1);
    w.place(4, 3, 0);
    // A wall or another NPC turns a pacer in its first frame, but the leader does not. The pacer
    // walks on the spot through frames 1 and 2 and turns to 3 when its walk frame reaches 3. The
    // next call moves it left, from 60 to 56.
    const int want_direction[3] = {1, 1, 3};
    for (int f = 0; f < 3; ++f) {
        w.npc_frame();
        EXPECT_EQ(w.npc(0).frame, f + 1);
        EXPECT_EQ(w.npc(0).direction, want_direction[f]) << f;
        EXPECT_EQ(w.npc(0).x, 60);
    }
    w.npc_frame();
    EXPECT_EQ(w.npc(0).x, 56);
}

TEST(NpcMovement, StepOnNpcsBlockOtherNpcs) {
    MapWorld w(10, 10);
    w.def(0, kNpcMovement, kMovePace);
    w.def(0, kNpcSpeed, 4);
    w.def(1, kNpcActivation, kActivateStepOn);
    w.put_npc(0, 3, 3, 0, 1);
    // The step-on NPC does not move out of the way, so the pacer has to turn around at once. Being
    // walkable for heroes does not make it walkable for other NPCs.
    w.put_npc(1, 4, 3, 1);
    w.place(8, 8, 0);
    w.npc_frame();
    EXPECT_EQ(w.npc(0).x, 60);
    EXPECT_EQ(w.npc(0).direction, 3);
    // A step-on walker walks onto the leader's tile.
    MapWorld s(10, 10);
    s.def(0, kNpcMovement, kMovePace);
    s.def(0, kNpcSpeed, 20);
    s.def(0, kNpcActivation, kActivateStepOn);
    s.put_npc(0, 3, 3, 0, 1);
    s.place(4, 3, 0);
    s.npc_frame();
    EXPECT_EQ(s.npc(0).x, 80);
}

TEST(NpcMovement, MovingTouchNpcsActivateNextToTheLeader) {
    MapWorld w(10, 10);
    bool box_open = false;
    // The textbox is faked: activating the NPC records an event but does not open a box. The test
    // has to set box_open itself before it checks what an open box prevents.
    w.npc_hooks.textbox_open = [&] { return box_open; };
    w.def(0, kNpcMovement, kMovePace);
    w.def(0, kNpcSpeed, 10);
    w.def(0, kNpcActivation, kActivateTouch);
    w.def(0, kNpcTextbox, 4);
    w.put_npc(0, 2, 3, 0, 1);
    w.place(4, 3, 0);
    w.npc_frame();
    // At speed 10 the NPC needs two frames from x 40 to x 60. After the first it is at 50, between
    // tiles, and must not have activated yet.
    EXPECT_TRUE(w.events.empty());
    w.npc_frame();  // now on tile 3, next to the leader
    EXPECT_EQ(w.events, std::vector<std::string>{"textbox 4"});
    EXPECT_EQ(w.map.npcs.talking, 0);
    // The talking NPC chooses no moves; with the box open nothing activates.
    box_open = true;
    for (int f = 0; f < 5; ++f) w.npc_frame();
    EXPECT_EQ(w.npc(0).x, 60);
    EXPECT_EQ(w.events.size(), 1u);
}

// The leader pushes P against a wall while Q, before P in the NPC order,
// starts toward P's tile: P's step is cancelled, so Q must not come.
TEST(NpcMovement, ATileBeingLeftByAPendingStepIsStillTaken) {
    MapWorld w(10, 10);
    w.def(0, kNpcMovement, kMovePace);
    w.def(0, kNpcSpeed, 4);
    w.def(1, kNpcPushability, 1);
    w.def(1, kNpcSpeed, 4);
    w.put_npc(0, 5, 6, 0, 0);  // Q, heading up
    w.put_npc(1, 5, 5, 1);     // P
    // The wall does not stop the push itself, which still sets x_go to -20. It is tested when
    // npc_frame reaches P, and by then Q has already chosen. Q must therefore treat P's tile as
    // occupied although P appears to be leaving it.
    w.pass_at(5, 5, kWallEast);
    w.place(4, 5, 1);
    w.step(1);
    w.frame();
    ASSERT_EQ(w.npc(1).x_go, -20);
    w.npc_frame();
    EXPECT_EQ(w.npc(1).x, 100);
    EXPECT_EQ(w.npc(1).x_go, 0);
    EXPECT_EQ(w.npc(0).y, 120);
    // Q was blocked, so it turned from up to down and stayed at y 120.
    EXPECT_EQ(w.npc(0).direction, 2);
    // With P standing still again, the leader cannot walk onto it either.
    w.npc(0).x_go = w.npc(0).y_go = 0;
    w.step(1);
    w.frame();
    EXPECT_EQ(w.leader().x, 80);
}

// Many NPCs of every kind and a wandering leader in a walled room: no two
// walkers ever head for the same tile, unless obstruction is suspended.
TEST(NpcMovement, NoOverlapsUnlessObstructionIsSuspended) {
    for (int seed : {99, 5, 2024}) {
        for (bool suspended : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (suspended ? " suspended" : ""));
            MapWorld w(12, 12);
            // The NPCs draw from w.rng and the leader's walk from a generator of its own, so a
            // change in how many numbers the NPCs use does not alter the leader's choices.
            w.rng = Rng(static_cast<uint64_t>(seed) * 7);
            wall_in(w, 12, 12);
            if (suspended) w.gen[kGenSuspend] = 1 << kSuspendObstruction;
            // These speeds all divide 20, and the nine definitions combine them with different
            // movement types, activation kinds and push values.
            const int speeds[] = {4, 5, 10, 20, 2};
            for (int d = 0; d < 9; ++d) {
                w.def(d, kNpcMovement, d);
                w.def(d, kNpcSpeed, speeds[d % 5]);
                w.def(d, kNpcActivation, d % 2);
                w.def(d, kNpcPushability, d % 3);
            }
            int count = 0;
            for (int y = 1; y < 11; y += 2)
                for (int x = 1; x < 11; x += 3) w.put_npc(count, x, y, count % 9, count % 4), ++count;
            w.place(6, 6, 0);
                Rng drive(static_cast<uint64_t>(seed));
            int overlaps = 0;
            for (int f = 0; f < 1500; ++f) {
                HeroStep& lead = w.party.heroes[0];
                // A new step is requested only once the last one is finished, because both go
                // fields must be 0 for the leader to be on a tile.
                if (lead.x_go == 0 && lead.y_go == 0) w.step(random_below(drive, 4));
                w.frame();
                w.npc_frame();
                for (int i = 0; i < count; ++i) {
                    const NpcInstance& a = w.npc(i);
                    for (int j = i + 1; j < count; ++j) {
                        const NpcInstance& b = w.npc(j);
                        // Compares where both are heading, not where they are now, so two walkers
                        // closing in on one tile count before they meet.
                        if (same_destination(w.map, a.x, a.y, a.x_go, a.y_go, b.x, b.y, b.x_go, b.y_go)) ++overlaps;
                    }
                    if (same_destination(w.map, a.x, a.y, a.x_go, a.y_go, w.leader().x, w.leader().y, lead.x_go,
                                         lead.y_go))
                        ++overlaps;
                }
                if (!suspended) {
                    ASSERT_EQ(overlaps, 0) << "frame " << f;
                }
            }
            if (suspended) {
                // The control run: with obstruction suspended the same crowd has to overlap, which
                // shows that the counting above can detect it.
                EXPECT_GT(overlaps, 0);
            }
        }
    }
}

TEST(NpcVisibility, AppearanceAndOneTimeTags) {
    struct Case {
        int tag1, tag2, one_time;
        std::vector<int> tags_on;
        bool shown;
    };
    // A positive tag must be on, a negative one must be off, 0 sets no condition, and both must
    // hold. Tag 1 is special: it does not count as on even when set, so 1 hides the NPC and -1
    // lets it show. One-time word 3 hides the NPC while tag 1000 + 3 is on.
    const std::vector<Case> cases = {
        {0, 0, 0, {}, true},       {5, 0, 0, {}, false},       {5, 0, 0, {5}, true},   {-5, 0, 0, {5}, false},
        {0, -7, 0, {}, true},      {5, 6, 0, {5}, false},      {5, 6, 0, {5, 6}, true}, {1, 0, 0, {1}, false},
        {-1, -1, 0, {}, true},     {0, 0, 3, {1003}, false},   {0, 0, 3, {1002}, true},
        // Without a one-time tag (word 11 below 1) no tag of the 1000s hides it.
        {0, 0, 0, {1000}, true},   {0, 0, -3, {997}, true},
    };
    for (const Case& c : cases) {
        // The sign of id is the visibility and its size is the definition number plus one.
        // Starting both shown and hidden proves that the refresh depends on the tags alone. An id
        // of 0 is an empty slot and has to stay 0.
        for (int start : {1, -1}) {
            MapWorld w(5, 5);
            w.def(0, kNpcAppearTag1, c.tag1);
            w.def(0, kNpcAppearTag2, c.tag2);
            w.def(0, kNpcOneTime, c.one_time);
            for (int t : c.tags_on) set_tag(w.tags, t, true);
            w.put_npc(0, 1, 1, 0).id = start;
            w.put_npc(1, 2, 2, 0).id = 0;
            refresh_npc_visibility(w.map, w.tags);
            EXPECT_EQ(w.npc(0).id, c.shown ? 1 : -1) << c.tag1 << " " << c.tag2 << " " << c.one_time;
            EXPECT_EQ(w.npc(1).id, 0);
        }
    }
}

TEST(NpcActivation, TheUseKeyActivatesTheNpcInFrontNotBeside) {
    MapWorld w(10, 10);
    w.def(0, kNpcTextbox, 10);
    w.def(1, kNpcTextbox, 11);
    w.put_npc(0, 5, 4, 0);  // above the leader
    w.put_npc(1, 6, 5, 1);  // to its right
    for (int d : {0, 1, 2, 3}) {
        w.place(5, 5, d);
        w.events.clear();
        int got = w.activate(kActivateByUseKey, -1);
        // The result is the index of the activated NPC, or -1 when nobody stands in front. Facing
        // down or left, the leader has an NPC beside or behind it, and neither may answer.
        EXPECT_EQ(got, d == 0 ? 0 : d == 1 ? 1 : -1) << d;
        EXPECT_EQ(w.events.size(), got >= 0 ? 1u : 0u);
    }
}

TEST(NpcActivation, EffectsInOrder) {
    MapWorld w(10, 10);
    w.def(2, kNpcItem, 8);
    w.def(2, kNpcOneTime, 4);
    w.def(2, kNpcScript, 30);
    w.def(2, kNpcScriptArgument, 77);
    w.def(2, kNpcVehicle, 3);
    w.def(2, kNpcTextbox, 5);
    // The script hook reads the item count and the tag while it runs, which proves that both were
    // set before the script started.
    w.npc_hooks.run_npc_script = [&](int s, int a, int ref) {
        w.events.push_back("script " + std::to_string(s) + " " + std::to_string(a) + " " + std::to_string(ref) +
                           " items " + std::to_string(count_item(w.game.party, 8)) +
                           (read_tag(w.tags, 1004) ? " tag set" : " tag off"));
    };
    w.npc_hooks.board_vehicle = [&](int v, int i) {
        w.events.push_back("vehicle " + std::to_string(v) + " " + std::to_string(i));
    };
    w.put_npc(6, 3, 2, 2);
    w.place(3, 3, 0);
    EXPECT_EQ(w.activate(), 6);
    EXPECT_EQ(w.events,
              (std::vector<std::string>{"script 30 77 -7 items 1 tag set", "vehicle 2 6", "textbox 5"}));
    // The textbox is open: the one-time NPC stays until it closes.
    EXPECT_EQ(w.map.npcs.talking, 6);
    EXPECT_EQ(w.npc(6).id, 3);
    release_talking_npc(w.map);
    refresh_npc_visibility(w.map, w.tags);
    EXPECT_EQ(w.map.npcs.talking, -1);
    EXPECT_EQ(w.npc(6).id, -3);
}

TEST(NpcActivation, AnItemOnceAndTheOneTimeTagHidesTheNpc) {
    MapWorld w(10, 10);
    w.def(0, kNpcItem, 13);
    w.def(0, kNpcOneTime, 9);
    w.put_npc(0, 4, 5, 0);
    // Another NPC shown only while the party does not have item 12.
    w.game.party.item_tags[12][kItemTagHave] = 50;
    w.def(1, kNpcAppearTag1, -50);
    w.put_npc(1, 8, 8, 1);
    w.place(3, 5, 1);
    EXPECT_EQ(w.activate(), 0);
    EXPECT_EQ(count_item(w.game.party, 13), 1);
    EXPECT_EQ(read_tag(w.tags, 1009), 1);
    EXPECT_EQ(read_tag(w.tags, 50), 1);  // the item tags were refreshed
    EXPECT_EQ(w.npc(0).id, -1);  // no textbox: it vanishes at once
    EXPECT_EQ(w.npc(1).id, -2);
    // The hidden NPC can no longer be found in front of the leader, so the item is not handed out
    // twice.
    EXPECT_EQ(w.activate(), -1);
    EXPECT_EQ(count_item(w.game.party, 13), 1);
    // It stays away.
    refresh_npc_visibility(w.map, w.tags);
    EXPECT_EQ(w.npc(0).id, -1);
}

TEST(NpcActivation, FacingTheLeaderAndTurningBack) {
    struct Case {
        int facing, during, after;
    };
    // The NPC faces up (0); the leader below it faces up, so facing it is 2.
    for (const Case& c : std::vector<Case>{{0, 2, 2}, {1, 2, 0}, {2, 0, 0}, {5, 0, 0}}) {
        MapWorld w(10, 10);
        w.def(0, kNpcFacing, c.facing);
        w.def(0, kNpcTextbox, 1);
        w.put_npc(0, 4, 4, 0, 0);
        w.place(4, 5, 0);
        w.activate(kActivateByUseKey, -1);
        EXPECT_EQ(w.npc(0).direction, c.during) << c.facing;
        release_talking_npc(w.map);
        EXPECT_EQ(w.npc(0).direction, c.after) << c.facing;
    }
}

TEST(NpcActivation, AnNpcSteppingAwayIsPulledBack) {
    MapWorld w(10, 10);
    w.def(0, kNpcMovement, kMovePace);
    w.def(0, kNpcSpeed, 4);
    w.def(0, kNpcTextbox, 2);
    w.put_npc(0, 6, 5, 0, 1);
    w.place(5, 5, 1);
    w.npc_frame();
    // One frame of the step to the right is done: x is 124 with 16 pixels left. Activation
    // reverses the step, and x_go 4 means a destination of 124 - 4 = 120, the tile it came from.
    ASSERT_EQ(w.npc(0).x, 124);
    EXPECT_EQ(w.activate(kActivateByUseKey, -1), 0);
    EXPECT_EQ(w.npc(0).x_go, 4);
    w.npc_frame();
    EXPECT_EQ(w.npc(0).x, 120);
    EXPECT_EQ(w.npc(0).x_go, 0);
    // One arriving on the tile in front counts too.
    MapWorld a(10, 10);
    a.def(0, kNpcMovement, kMovePace);
    a.def(0, kNpcSpeed, 4);
    a.put_npc(0, 3, 3, 0, 2);
    a.place(3, 5, 0);
    a.npc_frame();
    ASSERT_EQ(a.npc(0).y, 64);
    EXPECT_EQ(a.activate(kActivateByUseKey, -1), 0);
    // This NPC is heading for tile (3, 4), right in front of the leader, so its step is left alone
    // with 16 of 20 pixels still to go.
    EXPECT_EQ(a.npc(0).y_go, -16);
}

TEST(NpcActivation, StepOnNpcsIgnoreTheUseKeyAndTheRiddenVehicleIsSkipped) {
    MapWorld w(10, 10);
    w.def(0, kNpcActivation, kActivateStepOn);
    w.def(0, kNpcTextbox, 1);
    w.put_npc(0, 4, 3, 0);
    w.place(4, 4, 0);
    EXPECT_EQ(w.activate(kActivateByUseKey, -1), -1);
    EXPECT_TRUE(w.events.empty());
    // A script names the NPC by its index, so neither the activation kind nor the leader's facing
    // matters here.
    EXPECT_EQ(w.activate(kActivateByScript, 0), 0);
    EXPECT_EQ(w.events.size(), 1u);

    MapWorld v(10, 10);
    v.def(0, kNpcTextbox, 1);
    v.put_npc(0, 4, 3, 0);
    v.place(4, 4, 0);
    v.riding.riding = true;
    v.riding.instance = 0;
    EXPECT_EQ(v.activate(kActivateByUseKey, -1), -1);
    // Carried with the leader while riding.
    v.party.heroes[0].frame = 2;
    v.npc_frame();
    // The ridden NPC started at y 60. One npc_frame puts it on the leader's position and gives it
    // the leader's walk frame.
    EXPECT_EQ(v.npc(0).x, 80);
    EXPECT_EQ(v.npc(0).y, 80);
    EXPECT_EQ(v.npc(0).frame, 2);
}
