// The game's 64 picture sheets by name. A sheet's number is its entry in
// Surfaces.AssetBitmaps, which is also its place in the loading order; the
// table below gives each one its file in the data folder. ("data19.dat" is
// not a sheet of the game.)
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

enum TSheet : int {
  shTitleBack = 1,           // datatt: the title's 640 x 480 background
  shShades = 2,              // dataan: the wipe and pause shade tiles, darkest at x 224
  shGround = 3,              // datam0: wall, background and floor tiles
  shFixtures = 4,            // datam1: ladders, the key door, the gates
  shChara2 = 5,              // data0: character 2
  shBalloons = 6,            // data1
  shJumpStands = 7,          // data2
  shKeys = 8,                // data3: keys and magic balls, the key icon
  shClouds = 9,              // data4: clouds and the pops of spent stands
  shGoal = 10,               // data5
  shConveyors = 11,          // data6
  shCursor = 12,             // data7: the menu cursor's three frames, mask at x 96
  shChara2Front = 13,        // data8: character 2's front frames and dance
  shSparkle = 14,            // data9: the 15 x 15 sparkle
  shBarriers = 15,           // data10
  shBadges = 16,             // data11: the cleared badges and the block's items
  shBigLogo = 17,            // data12
  shLogoPiece = 18,          // data13
  shChara3 = 19,             // data14: character 3
  shLandSparkle = 20,        // data15: the landing sparkle
  shCreature = 21,           // data16: the hidden creature
  shInertWarps = 22,         // data17: inert warps and the clearable corner mark
  shSelectBar = 23,          // data18: the select screens' divider and right panel
  shStars = 24,              // data20: sparks and stars
  shOneShotStands = 25,      // data21
  shDigits = 26,             // data22: the stage picker's digits
  shUpdrafts = 27,           // data23: updrafts, the ending's hanging column
  shOnOffBlocks = 28,        // data24: ON/OFF blocks, the ending's bridge
  shRopeLadders = 29,        // data25
  shSwitches = 30,           // data26: switches, conveyor reversers, the handle
  shSwitchesAlt = 31,        // data27: the switches of the second look
  shWarps = 32,              // data28: the warp zones
  shChara0 = 33,             // data29: character 0
  shBursts = 34,             // data30: firework bursts, the broom gag's props
  shLifts = 35,              // data31
  shChara0Poses = 36,        // data32: more poses of character 0
  shMenuLabels = 37,         // data33: the labels of the menus, three looks
  shChara1 = 38,             // data34: character 1, the emote and doze icons
  shSmallSprites = 39,       // data35: the flame, the corner and small sprites
  shPausePanel = 40,         // data36: the pause panel, its mask 232 rows below
  shReplayTags = 41,         // data37: the "replay" and "replay end" tags
  shChara4 = 42,             // data38: character 4
  shEffects = 43,            // data39: banner effects and sparkles
  shSmallLogo = 44,          // data40
  shLogoCharacters = 45,     // data41: the characters behind the logo
  shTitleItems = 46,         // data42: the title menu's items
  shPreviewCharacters = 47,  // data43: the stage preview's start characters
  shPreviewGround = 48,      // data44: datam0's tiles at 7/8
  shPreviewObjects = 49,     // data45
  shPreviewFixed = 50,       // data46
  shPreviewItems = 51,       // data47: magic balls, balloons
  shPreviewClouds = 52,      // data48
  shPreviewOnOff = 53,       // data49
  shPreviewWall15 = 54,      // data50
  shPreviewWall17 = 55,      // data51
  shPreviewWall16 = 56,      // data52
  shLockedTiles = 57,        // data53: the locked achievement tiles
  shMedal = 58,              // data54: the achievement medal and banner
  shTitlePicture0 = 59,      // data55: the title pictures by variant
  shTitlePicture1 = 60,      // data56
  shTitlePicture2 = 61,      // data57
  shTitlePicture4 = 62,      // data58
  shTitlePicture3 = 63,      // data59
  shTitlePicture3Over = 64,  // data60: drawn over shTitlePicture3
};

inline constexpr int kSheetCount = 64;

struct TSheetFile {
  TSheet Sheet;
  std::string_view File;
};

// Every sheet with its file, in the loading order.
inline constexpr std::array<TSheetFile, kSheetCount> kSheetFiles = {{
    {shTitleBack, "datatt.dat"},
    {shShades, "dataan.dat"},
    {shGround, "datam0.dat"},
    {shFixtures, "datam1.dat"},
    {shChara2, "data0.dat"},
    {shBalloons, "data1.dat"},
    {shJumpStands, "data2.dat"},
    {shKeys, "data3.dat"},
    {shClouds, "data4.dat"},
    {shGoal, "data5.dat"},
    {shConveyors, "data6.dat"},
    {shCursor, "data7.dat"},
    {shChara2Front, "data8.dat"},
    {shSparkle, "data9.dat"},
    {shBarriers, "data10.dat"},
    {shBadges, "data11.dat"},
    {shBigLogo, "data12.dat"},
    {shLogoPiece, "data13.dat"},
    {shChara3, "data14.dat"},
    {shLandSparkle, "data15.dat"},
    {shCreature, "data16.dat"},
    {shInertWarps, "data17.dat"},
    {shSelectBar, "data18.dat"},
    {shStars, "data20.dat"},
    {shOneShotStands, "data21.dat"},
    {shDigits, "data22.dat"},
    {shUpdrafts, "data23.dat"},
    {shOnOffBlocks, "data24.dat"},
    {shRopeLadders, "data25.dat"},
    {shSwitches, "data26.dat"},
    {shSwitchesAlt, "data27.dat"},
    {shWarps, "data28.dat"},
    {shChara0, "data29.dat"},
    {shBursts, "data30.dat"},
    {shLifts, "data31.dat"},
    {shChara0Poses, "data32.dat"},
    {shMenuLabels, "data33.dat"},
    {shChara1, "data34.dat"},
    {shSmallSprites, "data35.dat"},
    {shPausePanel, "data36.dat"},
    {shReplayTags, "data37.dat"},
    {shChara4, "data38.dat"},
    {shEffects, "data39.dat"},
    {shSmallLogo, "data40.dat"},
    {shLogoCharacters, "data41.dat"},
    {shTitleItems, "data42.dat"},
    {shPreviewCharacters, "data43.dat"},
    {shPreviewGround, "data44.dat"},
    {shPreviewObjects, "data45.dat"},
    {shPreviewFixed, "data46.dat"},
    {shPreviewItems, "data47.dat"},
    {shPreviewClouds, "data48.dat"},
    {shPreviewOnOff, "data49.dat"},
    {shPreviewWall15, "data50.dat"},
    {shPreviewWall17, "data51.dat"},
    {shPreviewWall16, "data52.dat"},
    {shLockedTiles, "data53.dat"},
    {shMedal, "data54.dat"},
    {shTitlePicture0, "data55.dat"},
    {shTitlePicture1, "data56.dat"},
    {shTitlePicture2, "data57.dat"},
    {shTitlePicture4, "data58.dat"},
    {shTitlePicture3, "data59.dat"},
    {shTitlePicture3Over, "data60.dat"},
}};

// The table holds every sheet once, at its number.
constexpr bool SheetTableInOrder() {
  for (std::size_t i = 0; i < kSheetFiles.size(); ++i)
    if (kSheetFiles[i].Sheet != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(SheetTableInOrder());

// The file of a sheet ("data33.dat" for shMenuLabels).
constexpr std::string_view SheetFile(TSheet sheet) { return kSheetFiles[sheet - 1].File; }
