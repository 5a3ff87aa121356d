/*
 * Plays the ending as one frame loop. Each frame copies a black static layer to the back buffer,
 * then draws the letters, the two captions, the cut-scene and the staff roll for the current frame
 * number. It then runs any pending wipe-in, presents the frame and advances the counter. The exits
 * are tested against the advanced counter, after the frame is drawn. Each exit plays its sound,
 * restores the stage number, wipes out, unlocks achievements, and finally restarts the title music
 * and resets the play state.
 */
#include "frontend/ending.h"

#include <string_view>

#include "files/progress.h"
#include "files/results.h"
#include "frontend/ending_scene.h"
#include "frontend/staff_roll.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

using ending_draw::RoundL;
using ending_draw::Text;
using ending_draw::Triangle;

namespace {

namespace vk = plat::vk;

constexpr std::string_view kLetters = "CONGRATULATIONS";

// A caption uncovered from left to right by a slanted edge, shown, then
// covered from left to right.
struct TCaption {
  std::string_view text;
  int x, y;
  // Frame numbers: the fade-in runs over [inStart, whiteStart), full white over [whiteStart,
  // outStart), and the fade-out over [outStart, outEnd], with outEnd included.
  int inStart, whiteStart, outStart, outEnd;
  // Pixels the slanted edge moves per frame, in both fades.
  long double speed;
  int inBase;  // the edge's top at the fade-in's first frame
  int inBoxEnd;
  int outBase;  // the edge's bottom at the fade-out's first frame
  int outTop;   // the edge's top at the fade-out's first frame
};

// With speed 8.3, the first caption's edge runs from 135 at frame 492 to 135 + 8.3*50 = 550 at
// frame 542, which is inBoxEnd, so the text is fully uncovered as it turns white; the second
// caption gives 140 + 6.2*50 = 450 in the same way.
constexpr TCaption kCaptions[] = {
    {"Tova☆ri Brimax", 135, 350, 492, 543, 709, 759, 8.3L, 135, 550, 75, 135},
    {"開発STAFF", 220, 390, 554, 605, 771, 820, 6.2L, 140, 450, 140, 200},
};

// In the fade-in the text brightens by 4 a frame from grey 55. A black box right of the edge, with
// a triangle 60 pixels wide at its foot forming the slant, hides what the edge has not yet passed.
// In the fade-out the text darkens from 255 while the box grows from outBase to the edge, covering
// the text from the left.
void DrawCaption(const TCaption& c, int f) {
  const int top = c.y + 2, bottom = c.y + 42;
  if (f >= c.inStart && f < c.whiteStart) {
    const int d = f - c.inStart;
    Text(32, Grey(55 + 4 * d), c.text, c.x, c.y);
    const long double edge = c.inBase + c.speed * d;
    ending_draw::BlackBox(edge, top, c.inBoxEnd, bottom);
    Triangle(edge - 60, bottom, edge, top, edge, bottom);
  } else if (f >= c.whiteStart && f < c.outStart) {
    Text(32, plat::kWhite, c.text, c.x, c.y);
  } else if (f >= c.outStart && f <= c.outEnd) {
    const int d = f - c.outStart;
    Text(32, Grey(255 - 4 * d), c.text, c.x, c.y);
    const long double edge = c.outBase + c.speed * d;
    ending_draw::BlackBox(c.outBase, top, edge, bottom);
    Triangle(c.outTop + c.speed * d, top, edge, top, edge, bottom);
  }
}

bool Quitting() { return MainUnit.QuitRequested != 0; }

// The common steps of every exit, after its own sound.
void LeaveToTitle() {
  MainUnit.GameState = gsTitle;
  Stage.StageNo = MainUnit.SavedStageNo;
  WipeOut(2);
}

// Runs after each exit's unlocks and finishes it with the title music and the play-state reset,
// which the shared actors header says clears the actors' storage.
void FinishExit() {
  PlayMusic(TitleTrack);
  ResetPlayState();
}

// The exit tests with the advanced counter; true when the ending is over.
bool TestExits() {
  const int f = MainUnit.FrameCounter;
  auto& in = Input;
  // Z counts only inside the window and while KeyLatch is 0; setting the latch marks the press as
  // used. This exit opens the extra area and unlocks only the ending achievement, not
  // acVarroIceDance.
  if (f >= kEndingFirstZ && f <= kEndingLastZ && in.InputZ && in.KeyLatch == 0) {
    in.KeyLatch = 1;
    PlaySoundEffect(SoundEffect(SndConfirm));
    LeaveToTitle();
    UnlockAchievement(acSawEnding);
    OpenExtraArea();
    FinishExit();
    return true;
  }
  // Nothing else ends the ending before kEndingAutoEnd. The counter reaches 11867 right after
  // frame 11866 is drawn, and each path below returns true, so the hidden key combination is read
  // on that one frame only.
  if (f < kEndingAutoEnd) return false;
  if (Progress.ExtraOpen == 0 && plat::QueryKey(vk::M) && plat::QueryKey(vk::P) && plat::QueryKey(vk::Digit(5)) &&
      in.InputShift && in.KeyLatch == 0) {
    // The hidden unlock of the extra area, whatever was cleared.
    in.KeyLatch = 1;
    PlaySoundEffect(SoundEffect(SndKey));
    // The hidden unlock sets the last open stage and the extra flag directly and writes the
    // progress file, without OpenExtraArea.
    Progress.LastOpenStage = kLastBuiltinStage;
    Progress.ExtraOpen = 1;
    WriteProgressFile();
    LeaveToTitle();
    UnlockAchievement(acSawEnding);
    UnlockAchievement(acOpenedExtraArea);
    UnlockAchievement(acVarroIceDance);
    FinishExit();
    return true;
  }
  // The automatic end, taken whatever keys are down.
  in.KeyLatch = 1;
  PlaySoundEffect(SoundEffect(SndConfirm));
  LeaveToTitle();
  OpenExtraArea();
  UnlockAchievement(acSawEnding);
  UnlockAchievement(acVarroIceDance);
  FinishExit();
  return true;
}

}  // namespace

void DrawEndingLetters(int f) {
  for (int i = 0; i < static_cast<int>(kLetters.size()); ++i) {
    // Letter i starts 4*i frames after frame 0, and k counts its own frames. With the counter
    // starting at -200, the first star appears 200 frames in. Each letter lasts k = 0..245, so the
    // last one (i = 14) is gone after frame 56 + 245 = 301.
    const int k = f - 4 * i;
    const std::string_view letter = kLetters.substr(i, 1);
    if (k < 0 || k > 245) continue;
    // k 0..8: a star sprite that steps every 2 frames across five 32-pixel cells.
    if (k <= 8) {
      const int sx = 32 * (k / 2);
      ending_draw::Sprite(shStars, sx, 120, 152, 32, 32, 38 * i + 38, 370);
    } else if (k <= 24) {
      Text(56, Grey(16 * (k - 9)), letter, 38 * i + 36, 348);
      const int m = (k - 9) / 3;
      ending_draw::Sprite(shBursts, 64 * m, i % 2 == 0 ? 0 : 128, 64, 64, 64, 38 * i + 22, 354);
    } else if (k <= 230) {
      Text(56, plat::kWhite, letter, 38 * i + 36, 348);
    } else {
      // k 231..245: the letter grows by 4 and dims by 16 a frame, drifting left 1.5 and up 2.55
      // pixels a frame; at k = 245 it is size 116 and grey 15.
      const int d = k - 230;
      Text(56 + 4 * d, Grey(255 - 16 * d), letter, 38 * i + 36 - RoundL(1.5L * d), 348 - RoundL(2.55L * d));
    }
  }
}

void DrawEndingCaptions(int f) {
  for (const TCaption& c : kCaptions) DrawCaption(c, f);
}

void BeginEndingScene() {
  auto& S = Stage;
  S.PlayerX = -27.0f;
  S.PlayerY = static_cast<float>(6.4L);
  S.PlayerFacing = fcRight;
  S.WalkFrame = 10;
  Ending.EndingCycle = 21;
}

void RunEnding() {
  auto& M = MainUnit;
  ReplayLog.Recording = 1;
  M.FrameCounter = kEndingFirstFrame;
  BeginEndingScene();
  // The wipe-in is run inside the loop, one step per drawn frame while WipeInPending is 1.
  Wipes.WipeOutFrame = 30;
  Wipes.WipeInPending = 1;
  WaitMs(715);
  // The static layer becomes plain black, and each frame starts from a copy of it.
  plat::FillRect(Surfaces.StaticLayer, 0, 0, Surfaces.StaticLayer.width, Surfaces.StaticLayer.height, plat::kBlack);
  bool popupHeld = false;
  // A popup timer at exactly its full value is zeroed for the ending and restored on return,
  // including after a quit; any other value is left alone.
  if (Results.AchievementPopupTimer == kAchievementPopupFrames) {
    Results.AchievementPopupTimer = 0;
    popupHeld = true;
  }

  while (!Quitting()) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    // While suspended, nothing is drawn and the frame number stands still, but input, music and
    // messages are still serviced.
    if (!M.Suspended) {
      BlitCopy(Surfaces.StaticLayer, 0, 0, kScreenWidth, kScreenHeight, Surfaces.BackBuffer, 0, 0);
      const int f = M.FrameCounter;
      DrawEndingLetters(f);
      DrawEndingCaptions(f);
      DrawEndingScene();
      DrawStaffRoll();
      if (Wipes.WipeInPending == 1) WipeInStep();
      DrawFrameOverlay();
      PresentBackBuffer();
      // EndingCycle wraps from 39 to 0, giving a 40-frame cycle.
      Ending.EndingCycle = static_cast<std::uint8_t>(Ending.EndingCycle >= 39 ? 0 : Ending.EndingCycle + 1);
      ++M.FrameCounter;
      // The exit test sees the advanced counter, and breaking here skips the rest of this frame's
      // servicing.
      if (TestExits()) break;
    }
    UpdateKeyReleaseLatch();
    FlushKeyStates();
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
  if (popupHeld) Results.AchievementPopupTimer = kAchievementPopupFrames;
}

void InstallEndingScreens() { Screens.RunEnding = RunEnding; }
