#pragma once
// The general data: the game's one record of game-wide settings and of the
// run-time values that travel in a saved game, and the sizes of the other
// game-wide arrays.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vn {

constexpr int kGeneralDataWords = 105;

// Words of the general data that have a meaning in the program.
enum GenWord : int {
    kGenMaxMap = 0,
    kGenTitleBackdrop = 1,
    kGenTitleMusic = 2,
    kGenVictoryMusic = 3,
    kGenMaxHeroPicture = 26,
    kGenMaxWalkabout = 30,
    kGenMaxAttack = 34,
    kGenMaxHero = 35,
    kGenMaxEnemy = 36,
    kGenMaxFormation = 37,
    kGenMaxTextbox = 39,
    kGenNewGameScript = 41,
    kGenDeathScript = 42,
    kGenSuspend = 44,
    kGenCameraMode = 45,
    kGenCameraArg1 = 46,
    kGenCameraArg2 = 47,
    kGenCameraArg3 = 48,
    kGenCameraArg4 = 49,
    kGenBackdrop = 50,
    kGenDays = 51,
    kGenHours = 52,
    kGenMinutes = 53,
    kGenSeconds = 54,
    kGenLoadGameScript = 57,
    kGenTextboxBackdrop = 58,
    kGenTextEntryOpen = 60,
    kGenPoisonChar = 61,
    kGenStunChar = 62,
    kGenDamageCap = 63,
    kGenMuteChar = 64,
    kGenStatCaps = 65,  // 65 + statistic 0..11
    kGenVersion = 95,
    kGenStartGold = 96,
    kGenMaxBackdrop = 100,
    kGenOptions = 101,
    kGenStartX = 102,
    kGenStartY = 103,
    kGenStartMap = 104,
};

// Bits of word 44 (set = suspended).
enum SuspendBit : int {
    kSuspendNpcs = 0,
    kSuspendPlayer = 1,
    kSuspendObstruction = 2,
    kSuspendHeroWalls = 3,
    kSuspendNpcWalls = 4,
    kSuspendCaterpillar = 5,
    kSuspendRandomEnemies = 6,
    kSuspendBoxAdvance = 7,
    kSuspendOverlay = 8,
    kSuspendAmbientMusic = 9,
};

// Bits of word 101 (set = option on).
enum OptionBit : int {
    kOptPauseOnSpellMenu = 0,
    kOptCaterpillar = 1,
    kOptLevelUpKeepsHp = 2,
    kOptLevelUpKeepsMp = 3,
    kOptInnNoRevive = 4,
    kOptTeamMenu = 5,
    kOptNoReadyBars = 6,
    kOptNoHpBars = 7,
    kOptNoDebugKeys = 8,
    kOptLevelUpCompat = 9,
    kOptScriptRestart = 10,
    kOptSkipTitle = 11,
    kOptSkipLoadMenu = 12,
    kOptPauseOnAnyMenu = 13,
    kOptNoBattlePointer = 14,
};

struct GeneralData {
    std::array<int32_t, kGeneralDataWords> words{};

    // Out-of-range words read as 0 and writes to them are dropped.
    int32_t& operator[](int i) {
        if (i < 0 || i >= kGeneralDataWords) return sink_ = 0;
        return words[static_cast<std::size_t>(i)];
    }
    int32_t operator[](int i) const { return i < 0 || i >= kGeneralDataWords ? 0 : words[static_cast<std::size_t>(i)]; }
    bool suspended(SuspendBit b) const { return (words[kGenSuspend] >> b) & 1; }
    bool option(OptionBit b) const { return (words[kGenOptions] >> b) & 1; }

private:
    int32_t sink_ = 0;
};

// Loads words 0..104 of prefix + ".gen" into the general data; a shorter
// lump leaves the remaining words as they were. A missing lump shows the
// error screen with `message`.
void load_general_data(const std::string& lump_prefix, GeneralData& gen, const std::string& message);

// Sizes of the game-wide arrays that several subsystems share.
namespace limits {
constexpr int kPartySlots = 41;
constexpr int kActiveSlots = 4;
constexpr int kStats = 17;
constexpr int kEquipSlots = 5;
constexpr int kHeroTagRows = 60;
constexpr int kItemTagRows = 256;
constexpr int kInventorySlots = 198;
constexpr int kShops = 100;
constexpr int kShopLines = 50;
constexpr int kFormationSets = 255;
constexpr int kMapGeneralWords = 21;
constexpr int kTileMapWords = 16003;
constexpr int kDoorWords = 207;
constexpr int kNpcDefinitionWords = 1501;
constexpr int kNpcInstances = 301;
constexpr int kTileAnimWords = 41;
constexpr int kTrailPositions = 16;
constexpr int kVehicleWords = 22;
constexpr int kTextboxLines = 8;
constexpr int kScriptSlots = 129;
constexpr int kScriptSlotWords = 15;
constexpr int kScriptArgs = 33;
constexpr int kScriptStrings = 32;
constexpr int kTagWords = 128;
constexpr int kGlobals = 1025;
constexpr int kMasterPaletteWords = 768;
constexpr int kFontWords = 1025;
constexpr int kInterfaceColours = 48;
constexpr int kPaletteSlotWords = 449;
}  // namespace limits

}  // namespace vn
