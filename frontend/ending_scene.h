// The ending's cut-scene: a side-scrolling journey of character 0 over a
// strip of ground in the middle of the screen, the other characters,
// objects and effects coming in on cue, and after "Fin." the epilogue
// (frontend/epilogue.h). Every element is tied to windows of the ending's
// frame number (MainUnit.FrameCounter) and moved by fixed steps per frame,
// so the same frame always gives the same picture (only the rising symbols
// draw random colours).
//
// The actors live in variables that are free while the ending runs and
// that the play-state reset clears at its exit: the main actor in the
// player's position, three more actors A1..A3 in the X and Y of slots 1..3
// of the jump-stand table, and two counters K0 and K2 in its phase bytes
// of slots 1 and 3.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/bitmap.h"

// Sheets of the scene, by their index in Surfaces.AssetBitmaps.
inline constexpr int kSheetGround = 3;     // datam0.dat: background and wall tiles
inline constexpr int kSheetConveyor = 11;  // data6.dat: the platform
inline constexpr int kSheetBadges = 16;    // data11.dat: the block's items
inline constexpr int kSheetChara3 = 19;    // data14.dat
inline constexpr int kSheetCreature = 21;  // data16.dat
inline constexpr int kSheetStars = 24;     // data20.dat: sparks and stars
inline constexpr int kSheetColumn = 27;    // data23.dat: the hanging column
inline constexpr int kSheetBridge = 28;    // data24.dat: the bridge tiles
inline constexpr int kSheetFigure = 31;    // data27.dat
inline constexpr int kSheetWarp = 32;      // data28.dat: the two figures
inline constexpr int kSheetChara0 = 33;    // data29.dat: walking and actions
inline constexpr int kSheetBursts = 34;    // data30.dat: firework bursts
inline constexpr int kSheetLift = 35;      // data31.dat: the float
inline constexpr int kSheetPoses = 36;     // data32.dat: poses of character 0
inline constexpr int kSheetChara1 = 38;    // data34.dat
inline constexpr int kSheetSmall = 39;     // data35.dat: flame and corner sprites
inline constexpr int kSheetChara4 = 42;    // data38.dat
inline constexpr int kSheetEffects = 43;   // data39.dat: banner effects

// Draws frame F = FrameCounter of the scene into the back buffer and
// advances the actors by one frame. Called once per drawn frame.
void DrawEndingScene();

// The ground's scroll offset in pixels for frame f.
int EndingGroundOffset(int f);

// The actors' storage (see above).
float& EndingActorX(int n);  // n = 1..3
float& EndingActorY(int n);
std::uint8_t& EndingK0();
std::uint8_t& EndingK2();

// Shared helpers of the scene and the epilogue.
namespace ending_draw {
// Halves away from zero, on the extended-precision value.
std::int32_t RoundL(long double v);
// The pixel of a cell coordinate.
inline std::int32_t Px(float cells) { return RoundL(32.0L * cells); }
// v := v + step, computed in extended precision and stored as 32 bits.
inline void Step(float& v, long double step) { v = static_cast<float>(v + step); }
// Masked sprite: picture at (sx, sy), mask at (sx, maskY) of sheet `sheet`.
void Sprite(int sheet, int sx, int sy, int maskY, int w, int h, int x, int y);
// Opaque copy.
void Copy(int sheet, int sx, int sy, int w, int h, int x, int y);
// A solid black box in pen mode copy.
void BlackBox(long double x1, long double y1, long double x2, long double y2);
// Text at the rounded position.
void Text(int size, plat::Colour colour, std::string_view text, long double x, long double y);
// A solid black triangle in pen mode copy, its corners rounded.
void Triangle(long double x1, long double y1, long double x2, long double y2, long double x3,
              long double y3);
}  // namespace ending_draw
