/*
 * Darkens the back buffer by ANDing its 32 x 32 cells with shade tiles 0..7, and skips this during
 * a replay seek. WipeOut and WipeOutInstant run their own frame loops and leave WipeInPending set.
 * WipeInStep, called once per drawn frame, then opens back through the tiles and resets the shared
 * wipe state. WipeOutStep and WipeOutStepDialog advance WipeCount once per call, except while a
 * pause menu is open.
 */
#include "services/wipes.h"

#include "files/results.h"
#include "media/oggplayer.h"
#include "platform/clock.h"
#include "platform/raster.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log_state.h"
#include "services/surfaces.h"

TWipesState Wipes;

namespace {

void AndCell(int col, int row, int tile) {
  // Tile t is the 32-pixel square at x = 32 t in row 0 of the shade sheet; SrcAnd keeps only the
  // bits set in both.
  plat::BitBlt(Surfaces.BackBuffer, col * 32, row * 32, 32, 32, AssetSheet(shShades), tile * 32, 0, plat::Rop::SrcAnd);
}

// Fades music slot 0 to silence over `seconds`; `once` also stops its
// looping, so the track ends with the fade.
void FadeOutMusicForWipe(float seconds, bool once) {
  if (!Music.OggPlayer) return;
  Music.OggPlayer->FadeSlotVolume(0, 0.0f, seconds);
  if (once) Music.OggPlayer->PlaySlot(0, false);
}

}  // namespace

void DarkenCells(int c0, int r0, int c1, int r1, int tile) {
  if (ReplayLog.ReplaySeek != 0) return;
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) AndCell(c, r, tile);
}

// 20 x 15 cells cover the 640 x 480 buffer.
void DarkenBackBuffer(int tile) { DarkenCells(0, 0, 19, 14, tile); }

void WipeOut(std::uint8_t type) {
  auto& W = Wipes;
  W.WipeOutFrame = 0;
  if (MainUnit.SoundMode == 1) {
    if (type == 1) FadeOutMusicForWipe(0.675f, true);
    if (type == 2) FadeOutMusicForWipe(0.75f, true);
    if (type == 3) FadeOutMusicForWipe(0.675f, false);
  }
  while (MainUnit.QuitRequested == 0) {
    MainUnit.FrameStart = plat::BeginFrame();
    PollInput();
    if (!MainUnit.Suspended) {
      RestoreOverlayCorner();
      W.WipeOutFrame += 1;
      // Frames 1-20 step the tile every 3 frames (frame 9 gives tile 3); from frame 21 the darkest
      // tile holds, and the loop leaves after frame 31.
      DarkenBackBuffer(W.WipeOutFrame < 21 ? W.WipeOutFrame / 3 : 7);
      DrawFrameOverlay();
      PresentBackBuffer();
      if (W.WipeOutFrame > 30) break;
    }
    WaitForFrameEnd();
  }
  W.WipeInPending = 1;
  W.WipeInStepNo = 0;
}

void WipeOutInstant() {
  auto& W = Wipes;
  W.WipeOutFrame = 0;
  W.WipeInStepNo = 0;
  bool heldPopup = false;
  while (MainUnit.QuitRequested == 0) {
    MainUnit.FrameStart = plat::BeginFrame();
    PollInput();
    if (!MainUnit.Suspended) {
      // A popup timer at exactly 168 is zeroed for the one presented frame and restored after the
      // loop.
      if (Results.AchievementPopupTimer == 168) {
        Results.AchievementPopupTimer = 0;
        heldPopup = true;
      }
      DarkenBackBuffer(7);
      DrawFrameOverlay();
      PresentBackBuffer();
      break;
    }
    WaitForFrameEnd();
  }
  W.WipeInPending = 1;
  if (heldPopup) Results.AchievementPopupTimer = 168;
}

void WipeInStep() {
  auto& W = Wipes;
  W.WipeInRunning = 1;
  if (MainUnit.PauseMenuOpen == 0) W.WipeInStepNo += 1;
  // Steps 1-23 go from tile 7 toward 0 (step 9 gives tile 4); step 24 draws nothing and step 25
  // ends the wipe.
  if (W.WipeInStepNo < 24) DarkenBackBuffer(7 - W.WipeInStepNo / 3);
  if (W.WipeInStepNo >= 25) {
    W.WipeOutFrame = 0;
    W.WipeInStepNo = 0;
    W.WipeInPending = 0;
    W.WipeInRunning = 0;
  }
}

void WipeOutStep() {
  auto& W = Wipes;
  if (W.WipeCount < 24 && MainUnit.PauseMenuOpen == 0) W.WipeCount += 1;
  // Count 23 rounds to tile 8, the strip's spare copy of the darkest tile.
  DarkenBackBuffer(W.WipeCount < 24 ? RoundToInt(static_cast<float>(W.WipeCount) / 3.0f) : 7);
}

void WipeOutStepDialog() {
  auto& W = Wipes;
  if (W.WipeCount < 16 && MainUnit.PauseMenuOpen == 0) W.WipeCount += 1;
  // Covers columns 5-15 and rows 10-12; count 9 gives tile 4, and counts 14-15 reach tile 7.
  DarkenCells(5, 10, 15, 12, W.WipeCount < 16 ? W.WipeCount / 2 : 7);
}
