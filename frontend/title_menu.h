// The title menu: PLAY, the file stage and exit, each ringed by eight
// turning balls while it is under the cursor, and a hidden fourth item
// (typed with Shift held once the last area is open) that plays the ending.
// Left alone once the title music has ended, it starts the attract demo;
// the digits start a chosen demo at once. On entry it puts back the stage
// the last demo replaced.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/bitmap.h"

// One rising sparkle over the hidden item's icon.
struct TTitleParticle {
  std::uint8_t State = 0;  // 0 idle, 1 growing, 2 rising, 3 fading
  std::uint8_t Timer = 0;
  std::uint8_t Delay = 0;
  float X = 0, Y = 0;
  float Speed = 0, TopSpeed = 0;
  float Radius = 0, TopRadius = 0;
};

inline constexpr int kTitleParticleCount = 6;
// Frames of silence after the title music before the demo starts by itself.
inline constexpr int kDemoIdleFrames = 100;
// Frames the hidden word may take from its first letter.
inline constexpr int kTypedFrames = 200;
// The hidden item exists once this stage is open.
inline constexpr int kEndingItemStage = 49;

struct TTitleMenuState {
  std::int32_t TitleIconTimer = 0;  // 0..15: the icon's frame is this div 4
  // The state of one visit, set on entry.
  std::array<float, 3> RingSize{};  // 0 (wide open, invisible) .. 5 (round the item)
  std::uint8_t FirstGrow = 1;       // the very first ring opens more slowly
  std::int32_t TypedPos = 0;        // letters of the hidden word typed so far
  std::int32_t TypedTimer = 0;
  std::int32_t DemoCounter = 0;  // silent frames; above 100 the demo starts
  std::array<TTitleParticle, kTitleParticleCount> Particles{};
  plat::Bitmap TitleLayer;  // background, title picture and logos, put together on entry
};
extern TTitleMenuState TitleMenu;

// Runs the title menu until an item is chosen, a demo starts or the program
// quits; GameState says where to go next.
void RunTitleMenu();

// The name the replay save dialog proposes for built-in stage `stageNo`:
// "stage1.rpy" for stage 0.
std::string DefaultReplayName(int stageNo);
// `name` with its extension replaced by (or extended with) `ext`.
std::string ChangeFileExt(const std::string& name, const std::string& ext);

// Sets the front end's screens of the frame loop: the opening, the title
// menu and the stage music.
void InstallTitleScreens();
