// The opening: the makers' logo drawn on white (a grey ball bouncing down
// the screen with ripple rings, the makers' names and PRESENT fading in and
// out, the title music loaded at a fixed moment), the choice of the title
// picture with a held digit, then the title screen built up piece by piece
// before the title menu takes over. Z or X held runs the logo fast; during
// the build-up Z or X ends the opening at once.
#pragma once

#include <cstdint>

// The logo part's phases A1..A7 and the build-up's B1..B5.
enum TOpeningPhase : std::uint8_t {
  opBall = 1,       // A1: the ball falls
  opTarnov = 2,     // A2
  opAnd = 3,        // A3
  opKeshVarro = 4,  // A4
  opPresent = 5,    // A5
  opDisc = 6,       // A6: the white disc swallows the ball
  opFadeOut = 7,    // A7
  opCurtain = 8,    // B1
  opBigLogo = 9,    // B2
  opFlip = 10,      // B3
  opStripes = 11,   // B4
  opItems = 12,     // B5
};

struct TOpeningState {
  std::uint8_t Phase = 0;
  // The logo's script clock: +1.57 per drawn frame; FrameCounter is its
  // integer part.
  float ScriptClock = 0.0f;
  std::int32_t BallX = 60;
  std::int32_t BallY = -40;
  // The build-up's own counters: the big logo's reveal and the second
  // piece's flip.
  float RevealRows = 0.0f;
  float FlipHeight = 0.0f;
};
extern TOpeningState Opening;

// The logo's ball: falling constant and the upward speed of each bounce.
inline constexpr float kBallGravity = 0.0112f;

// Frame numbers of the logo's events.
inline constexpr int kOpeningSound1Frame = 58;
inline constexpr int kOpeningSound2Frame = 100;
inline constexpr int kOpeningSound3Frame = 122;
inline constexpr int kOpeningSound4Frame = 138;
inline constexpr int kOpeningMusicFrame = 322;

// Runs the whole opening; returns with GameState gsTitle (or at once when
// the program quits).
void RunOpening();

// The title picture chosen by the digit held at the end of the logo (digit 1
// picture 0, digits 2-5 pictures 1-4 when that many are unlocked); marks a
// picture seen for the first time and writes the results.
void ChooseTitlePictureByDigit();

// Where the title screen's pieces stand once built.
inline constexpr int kBigLogoX = 337, kBigLogoY = 23, kBigLogoW = 270, kBigLogoH = 234;
inline constexpr int kLogoPieceX = 317, kLogoPieceY = 77, kLogoPieceW = 306, kLogoPieceH = 104;
inline constexpr int kSmallLogoX = 404, kSmallLogoY = 169, kSmallLogoW = 136, kSmallLogoH = 32;

struct TTitleItemPlace {
  int sheetX;
  int width;
  int x;
  int y;
};
// The three items (play, file stage, exit) in data42.dat and on screen.
inline constexpr TTitleItemPlace kTitleItems[3] = {{0, 210, 367, 283}, {216, 168, 389, 343}, {390, 64, 441, 402}};
inline constexpr int kTitleItemH = 32;
inline constexpr int kTitleItemMaskRow = 96;
