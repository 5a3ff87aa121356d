// The game's integrity constants, kept in one place: the check table shared
// by the progress file's check value, the results file's marks and the cell
// order of the built-in stages file; the weights of the progress check; the
// index rules of the seven lists of marks; and the tables of the picture
// descrambler.
//
// These values are baked into every shipped data file and every save: never
// change them.
#pragma once

#include <array>
#include <cstdint>

// A permutation of 0..255. Entry 0 is not 0, so that an all-zero progress
// file (whose check byte is 0) never passes its check; 0 sits at entry 1,
// which no mark rule uses. Every entry any mark rule below uses lies in
// 1..255 (entries 11, 22 and 33 are the banner marks of character 4).
inline constexpr std::array<std::uint8_t, 256> CheckTable = {
    18,  0,   35,  236, 93,  8,   204, 91,  216, 152, 195, 118, 179, 148, 169, 133, 2,   223, 60,  182, 77,  113,
    126, 75,  184, 180, 68,  172, 218, 159, 173, 136, 252, 209, 181, 101, 251, 85,  66,  176, 15,  14,  21,  19,
    197, 206, 62,  1,   84,  78,  167, 83,  224, 145, 13,  59,  164, 117, 131, 57,  105, 97,  196, 207, 16,  199,
    163, 124, 138, 47,  79,  61,  90,  142, 89,  119, 20,  76,  65,  250, 175, 233, 43,  12,  200, 106, 230, 185,
    155, 82,  255, 212, 192, 208, 86,  247, 25,  80,  71,  6,   242, 150, 81,  51,  144, 96,  162, 228, 88,  103,
    203, 111, 166, 245, 28,  120, 7,   30,  171, 249, 107, 232, 222, 69,  121, 174, 178, 23,  194, 64,  253, 26,
    95,  154, 123, 189, 44,  48,  98,  254, 92,  153, 235, 240, 33,  239, 99,  177, 128, 10,  213, 229, 248, 32,
    244, 108, 110, 122, 137, 104, 49,  160, 94,  112, 50,  74,  109, 17,  139, 234, 215, 42,  54,  114, 188, 226,
    29,  73,  102, 11,  40,  198, 58,  134, 67,  161, 9,   143, 24,  219, 53,  46,  55,  214, 5,   190, 205, 220,
    4,   135, 157, 237, 125, 147, 151, 41,  187, 36,  217, 22,  168, 202, 39,  246, 34,  129, 132, 238, 156, 127,
    72,  63,  191, 116, 243, 52,  170, 38,  149, 210, 225, 241, 56,  27,  3,   31,  211, 183, 100, 186, 165, 141,
    146, 231, 87,  201, 193, 130, 158, 227, 45,  140, 37,  70,  221, 115,
};

// Weights of the progress file's check value (see ComputeSaveCheck).
inline constexpr std::uint32_t ProgressWeightLastOpen = 1009;
inline constexpr std::uint32_t ProgressWeightClearCount = 313;
inline constexpr std::uint32_t ProgressWeightExtraOpen = 7919;
inline constexpr std::uint32_t ProgressWeightStageStep = 97;    // times the stage index
inline constexpr std::uint32_t ProgressWeightStageBase = 4099;  // plus this
inline constexpr std::uint32_t ProgressByteStageStep = 7;
inline constexpr std::uint32_t ProgressByteStageBase = 13;
inline constexpr std::uint32_t ProgressByteLastOpen = 3;
inline constexpr std::uint32_t ProgressByteClearCount = 5;
inline constexpr std::uint32_t ProgressByteExtraOpen = 11;

// The seven lists of marks in the results file.
enum TMarkList : std::uint8_t {
  mlAchievement,     // AchievementMarks[0..39]
  mlAchievementNew,  // AchievementNewMarks[0..39]
  mlDemoWatched,     // DemoWatchedMarks[0..5]
  mlClearVariant0,   // ClearVariantMarks0[0..1]
  mlClearVariant4,   // ClearVariantMarks4[0..2]: entries 11, 22, 33
  mlLogoChara,       // LogoCharaMarks[0..12]
  mlTitleVariant,    // TitleVariantMarks[0..4]
};

// Index into CheckTable of slot k of a list (k within the list's length).
constexpr int MarkIndex(TMarkList list, int k) {
  switch (list) {
    case mlAchievement: return 5 * k + 17;      // 17..212
    case mlAchievementNew: return 3 * k + 101;  // 101..218
    case mlDemoWatched: return 29 * k + 40;     // 40..185
    case mlClearVariant0: return 19 * k + 200;  // 200, 219
    case mlClearVariant4: return 11 * (k + 1);  // 11, 22, 33
    case mlLogoChara: return 13 * k + 60;       // 60..216
    case mlTitleVariant: return 37 * k + 7;     // 7..155
  }
  return 0;
}

// The expected value of a set mark: slot k of a list holds 0 or this.
constexpr std::uint8_t MarkValue(TMarkList list, int k) { return CheckTable[MarkIndex(list, k)]; }

// Length of each list.
constexpr int MarkListLength(TMarkList list) {
  switch (list) {
    case mlAchievement: return 40;
    case mlAchievementNew: return 40;
    case mlDemoWatched: return 6;
    case mlClearVariant0: return 2;
    case mlClearVariant4: return 3;
    case mlLogoChara: return 13;
    case mlTitleVariant: return 5;
  }
  return 0;
}

// Tables of the picture descrambler: a column and a row permutation for each
// block size (256, 64, 16) and one offset table per colour channel.
struct TAssetScrambleTables {
  std::array<std::int32_t, 256> Columns256, Rows256;
  std::array<std::int32_t, 64> Columns64, Rows64;
  std::array<std::int32_t, 16> Columns16, Rows16;
  std::array<std::int32_t, 256> PaletteRed, PaletteGreen, PaletteBlue;
};
extern const TAssetScrambleTables AssetScrambleTables;

// The column tables' turn for row y of a picture (0..255).
int AssetRowOffset(int y);
// The amount subtracted (mod 256) from byte x of row i of a row pass, for a
// picture of w x h pixels. Inline: the row pass runs it for every byte.
inline int AssetRowByteOffset(int w, int h, int i, int x) {
  return static_cast<int>((static_cast<unsigned>(w) * 7u + static_cast<unsigned>(h) * 3u +
                           static_cast<unsigned>(i) * 29u + static_cast<unsigned>(x) * 13u +
                           static_cast<unsigned>(i ^ x)) &
                          255u);
}
// Slope of the palette correction of channel 0 (red), 1 (green), 2 (blue).
int AssetPaletteSlope(int channel, int w, int h);
