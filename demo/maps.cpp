#include "demo/maps.hpp"

#include <array>
#include <cmath>
#include <stdexcept>

#include "demo/art.hpp"
#include "demo/scripts.hpp"
#include "demo/sprites.hpp"
#include "demo/textboxes.hpp"
#include "demo/tiles.hpp"

namespace demo {

namespace {

using gamekit::Grid;
using gamekit::NpcDefinition;
using gamekit::NpcPlacement;

// The town, one character a tile:
//   #  the north wall seen from the front     %  wall seen from above
//   G  the gateway in the south wall          .  grass   ,  flowers
//   =  path          :  cobbles               ~  water   b  bridge
//   T  tree (its crown fills the tile above)  P  pine    O  oak (2 x 2, this
//      is its lower left tile; '+' may mark its lower right one)
//   w  well          F  fountain
//   L  lamp          r, q  market stalls      c  crops   h  haystack
//   s  signpost      x  bog (it hurts)        H  a house (placed in code)
//   ;  long grass    "  flowers in the wind  f  flower bed   k  barrel
//   n  bench         u  stump                 o  rock          *  bush
//   g  the fenced garden, p  the fenced paddock (grass; fences in code)
constexpr const char* kTown[] = {
    "################################",
    "%.;;*.....,..*.,,...*.,....,.*.%",
    "%.HHHHH..HHHHH..P.P....HHHHHH..%",
    "%.HHHHH..HHHHH.w.......HHHHHH..%",
    "%.HHHHH..HHHHH.=.......HHHHHH..%",
    "%.f.=.f..f.=.f.=.......f.=.f..T%",
    "%...======================.....%",
    "%;T........L:r:::q:L......T.T..%",
    "%;.........:k:::::k:.....ggg...%",
    "%.....=====::::F::::=====ggg...%",
    "%..........:::::::::.....ggg...%",
    "%..T.......L:::::::L...........%",
    "%T.....^..^....=.........pppppp%",
    "%..~~~...^.....=...HHHHH.pppppp%",
    "%.~~~~~.....T..=...HHHHHTpppppp%",
    "%~~~~~~~.T.....=...HHHHH.pppppp%",
    "%~~~~~~~^......=======...pppppp%",
    "%~~~~~~~~~~~~~~b~~~~~~~~~~~~~~~%",
    "%~~~~~~~~~~~~~~b~~~~~~~~~~~~~~~%",
    "%.~~~~~.....n..=...............%",
    "%.cccc.h...u...=.;;......sxxxx.%",
    "%.cccc...O.....=.;o.T;;...xxxx.%",
    "%.cccc......o..=.....;;T..xxx..%",
    "%%%%%%%%%%%%%%%G%%%%%%%%%%%%%%%%",
};

constexpr int kFieldWidth = 48, kFieldHeight = 32;

bool path_like(char c) { return c == '=' || c == ':' || c == 'b' || c == 'G'; }
bool water_like(char c) { return c == '~' || c == 'b'; }

// Turns a map of characters into tiles and passability, wrapping around
// its edges or not.
class MapPainter {
public:
    MapPainter(std::vector<std::string> art, bool wrap, uint32_t seed)
        : art_(std::move(art)), wrap_(wrap), dice_(seed) {
        height_ = static_cast<int>(art_.size());
        width_ = static_cast<int>(art_[0].size());
        for (const std::string& row : art_)
            if (static_cast<int>(row.size()) != width_) throw std::logic_error("demo: ragged map");
        tiles_ = Grid(width_, height_);
        pass_ = Grid(width_, height_);
        placed_ = std::vector<bool>(static_cast<std::size_t>(width_ * height_), false);
    }

    // The character at (x, y); outside a map that does not wrap, the
    // character of the nearest edge tile.
    char at(int x, int y) const {
        if (wrap_) {
            x = (x % width_ + width_) % width_;
            y = (y % height_ + height_) % height_;
        } else {
            x = x < 0 ? 0 : x >= width_ ? width_ - 1 : x;
            y = y < 0 ? 0 : y >= height_ ? height_ - 1 : y;
        }
        return art_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    }

    // Tile `tile` at (x, y) with its own passability (or `pass`).
    void put(int x, int y, int tile, int pass = -1) {
        if (wrap_) {
            x = (x % width_ + width_) % width_;
            y = (y % height_ + height_) % height_;
        }
        if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::logic_error("demo: tile outside the map");
        tiles_.at(x, y) = tile;
        pass_.at(x, y) = pass < 0 ? tile_passability(tile) : pass;
        placed_[static_cast<std::size_t>(y * width_ + x)] = true;
    }

    // A house of width w from (x, y): roof ridge, eaves and front wall, the
    // door at x + door, windows, and a sign or a chimney.
    void house(int x, int y, int w, int door, int sign = -1, int chimney = -1) {
        for (int i = 0; i < w; ++i) {
            int part = i == 0 ? 0 : i == w - 1 ? 2 : 1;
            if (art_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x + i)] != 'H')
                throw std::logic_error("demo: house off its plot");
            put(x + i, y, i == chimney ? kRoofChimney : kRoofLeft + part);
            put(x + i, y + 1, kEaveLeft + part);
            int front = i == door          ? kHouseDoor
                        : i == sign        ? kHouseSign
                        : part == 0        ? kHouseLeft
                        : part == 2        ? kHouseRight
                        : (i - door) % 2   ? kHouseWindow
                                           : kHouseWall;
            put(x + i, y + 2, front);
        }
    }

    // Fences around the inside edges of the box, except one side of one
    // tile (the opening).
    void fence_box(int x, int y, int w, int h, int open_x = -1, int open_y = -1, int open_side = 0) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                int mask = 0;
                if (j == y) mask |= kSideN;
                if (j == y + h - 1) mask |= kSideS;
                if (i == x) mask |= kSideW;
                if (i == x + w - 1) mask |= kSideE;
                if (i == open_x && j == open_y) mask &= ~open_side;
                put(i, j, kFence + mask);
            }
    }

    // Everything not placed yet, from its character.
    void paint() {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                if (placed_[static_cast<std::size_t>(y * width_ + x)]) continue;
                char c = at(x, y);
                switch (c) {
                    case 'T': tree(x, y, kTreeTop, kTreeTrunk); break;
                    case 'P': tree(x, y, kPineTop, kPineTrunk); break;
                    case 'O':
                        if (at(x + 1, y) != '+' && at(x + 1, y) != '.') throw std::logic_error("demo: no room for an oak");
                        put(x, y, kOakLeft);
                        put(x + 1, y, kOakRight);
                        put(x, y - 1, kOakTopLeft);
                        put(x + 1, y - 1, kOakTopRight);
                        break;
                    default: break;
                }
            }
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (!placed_[static_cast<std::size_t>(y * width_ + x)]) put(x, y, ground(x, y));
    }

    Grid tiles() const { return tiles_; }
    Grid pass() const { return pass_; }

private:
    void tree(int x, int y, int top, int trunk) {
        put(x, y, trunk);
        put(x, y - 1, top);
    }

    int ground(int x, int y) {
        const char c = at(x, y);
        switch (c) {
            case '.':
            case 'g':
            case 'p': {
                int r = dice_.roll(100);
                return r < 78 ? kGrass : r < 90 ? kGrassTufts : r < 97 ? kGrassDots : kFlowersWhite;
            }
            case ',': return dice_.roll(2) ? kFlowersRed : kFlowersWhite;
            case ';': return kTallGrass;
            case 'f': return kFlowerBed;
            case '^': return kSwayingFlowers;
            case '=': {
                int mask = 0;
                if (!path_like(at(x, y - 1))) mask |= kSideN;
                if (!path_like(at(x + 1, y))) mask |= kSideE;
                if (!path_like(at(x, y + 1))) mask |= kSideS;
                if (!path_like(at(x - 1, y))) mask |= kSideW;
                return kPath + mask;
            }
            case '~': {
                int mask = 0;
                if (!water_like(at(x, y - 1))) mask |= kSideN;
                if (!water_like(at(x + 1, y))) mask |= kSideE;
                if (!water_like(at(x, y + 1))) mask |= kSideS;
                if (!water_like(at(x - 1, y))) mask |= kSideW;
                return kWaterTile + mask;
            }
            case ':': return kCobbles;
            case 'b': return kBridge;
            case '#': return dice_.roll(5) == 0 ? kWallIvy : kWallFace;
            case '%': return kWallTop;
            case 'G': return kGateway;
            case 'w': return kWell;
            case 'F': return kFountainTile;
            case 'L': return kLampTile;
            case 'r': return kStallRed;
            case 'q': return kStallBlue;
            case 'c': return kCrops;
            case 'h': return kHaystack;
            case 's': return kSignpost;
            case 'x': return kBogTile;
            case 'o': return kRock;
            case '*': return kBush;
            case 'u': return kStump;
            case 'n': return kBench;
            case 'k': return kBarrel;
            case 'S': return kSandTile;
            case '!': return kStonePost;
            case 'H': throw std::logic_error("demo: a house plot without a house");
            default: throw std::logic_error(std::string("demo: unknown map character ") + c);
        }
    }

    std::vector<std::string> art_;
    bool wrap_;
    Dice dice_;
    int width_ = 0, height_ = 0;
    Grid tiles_, pass_;
    std::vector<bool> placed_;
};

NpcDefinition npc(int picture, int movement, int speed) {
    NpcDefinition d;
    d.picture = picture;
    d.palette = picture;
    d.movement = movement;
    d.speed = speed;
    return d;
}

// Things that never turn to face the leader.
NpcDefinition object(int picture) {
    NpcDefinition d = npc(picture, 0, 0);
    d.facing = 2;
    return d;
}

std::array<int, 20> map_words(int music, int edge_mode) {
    std::array<int, 20> w{};
    w[0] = 0;          // tileset
    w[1] = music;      // song + 1
    w[2] = 1;          // the map screen may be opened
    w[3] = 1;          // saving allowed
    w[4] = 45;         // frames the map name shows
    w[5] = edge_mode;
    w[9] = kBogDamage;
    w[10] = shade(kRed, 8);
    return w;
}

gamekit::MapDefinition town() {
    std::vector<std::string> art(std::begin(kTown), std::end(kTown));
    MapPainter m(art, false, 1234);
    m.house(2, 2, 5, 2);
    m.house(9, 2, 5, 2, 3);
    m.house(23, 2, 6, 2, -1, 4);
    m.house(19, 13, 5, 2, -1, 1);
    m.fence_box(25, 8, 3, 3, kCrateX, kCrateY, kSideW);
    m.fence_box(25, 12, 6, 5);
    m.paint();

    gamekit::MapDefinition map;
    map.number = kTownMap;
    map.name = "Willowby";
    map.general = map_words(2, 0);
    map.tiles = m.tiles();
    map.pass = m.pass();

    std::vector<NpcDefinition> defs(kTownNpcCount);
    defs[kNpcBree] = npc(kBree, 0, 2);
    defs[kNpcBree].textbox = kBoxBree;
    defs[kNpcBree].appear_tag1 = -kTagBreeJoined;
    defs[kNpcCorin] = npc(kCorin, 1, 2);
    defs[kNpcDara] = npc(kDara, 2, 2);
    defs[kNpcGuard] = npc(kGuard, 2, 2);
    defs[kNpcElder] = npc(kElder, 0, 2);
    defs[kNpcElder].textbox = kBoxElderWelcome;
    defs[kNpcElder].facing = 1;  // and back to the street when done
    defs[kNpcBaker] = npc(kBaker, 1, 1);
    defs[kNpcBaker].item = kApple + 1;  // an apple for everyone who asks
    defs[kNpcBaker].textbox = kBoxBaker;
    defs[kNpcBaker].script = kBakerScript;
    defs[kNpcChild] = npc(kChild, 3, 4);
    defs[kNpcCat] = npc(kCat, 7, 4);
    defs[kNpcHen] = npc(kHen, 5, 2);
    defs[kNpcCrate] = object(kCrate);
    defs[kNpcCrate].speed = 4;
    defs[kNpcCrate].push = 1;
    defs[kNpcChest] = object(kChestClosed);
    defs[kNpcChest].item = kOldKey + 1;
    defs[kNpcChest].one_time = kChestUse;
    defs[kNpcOpenChest] = object(kChestOpen);
    defs[kNpcOpenChest].appear_tag1 = kTagChestOpened;
    defs[kNpcGate] = object(kGate);
    defs[kNpcGate].appear_tag1 = -kTagHasKey;  // the gate stands until the party holds the key
    defs[kNpcCoin] = object(kCoin);
    defs[kNpcCoin].movement = 8;
    defs[kNpcCoin].activation = 2;
    defs[kNpcCoin].item = kSilverCoin + 1;
    defs[kNpcCoin].one_time = kCoinUse;
    defs[kNpcBrazier] = object(kBrazier);
    defs[kNpcBrazier].movement = 8;
    map.definitions = defs;

    map.npcs = {
        {13, 10, kNpcBree, 2},   {17, 4, kNpcCorin, 2},   {3, 9, kNpcDara, 1},     {8, 19, kNpcGuard, 1},
        {7, 5, kNpcElder, 2},    {12, 5, kNpcBaker, 2},   {26, 13, kNpcChild, 1},  {8, 13, kNpcCat, 3},
        {28, 14, kNpcHen, 0},    {29, 12, kNpcHen, 3},    {kCrateX, kCrateY, kNpcCrate, 2},
        {kChestX, kChestY, kNpcChest, 2},                 {kChestX, kChestY, kNpcOpenChest, 2},
        {kGateX, kGateY, kNpcGate, 2},                    {kCoinX, kCoinY, kNpcCoin, 2},
        {14, 22, kNpcBrazier, 2}, {16, 22, kNpcBrazier, 2},
    };
    map.doors = {{kGateX, kGateY}};
    map.doorlinks = {{0, 0, kFieldMap}};
    return map;
}

// The meadows: drawn by rules rather than by hand, so that they run on
// seamlessly where the world wraps around.
std::vector<std::string> field_art() {
    std::vector<std::string> art(kFieldHeight, std::string(kFieldWidth, '.'));
    auto set = [&](int x, int y, char c) {
        x = (x % kFieldWidth + kFieldWidth) % kFieldWidth;
        y = (y % kFieldHeight + kFieldHeight) % kFieldHeight;
        art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    };
    auto get = [&](int x, int y) {
        x = (x % kFieldWidth + kFieldWidth) % kFieldWidth;
        y = (y % kFieldHeight + kFieldHeight) % kFieldHeight;
        return art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };
    Dice d(2024);
    // The town wall with its gate, and pines behind it.
    for (int x = 4; x <= 16; ++x) {
        set(x, 4, '%');
        set(x, 5, '#');
    }
    set(kFieldGateX, 5, 'G');
    set(3, 5, '!');
    set(17, 5, '!');
    for (int x = 3; x <= 17; x += 2) set(x, x % 4 == 1 ? 2 : 3, 'P');
    // The road: a ring around the world, and the way up to the gate.
    for (int x = 0; x < kFieldWidth; ++x) set(x, 16, '=');
    for (int y = 6; y < 16; ++y) set(kFieldGateX, y, '=');
    for (int y = 13; y < 16; ++y) set(35, y, '=');
    set(11, 15, 's');
    // Long grass in drifts that run on across the edges of the world.
    constexpr double kTau = 6.283185307179586;
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x) {
            double u = kTau * x / kFieldWidth, v = kTau * y / kFieldHeight;
            double drift = std::sin(2 * u + 1.0) + std::sin(3 * v + 2.0) + std::sin(u + 2 * v + 0.5);
            if (drift > 1.3 && get(x, y) == '.') set(x, y, ';');
        }
    // A lake with flowers on its shore.
    for (int y = 0; y < kFieldHeight; ++y)
        for (int x = 0; x < kFieldWidth; ++x) {
            double dx = (x - 35.5) / 6.5, dy = (y - 8.5) / 4.2;
            double r = dx * dx + dy * dy;
            if (r <= 1.0) set(x, y, '~');
            else if (r <= 1.7 && d.roll(4) == 0 && get(x, y) == '.') set(x, y, d.roll(3) ? ',' : '^');
        }
    // The woods: trees on every other tile, their crowns filling the tiles
    // between, with a few great oaks at the edge.
    for (int y = 20; y <= 30; ++y)
        for (int x = 12; x <= 31; ++x) {
            double dx = (x - 21.5) / 9.5, dy = (y - 25.5) / 5.0;
            if ((x + y) % 2 || dx * dx + dy * dy > 1.0 || d.roll(7) == 0) continue;
            set(x, y, d.roll(3) ? 'T' : 'P');
        }
    for (const auto& oak : {std::array<int, 2>{11, 24}, std::array<int, 2>{31, 27}, std::array<int, 2>{16, 31}}) {
        set(oak[0], oak[1], 'O');
        set(oak[0] + 1, oak[1], '+');
        set(oak[0], oak[1] - 1, '.');
        set(oak[0] + 1, oak[1] - 1, '.');
    }
    // A bog in the east.
    for (int y = 20; y <= 26; ++y)
        for (int x = 36; x <= 44; ++x) {
            double dx = (x - 40.0) / 4.2, dy = (y - 23.0) / 2.8;
            if (dx * dx + dy * dy <= 1.0 + (d.roll(3) - 1) * 0.2) set(x, y, 'x');
        }
    // Rocks, bushes and flowers scattered over the open grass.
    for (int i = 0; i < 70; ++i) {
        int x = d.roll(kFieldWidth), y = d.roll(kFieldHeight);
        if (get(x, y) != '.' || get(x, y - 1) == 'T' || get(x, y - 1) == 'P' || get(x, y + 1) == '=' ||
            get(x, y - 1) == '=')
            continue;
        int k = d.roll(10);
        set(x, y, k < 2 ? 'o' : k < 4 ? '*' : k < 5 ? 'u' : k < 8 ? ',' : '^');
    }
    return art;
}

gamekit::MapDefinition field() {
    MapPainter m(field_art(), true, 99);
    m.paint();

    gamekit::MapDefinition map;
    map.number = kFieldMap;
    map.name = "The Greenwold Meadows";
    map.general = map_words(3, 1);
    map.tiles = m.tiles();
    map.pass = m.pass();

    map.definitions = {npc(kSheep, 1, 2), npc(kSlime, 6, 2), npc(kRabbit, 7, 4), npc(kWanderer, 4, 2), npc(kDog, 1, 4)};
    map.npcs = {
        {28, 12, 0, 2}, {31, 14, 0, 3}, {26, 10, 0, 1}, {40, 18, 1, 3}, {20, 11, 2, 2}, {2, 16, 3, 1}, {24, 13, 4, 3},
    };
    map.doors = {{kFieldGateX, kFieldGateY}};
    map.doorlinks = {{0, 0, kTownMap}};
    return map;
}

}  // namespace

std::vector<gamekit::MapDefinition> demo_maps() { return {town(), field()}; }

}  // namespace demo
