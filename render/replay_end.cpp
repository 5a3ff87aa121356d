/*
 * Draws the frame shown once recorded input has run out. DrawReplayEndFrame picks by PlayMode: a
 * demo ends and hands back to the title, and any other mode redraws the stage through DrawStage
 * with options that hold all movement. The two ring layers read only Stage counters and cells, and
 * draw into the frame the stage renderer has built. DrawGateVanishEffect is the one layer that
 * writes: it steps reopening gates' State and plays their sound.
 */
#include "render/replay_end.h"

#include <cmath>

#include "files/results.h"
#include "model/stage_model.h"
#include "platform/pi.h"
#include "platform/raster.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "render/stage_frame.h"
#include "render/warp_player.h"
#include "rules/creature.h"
#include "rules/pickups.h"
#include "services/demo_play.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace {

// The demonstration has run to its end: back to the title.
void EndDemo() {
  auto& M = MainUnit;
  M.GameState = gsTitle;
  WipeOut(1);
  UnlockAchievement(acDemoPlayed);
  // StartDemoPlay has already moved NextDemoNo on, so the mark set is that
  // of the demo after the one just watched; six endings in turn mark all.
  const int next = M.NextDemoNo;
  RememberResultMark(mlDemoWatched, next);
  // Every mark from 0 to kDemoFileCount - 1 must be set for the achievement, so it unlocks on the
  // ending that sets the last missing one.
  bool all = true;
  for (int k = 0; k < kDemoFileCount; ++k) all = all && MarkIsSet(mlDemoWatched, k);
  if (all) UnlockAchievement(acAllDemosWatched);
  PlayMusic(TitleTrack);
  // The static layer is blacked out, whatever pen and brush it was left with.
  plat::FillRect(Surfaces.StaticLayer, 0, 0, 646, 446, plat::kBlack);
  // The stage number is put back from SavedStageNo before ResetPlayState runs, so the reset works
  // on that stage number and not the demo's.
  Stage.StageNo = M.SavedStageNo;
  ResetPlayState();
  RestoreDemoTitleCursor();
  M.PlayMode = pmNormal;
}

// The layers of the events a replay can run out in.
void DrawFrozenEventRings() {
  DrawMagicBallsDoneRings();
  DrawKeyDoorRings();
}

// The stage frozen as the last recorded frame left it.
void DrawFrozenReplayFrame() {
  const auto& S = Stage;
  // Starts from the play frame's defaults; each setting below turns off one kind of advancement so
  // that drawing the frame again and again leaves it unchanged.
  TStageFrameOptions o;
  o.Fixed.AdvanceVanish = false;
  o.Fixed.DoorFlash = true;
  o.Fixed.BarrierVanish = true;
  o.Movable.SealSound = false;
  o.Movable.CountReverserFlash = false;
  // While WarpFrame is nonzero the player is drawn by the warp pass, so a replay that ends
  // mid-warp keeps that pose.
  o.Player = S.WarpFrame != 0 ? ppWarp : ppPlayer;
  if (S.SequencePhase == spBarrierVanish) o.GatePass = DrawGateVanishEffect;
  // Holds closing and reopening gates and the stand pops at their current frame.
  o.AdvanceGatesAndPops = false;
  o.Layer = DrawFrozenEventRings;
  o.ReplayEndTag = true;
  o.DemoOverlay = false;
  o.AdvanceSparkle = false;
  DrawStage(o);
}

}  // namespace

void DrawReplayEndFrame() {
  // A demo is torn down on this call and draws no frame; a replay redraws the frozen frame on
  // every call.
  if (MainUnit.PlayMode == pmDemo)
    EndDemo();
  else
    DrawFrozenReplayFrame();
}

void DrawKeyDoorRings() {
  const int n = Stage.DoorFrame;
  // Nothing is drawn outside frames 1 to 33.
  if (n < 1 || n > 33) return;
  // Centre of the door cell: cells are 32 pixels, so cell (3, 2) gives (112, 80).
  const int cx = 32 * Stage.DoorCell[0] + 16, cy = 32 * Stage.DoorCell[1] + 16;
  for (int i = 0; i <= 1; ++i) {
    // Two rings one pixel apart, radii 2n and 2n + 1, fading as they grow: at n = 10 the radii are
    // 20 and 21 in grey 185, at n = 33 they are 66 and 67 in grey 24.
    const int r = 2 * n + i;
    DrawEllipse(Grey(255 - 7 * n), bsClear, pmMerge, cx - r, cy - r, cx + r, cy + r);
  }
}

void DrawGateVanishEffect() {
  auto& t = Stage.GateObjects;
  const int k = Stage.MagicBallsDoneFrame;
  // The flash repeats every four frames: k mod 4 of 0, 1, 2 and 3 gives greys 255, 220, 185 and
  // 150.
  const plat::Colour flash = Grey(255 - 35 * (k % 4));
  for (int i = 1; i <= t.Count; ++i) {
    const int x = 32 * t.X[i], y = 32 * t.Y[i];
    const int s = t.State[i];
    // States 0 and 1 and state 22 are two fixed pictures with a flash over them. States 23 to 43
    // are drawn by DrawGate. States 2 to 21 and above 43 draw nothing here.
    if (s <= 1) {
      BlitMasked(AssetSheet(shFixtures), 128, 0, 32, 32, 32, Back(), x, y);
      BlitSilhouette(AssetSheet(shFixtures), 128, 0, 32, 32, 32, Back(), x, y, flash);
    } else if (s == 22) {
      BlitMasked(AssetSheet(shFixtures), 96, 0, 32, 32, 32, Back(), x, y);
      BlitSilhouette(AssetSheet(shFixtures), 96, 0, 32, 32, 32, Back(), x, y, flash);
    } else if (s <= 43) {
      // The sound plays on the frame a gate is drawn at state 23, which this pass itself leaves as
      // 24.
      if (s == 23) PlaySoundEffect(SoundEffect(SndGateClose));
      DrawGate(x, y, s, MainUnit.FrameCounter);
      // Each drawn frame moves a reopening gate on by one until 43, where it stays.
      if (s <= 42) t.State[i] = static_cast<std::uint8_t>(s + 1);
    }
  }
}

void DrawMagicBallsDoneRings() {
  const auto& S = Stage;
  const int k = S.MagicBallsDoneFrame;
  // A zero or negative counter draws nothing in either phase.
  if (k <= 0) return;
  const double cx = 32.0 * S.PlayerX + 16.0, cy = 32.0 * S.PlayerY + 16.0;
  auto ring = [&](double r, int grey) {
    DrawEllipse(Grey(grey), bsClear, pmMerge, static_cast<float>(cx - r), static_cast<float>(cy - r),
                static_cast<float>(cx + r), static_cast<float>(cy + r));
  };
  if (S.SequencePhase == spSparkles) {
    // Four dots at different angular speeds spiral into the player.
    const double d = 4.0 * (30 - k);
    for (int i = 1; i <= 4; ++i) {
      const double a = k * i * kPiDouble / 28.0;
      const double dx = d * std::cos(a), dy = d * std::sin(a);
      DrawEllipse(Grey(3 * k + 130), bsSolid, pmMerge, static_cast<float>(cx - 3 + dx), static_cast<float>(cy - 3 + dy),
                  static_cast<float>(cx + 3 + dx), static_cast<float>(cy + 3 + dy));
    }
  } else if (S.SequencePhase == spRings) {
    for (int i = 0; i <= 1; ++i) {
      // The first ring pair appears after frame 7 and the second after frame 11. At k = 20 they
      // have radii 26/27 in grey 181 and 18/19 in grey 178.
      if (k > 7) ring(2 * (k - 7) + i, 241 - 3 * k);
      if (k > 11) ring(2 * (k - 11) + i, 238 - 3 * k);
    }
    for (int j = 0; j <= 2; ++j)
      if (k > 40) ring(5 * k - 200 + j, 315 - 4 * k);
  }
}
