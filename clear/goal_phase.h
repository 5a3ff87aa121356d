// The goal phase of the stage-clear sequences: when the character stands on
// the goal, the stage darkens cell by cell and turns black, the character
// spins in its own goal sprite and floats from the goal cell towards a point
// near the middle of the screen, and a ring of fifteen sparkles grows out of
// the goal cell. The stage stays live underneath (objects settle and fall,
// the hidden creature goes on). During the first 110 frames Esc opens a
// variant of the pause menu that leaves GameState at gsStartStage.
//
// The state of the clear sequences lives here as well (TClearState): the
// banners that follow reuse the frame counter, the sprite column and the
// prop and sparkle positions.
#pragma once

#include <array>
#include <cstdint>

#include "files/sheet_names.h"

// Goal phase frames and limits.
inline constexpr int kGoalFrames = 123;     // frames 0-122
inline constexpr int kGoalMenuLimit = 111;  // Esc opens the menu while ClearFrame < 111
inline constexpr int kGoalTravelDivisor = 3944;
inline constexpr float kGoalTargetY = 220.0f;

// The per-character constants of the goal phase.
struct TGoalStyle {
  float TargetX = 244.0f;   // float target: top-left corner of the sprite, pixels
  TSheet Sheet = shChara0;  // the goal sprite's sheet
  int SpriteRow = 0;
  int MaskRow = 0;
  int Columns = 4;  // sprite columns 0..Columns-1
  int FirstColumnRight = 0;
  int FirstColumnLeft = 0;
  int Period = 4;     // the column steps whenever ClearFrame becomes a multiple of it
  int StepRight = 1;  // +1 or -1 while facing right
  int StepLeft = -1;  // and while facing left
  // The menu's X/Esc close also cleans the back buffer (characters 1 and 4).
  bool RestoreOnClose = false;
};

// The goal styles of characters 0-4.
TGoalStyle GoalStyleOf(int character);

struct TClearState {
  // Frames of the goal phase presented so far; the banners count from 0 again.
  std::int32_t ClearFrame = 0;
  // Column of the character's spin sprite (goal phase and banners).
  std::uint8_t SpinFrame = 0;
  // Pixels from the character's place at the goal to the float target.
  float FloatOffsetX = 0.0f;
  float FloatOffsetY = 0.0f;
  // The goal cell: the centre of the sparkle ring.
  std::uint8_t ClearCellX = 0;
  std::uint8_t ClearCellY = 0;
  // Column phase of the ring's sparkles (0 or 1); never reset, so a goal
  // phase starts with what the previous one left.
  std::uint8_t RingSparkleFrame = 0;
  // One actor of a banner (its unit is the banner's choice) and the banners'
  // sparkle entries (cell units).
  float BannerActorX = 0.0f;
  float BannerActorY = 0.0f;
  std::array<float, 5> BannerSparkX{};
  std::array<float, 5> BannerSparkY{};
};

extern TClearState Clear;

// Runs the goal phase. True when its 123 frames have run or a quit request
// ended it; false when the pause menu's Retry, Stage select or Title set
// GameState for another screen.
bool RunGoalPhase(const TGoalStyle& style);

// Pieces of one goal frame, for the sequences and their tests.
// The stage picture while it darkens (WipeCount < 21): the counters, the
// stage passes up to the head-up display, then one closing step.
void DrawGoalStage();
// The spin sprite at the character's position and the sparkle ring of the
// current ClearFrame.
void DrawGoalSprite(const TGoalStyle& style);
void DrawGoalRing();
// The fall step of the five movable kinds (after SettleObjects).
void AdvanceMovableFalls();
// One frame of the goal's pause menu: its picture and its keys. True when
// Retry, Stage select or Title left the stage.
bool GoalPauseMenuFrame(const TGoalStyle& style);
