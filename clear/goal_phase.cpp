#include "clear/goal_phase.h"

#include <cmath>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/pi.h"
#include "platform/raster.h"
#include "render/anim_counters.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "render/stage_frame.h"
#include "rules/creature.h"
#include "rules/settle.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"
#include "services/surfaces.h"
#include "services/wipes.h"

TClearState Clear;

namespace {

constexpr int kBlackFromWipe = 21;

void Sound(int effect) { PlaySoundEffect(SoundEffect(effect)); }

void StepSpin(const TGoalStyle& style) {
  auto& C = Clear;
  if (style.Period <= 0 || C.ClearFrame % style.Period != 0) return;
  const int step = Stage.PlayerFacing == fcRight ? style.StepRight : style.StepLeft;
  int column = C.SpinFrame + step;
  if (column < 0) column = style.Columns - 1;
  if (column >= style.Columns) column = 0;
  C.SpinFrame = static_cast<std::uint8_t>(column);
}

// Resume and the X/Esc close: back to the goal phase where it stopped;
// GameState stays gsStartStage.
void ResumeGoal() {
  Sound(SndPause);
  MainUnit.PauseMenuOpen = 0;
  MainUnit.MenuCursor = 0;
}

// The X/Esc close of the styles that clean the back buffer: the static
// layer over it while the stage still shows, black once it has gone.
void RestoreAfterClose() {
  if (Wipes.WipeCount < kBlackFromWipe)
    BlitCopy(Surfaces.StaticLayer, 0, 0, 646, 505, Surfaces.BackBuffer, 0, 0);
  else
    DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, kScreenWidth, kScreenHeight);
}

// Save replay from the goal's menu: the log as it stands, ending where the
// goal was reached, without the end mark. The menu stays open.
void SaveGoalReplay() {
  Sound(SndSelect);
  ReplayWriter.SavedReplayName.clear();
  WriteReplayFile(0);
  if (ReplayWriter.SavedReplayName.empty()) {
    Sound(SndPause);
    Input.InputEsc = 1;  // keeps the key latch set for the rest of this frame
  } else {
    Sound(SndSaved);
  }
}

void MoveCursor(int step) {
  auto& c = MainUnit.MenuCursor;
  const std::int32_t last = LastPauseItem();
  c += step;
  if (c < 0) c = last;
  if (c > last) c = 0;
}

// The goal's menu keys; true when Retry, Stage select or Title left the
// stage.
bool GoalPauseMenuInput(const TGoalStyle& style) {
  auto& M = MainUnit;
  auto& in = Input;
  bool left = false;
  if (in.InputUp && in.KeyLatch == 0) {
    Sound(SndCursor);
    in.KeyLatch = 1;
    MoveCursor(-1);
  }
  if (in.InputDown && in.KeyLatch == 0) {
    Sound(SndCursor);
    in.KeyLatch = 1;
    MoveCursor(+1);
  }
  if (in.InputZ && in.KeyLatch == 0) {
    switch (M.MenuCursor) {
      case piRetry:
      case piStageSelect:
      case piTitle: {
        // Exactly the in-stage menu's item: Up and Down are up here (they
        // would have set the latch), so only Z acts.
        const std::int32_t item = M.MenuCursor;
        HandlePauseMenuInput();
        if (item != piRetry) {
          Stage.PlayerX = 0.0f;
          Stage.PlayerY = 0.0f;
        }
        left = true;
        break;
      }
      case piSaveReplay:
        in.KeyLatch = 1;
        SaveGoalReplay();
        break;
      default:
        in.KeyLatch = 1;
        ResumeGoal();
        break;
    }
  }
  if (!left && M.PlayMode == pmNormal && ReplayLog.Recording == 1 && in.KeyLatch == 0 && plat::QueryKey(plat::vk::R)) {
    in.KeyLatch = 1;
    SaveGoalReplay();
  }
  if (!left && (in.InputX || in.InputEsc) && in.KeyLatch == 0) {
    in.KeyLatch = 1;
    ResumeGoal();
    if (style.RestoreOnClose) RestoreAfterClose();
  }
  return left;
}

}  // namespace

TGoalStyle GoalStyleOf(int character) {
  TGoalStyle s;
  switch (character) {
    case 0:  // data32.dat
      s = {244.0f, shChara0Poses, 384, 416, 4, 2, 2, 4, +1, -1};
      break;
    case 1:  // data34.dat
      s = {290.0f, shChara1, 576, 608, 4, 0, 0, 3, +1, -1, true};
      break;
    case 2:  // data8.dat
      s = {290.0f, shChara2Front, 0, 32, 4, 0, 0, 3, +1, -1};
      break;
    case 3:  // data14.dat: the first column by the facing
      s = {290.0f, shChara3, 576, 608, 8, 2, 0, 2, -1, +1};
      break;
    default:  // data38.dat
      s = {290.0f, shChara4, 736, 768, 4, 2, 2, 4, -1, +1, true};
      break;
  }
  return s;
}

void DrawGoalStage() {
  TickAnimationCounters();
  // No player sprite: the goal sprite is drawn over the picture instead.
  TStageFrameOptions o = SequenceFrameOptions();
  o.Player = ppNone;
  o.CreatureAfterLifts = true;
  o.DemoOverlay = false;
  o.WipeIn = false;
  o.WipeOut = true;
  DrawStage(o);
}

void DrawGoalSprite(const TGoalStyle& style) {
  BlitMasked(AssetSheet(style.Sheet), 32 * Clear.SpinFrame, style.SpriteRow, style.MaskRow, 32, 32, Surfaces.BackBuffer,
             RoundToInt(32.0f * Stage.PlayerX), RoundToInt(32.0f * Stage.PlayerY));
}

void DrawGoalRing() {
  const auto& C = Clear;
  const int r = C.ClearFrame;
  if (r >= 108) return;
  const int column = r < 92 ? 15 * C.RingSparkleFrame : 15 * (4 - C.RingSparkleFrame);
  const long double cx = 32.0L * C.ClearCellX + 8;
  const long double cy = 32.0L * C.ClearCellY + 7;
  const plat::Bitmap& sheet = AssetSheet(shSparkle);
  for (int i = 0; i < 15; ++i) {
    const long double a = 24.0L * i * kPi / 180.0L;
    const int x = RoundToInt(static_cast<float>(cx + r * std::sin(a)));
    const int y = RoundToInt(static_cast<float>(cy - r * std::cos(a)));
    BlitMasked(sheet, column, 0, 15, 15, 15, Surfaces.BackBuffer, x, y);
  }
}

void AdvanceMovableFalls() {
  auto fall = [](TMovableTable& t) {
    for (int i = 1; i <= t.Count; ++i) {
      if (t.FallTimer[i] > 0 && t.State[i] >= 1) {
        t.FallTimer[i] -= 1;
        t.Y[i] = static_cast<float>(static_cast<long double>(t.Y[i]) + 0.175L);
      }
    }
  };
  auto& S = Stage;
  fall(S.BalloonObjects);
  fall(S.JumpStandObjects);
  fall(S.OneShotStandObjects);
  fall(S.SwitchObjects);
  fall(S.ConveyorReverserObjects);
}

bool GoalPauseMenuFrame(const TGoalStyle& style) {
  auto& in = Input;
  // The picture of the last frame stays; while the stage still shows, the
  // corner, the shade, the character and the ring are laid over it again
  // (an AND with a tile already applied changes nothing).
  if (Wipes.WipeCount < kBlackFromWipe) {
    BlitCopy(Surfaces.StaticLayer, 570, 430, 70, 50, Surfaces.BackBuffer, 570, 430);
    DarkenOverlayCorner();
    WipeOutStep();  // the count holds while the menu is open
    DrawGoalSprite(style);
    DrawGoalRing();
    DarkenForPauseMenu();
  }
  // The panel, the overlay corner, the frame overlay and the present.
  DrawPauseMenu();
  if (GoalPauseMenuInput(style)) return true;

  if (in.KeyLatch == 1 && !PauseMenuKeyHeld()) in.KeyLatch = 0;
  FlushKeyStates();
  return false;
}

bool RunGoalPhase(const TGoalStyle& style) {
  auto& C = Clear;
  auto& S = Stage;
  auto& M = MainUnit;
  auto& in = Input;

  S.CarryFlag = 0;
  S.ForbiddenGlow = 0;
  C.FloatOffsetX = static_cast<float>(static_cast<long double>(style.TargetX) - 32.0L * S.PlayerX);
  C.FloatOffsetY = static_cast<float>(static_cast<long double>(kGoalTargetY) - 32.0L * S.PlayerY);
  C.ClearFrame = 0;
  if (S.PlayerFacing != fcRight && S.PlayerFacing != fcLeft) S.PlayerFacing = S.LastSideFacing;
  C.SpinFrame = static_cast<std::uint8_t>(S.PlayerFacing == fcRight ? style.FirstColumnRight : style.FirstColumnLeft);
  C.ClearCellX = static_cast<std::uint8_t>(RoundToInt(S.PlayerX));
  C.ClearCellY = static_cast<std::uint8_t>(RoundToInt(S.PlayerY));
  Wipes.WipeCount = 0;

  while (M.QuitRequested == 0) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (M.Suspended == 0) {
      if (M.PauseMenuOpen != 0) {
        if (GoalPauseMenuFrame(style)) return false;
      } else {
        if (Wipes.WipeCount >= kBlackFromWipe)
          DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, kScreenWidth, kScreenHeight);
        else
          DrawGoalStage();
        S.PlayerX = static_cast<float>(static_cast<long double>(S.PlayerX) +
                                       static_cast<long double>(C.FloatOffsetX) / kGoalTravelDivisor);
        S.PlayerY = static_cast<float>(static_cast<long double>(S.PlayerY) +
                                       static_cast<long double>(C.FloatOffsetY) / kGoalTravelDivisor);
        DrawGoalSprite(style);
        DrawGoalRing();
        DrawFrameOverlay();
        PresentBackBuffer();

        C.ClearFrame += 1;
        StepSpin(style);
        if (C.ClearFrame % 4 == 0) {
          C.RingSparkleFrame += 1;
          if (C.RingSparkleFrame > 1) C.RingSparkleFrame = 0;
        }
        if (C.ClearFrame >= kGoalFrames) return true;

        SettleObjects();
        if (S.CreaturePresent == 1) UpdateHiddenCreature();
        AdvanceMovableFalls();

        if (in.InputEsc && in.KeyLatch == 0 && C.ClearFrame < kGoalMenuLimit) {
          in.KeyLatch = 1;
          Sound(SndPause);
          M.PauseMenuOpen = 1;
          M.MenuFrame = 0;
          DarkenForPauseMenu();
        }
        if (in.KeyLatch == 1 && !in.InputZ && !in.InputX && !in.InputEsc) in.KeyLatch = 0;
        FlushKeyStates();
      }
    }
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
  return true;
}
