/*
 * Draws and runs the pause menus and carries out their choices. The in-stage menu is driven from
 * outside, one frame per call. DrawPauseMenu draws the panel, cursor and labels over the darkened
 * frame and presents it. HandlePauseMenuInput reads the Input bytes under Input.KeyLatch. The
 * replay menu runs its own frame loop, reading the keys and joystick directly under
 * ReplayLog.ReplayDeviceLatch. Both menus move MainUnit.MenuCursor and share the Retry, Stage
 * select and Title steps, which take a flag for a stage loaded from a file.
 */
#include "services/pause_menu.h"

#include "files/settings.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "services/demo_play.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

TPauseMenuState PauseMenu;

namespace {

bool Seeking() { return ReplayLog.ReplaySeek != 0; }

void Sound(int effect) { PlaySoundEffect(SoundEffect(effect)); }

bool IsFileStage() { return Stage.StageNo == FileStageNo; }

void BlackenStaticLayer() { plat::FillRect(Surfaces.StaticLayer, 0, 0, 646, 446, plat::kBlack); }

// Runs the replay writer, cutting the log at the current entry; true when a
// file was written.
bool WriteReplayCut() {
  // The name is cleared first, so a non-empty name after the writer runs means it stored a file. A
  // missing hook gives false.
  std::string* saved = Screens.SavedReplayName ? &Screens.SavedReplayName() : nullptr;
  if (saved) saved->clear();
  if (Screens.WriteReplayFile) Screens.WriteReplayFile(1);
  return saved && !saved->empty();
}

// Retry: the stage rebuilt from the start and handed to the start-stage
// step, with a new seed in normal play and the stored one in a replay.
void RestartStage(bool fileStage) {
  // The play state is reset and the map rebuilt before the log restarts and SetupStage runs, so
  // setup sees the fresh stage.
  Sound(SndConfirm);
  WipeOut(0);
  ResetPlayState();
  if (fileStage)
    CopyMapToWork();
  else
    LoadBuiltinStage();
  LogRestart();
  CallScreen(Screens.SetupStage);
  CallScreen(Screens.PlayStageMusic);
  SkipMusicStartDelay();
  MainUnit.GameState = gsStartStage;
}

// Stage select: the file-stage screen for a stage from a file, the stage
// menu for a built-in one; the stage is loaded again so that the next
// screen can show it.
void LeaveForStageSelect(bool fileStage) {
  auto& M = MainUnit;
  Sound(SndConfirm);
  M.GameState = fileStage ? gsFileStage : gsStageMenu;
  M.PauseMenuOpen = 0;
  M.MenuCursor = 0;
  // StageSelectReset keeps the title cursor and its listed stage fields. Recording is switched
  // back on and the replay clock zeroed for whatever is played next.
  StageSelectReset();
  WipeOut(1);
  BlackenStaticLayer();
  if (fileStage)
    CopyMapToWork();
  else
    LoadBuiltinStage();
  PlayMusic(StageSelectTrack);
  ReplayLog.Recording = 1;
  ReplayLog.ReplayFrame = 0;
}

// Title: from a file stage the title menu points at its file-stage item.
void LeaveForTitle(bool fileStage) {
  auto& M = MainUnit;
  Sound(SndConfirm);
  M.GameState = gsTitle;
  WipeOut(1);
  PlayMusic(TitleTrack);
  BlackenStaticLayer();
  ReplayLog.Recording = 1;
  if (fileStage) {
    // The stage number saved before the file stage is restored before the reset.
    Stage.StageNo = M.SavedStageNo;
    ResetPlayState();
    M.TitleCursor = tiFileStage;
  } else {
    ResetPlayState();
  }
  ReplayLog.ReplayFrame = 0;
}

void ResumePlay() {
  MainUnit.GameState = gsPlay;
  MainUnit.PauseMenuOpen = 0;
  MainUnit.MenuCursor = 0;
}

// The replay menu's controls, read from the devices directly.
struct TMenuKeys {
  bool up = false, down = false, z = false, x = false, esc = false;
};

TMenuKeys ReadMenuKeys() {
  namespace vk = plat::vk;
  // The joystick counts only when it is enabled and reads without error. A Y axis beyond kAxisLow
  // or kAxisHigh acts as up or down, and buttons JoyButton[0], [1] and [3] act as Z, X and Esc.
  // Each key is queried, so a tap since the last query counts too.
  bool ju = false, jd = false;
  std::uint32_t buttons = 0;
  if (Settings.UseJoystick == 1) {
    plat::JoyInfo joy;
    if (plat::ReadJoystick(joy) == plat::kJoyOk) {
      ju = joy.y < kAxisLow;
      jd = joy.y > kAxisHigh;
      buttons = joy.buttons & 0xFF;
    }
  }
  TMenuKeys k;
  k.up = plat::QueryKey(vk::Up) || ju;
  k.down = plat::QueryKey(vk::Down) || jd;
  k.z = plat::QueryKey(vk::Z) || (buttons & Settings.JoyButton[0]) != 0;
  k.x = plat::QueryKey(vk::X) || (buttons & Settings.JoyButton[1]) != 0;
  k.esc = plat::QueryKey(vk::Escape) || (buttons & Settings.JoyButton[3]) != 0;
  return k;
}

// Moves the cursor one item up (-1) or down (+1), wrapping at both ends.
void MoveCursor(int step, std::int32_t last) {
  auto& c = MainUnit.MenuCursor;
  // Example: with last = 3, up from 0 gives 3 and down from 3 gives 0.
  c += step;
  if (c < 0) c = last;
  if (c > last) c = 0;
}

}  // namespace

void DarkenOverlayCorner() {
  if (Seeking()) return;
  // The 5 x 4 tiles of 32 pixels span (533, 358) to (693, 486), covering the overlay square at
  // (540, 380). SrcAnd ANDs each pixel with the tile, so the blit can only darken.
  const plat::Bitmap& strip = AssetSheet(shShades);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      plat::BitBlt(Surfaces.BackBuffer, 533 + 32 * i, 358 + 32 * j, 32, 32, strip, 32 * kPauseShadeTile, 0,
                   plat::Rop::SrcAnd);
}

std::int32_t LastPauseItem() {
  // In a replay, or once recording has stopped, the cursor cannot reach Save replay.
  return MainUnit.PlayMode == pmNormal && ReplayLog.Recording == 1 ? piSaveReplay : piTitle;
}

void StageSelectReset() {
  auto& M = MainUnit;
  // The kept fields are read before ResetPlayState and written back after it; everything else it
  // clears stays cleared.
  const std::int32_t titleCursor = M.TitleCursor;
  const std::uint8_t poseCode = Stage.PoseCode;
  const std::uint8_t warpHooked = Stage.WarpHooked;
  const std::int32_t switchFrame = Stage.SwitchFrame;
  const std::int32_t doorFrame = Stage.DoorFrame;
  const std::int32_t magicBallsDoneFrame = Stage.MagicBallsDoneFrame;
  const std::int32_t warpFrame = Stage.WarpFrame;
  const std::uint8_t sequencePhase = Stage.SequencePhase;
  ResetPlayState();
  M.TitleCursor = titleCursor;
  Stage.PoseCode = poseCode;
  Stage.WarpHooked = warpHooked;
  Stage.SwitchFrame = switchFrame;
  Stage.DoorFrame = doorFrame;
  Stage.MagicBallsDoneFrame = magicBallsDoneFrame;
  Stage.WarpFrame = warpFrame;
  Stage.SequencePhase = sequencePhase;
}

void DrawPauseMenu() {
  auto& M = MainUnit;
  auto& P = PauseMenu;
  auto& sheets = Surfaces.AssetBitmaps;
  plat::Bitmap& back = Surfaces.BackBuffer;

  // BlinkCycle runs from 0 to 22, and mod 22 makes 22 act like 0. The selected label therefore
  // shows row 32 for 12 frames and row 0 for 11, in a 23-frame cycle.
  P.BlinkCycle += 1;
  if (P.BlinkCycle > 22) P.BlinkCycle = 0;

  // Putting the corner back removes the overlay drawn on the previous frame before the corner is
  // darkened again.
  RestoreOverlayCorner();
  DarkenOverlayCorner();

  BlitMasked(sheets[shPausePanel], 0, 0, kPanelHeight, kPanelWidth, kPanelHeight, back, kPanelX, kPanelY);
  BlitMaskedX(sheets[shCursor], 32 * P.MenuSpriteFrame, kCursorMaskX, 0, 32, 32, back, kCursorX,
              kCursorY + kItemPitch * M.MenuCursor);

  for (int item = 0; item < 5; ++item) {
    const TPauseLabel& label = kPauseLabels[item];
    int row = 64;
    // Labels that are not selected use row 64.
    if (item == M.MenuCursor) row = P.BlinkCycle % 22 < 11 ? 32 : 0;
    BlitCopy(sheets[shMenuLabels], label.sheetX, row, label.width, 32, back, kLabelX, label.y);
  }

  M.MenuFrame += 1;
  // The cursor picture steps through 0, 1 and 2, advancing when MenuFrame mod 8 is 7, so once
  // every 8 frames. MenuFrame wraps at 480, a multiple of 8, so the rhythm holds across the wrap.
  if (M.MenuFrame % 8 == 7) {
    P.MenuSpriteFrame += 1;
    if (P.MenuSpriteFrame > 2) P.MenuSpriteFrame = 0;
  }
  if (M.MenuFrame >= 480) M.MenuFrame = 0;

  // During the first 24 wipe-in steps the level passed falls one step every 3 wipe steps, from 7
  // at step 0 to 0 at steps 21 to 23.
  if (Wipes.WipeInPending == 1 && Wipes.WipeInStepNo < 24) DarkenCells(16, 11, 19, 14, 7 - Wipes.WipeInStepNo / 3);

  // The overlay is drawn over the menu before the frame is presented.
  DrawFrameOverlay();
  PresentBackBuffer();
}

void SaveReplayFromPauseMenu() {
  Sound(SndSelect);
  if (WriteReplayCut()) {
    Sound(SndSaved);
  } else {
    Sound(SndPause);
    // Keeps the key latch set for the rest of this frame.
    Input.InputEsc = 1;
  }
}

void HandlePauseMenuInput() {
  auto& M = MainUnit;
  auto& in = Input;
  // Each action needs KeyLatch clear and sets it, so one press does at most one thing even with
  // several keys down. Up wins over Down, and a Z choice blocks R, X and Esc on the same frame.
  const std::int32_t last = LastPauseItem();

  if (in.InputUp && in.KeyLatch == 0) {
    Sound(SndCursor);
    in.KeyLatch = 1;
    MoveCursor(-1, last);
  }
  if (in.InputDown && in.KeyLatch == 0) {
    Sound(SndCursor);
    in.KeyLatch = 1;
    MoveCursor(+1, last);
  }
  if (in.InputZ && in.KeyLatch == 0) {
    in.KeyLatch = 1;
    switch (M.MenuCursor) {
      case piResume:
        Sound(SndPause);
        ResumePlay();
        break;
      case piRetry: RestartStage(IsFileStage()); break;
      case piStageSelect: LeaveForStageSelect(IsFileStage()); break;
      case piTitle: LeaveForTitle(IsFileStage()); break;
      case piSaveReplay: SaveReplayFromPauseMenu(); break;
      default: break;
    }
  }
  // R saves directly, but only where Save replay is on the menu.
  if (M.PlayMode == pmNormal && ReplayLog.Recording == 1 && in.KeyLatch == 0 && plat::QueryKey(plat::vk::R)) {
    in.KeyLatch = 1;
    SaveReplayFromPauseMenu();
  }
  if ((in.InputX || in.InputEsc) && in.KeyLatch == 0) {
    Sound(SndPause);
    in.KeyLatch = 1;
    ResumePlay();
  }
}

bool RunReplayPauseMenu() {
  auto& M = MainUnit;
  auto& L = ReplayLog;
  // Waits for the current frame to end before darkening the screen and entering the loop.
  WaitForFrameEnd();
  DarkenForPauseMenu();
  const std::int32_t last = piTitle;  // no Save replay while a replay is shown

  // Each pass is one frame. While Suspended, the menu is neither drawn nor read, but music, window
  // focus and messages are still serviced. A quit request ends the loop with false.
  while (M.QuitRequested == 0) {
    M.FrameStart = plat::BeginFrame();
    const TMenuKeys k = ReadMenuKeys();
    if (!M.Suspended) {
      DrawPauseMenu();
      if (k.up && L.ReplayDeviceLatch == 0) {
        Sound(SndCursor);
        L.ReplayDeviceLatch = 1;
        MoveCursor(-1, last);
      }
      if (k.down && L.ReplayDeviceLatch == 0) {
        Sound(SndCursor);
        L.ReplayDeviceLatch = 1;
        MoveCursor(+1, last);
      }
      if (k.z && L.ReplayDeviceLatch == 0) {
        L.ReplayDeviceLatch = 1;
        // A replay is always played as a stage from a file.
        switch (M.MenuCursor) {
          case piResume:
            Sound(SndPause);
            M.MenuCursor = 0;
            return false;
          case piRetry: RestartStage(true); return true;
          case piStageSelect: LeaveForStageSelect(true); return true;
          case piTitle: LeaveForTitle(true); return true;
          default: break;
        }
      }
      if ((k.x || k.esc) && L.ReplayDeviceLatch == 0) {
        Sound(SndPause);
        L.ReplayDeviceLatch = 1;
        M.MenuCursor = 0;
        // Leaving by X or Esc repaints the screen: it is blanked when WipeCount is above 20,
        // otherwise the static layer is copied back.
        if (Wipes.WipeCount > 20)
          DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, kScreenWidth, kScreenHeight);
        else
          BlitCopy(Surfaces.StaticLayer, 0, 0, 646, 505, Surfaces.BackBuffer, 0, 0);
        return false;
      }
      // The latch clears only once all five controls are up.
      if (L.ReplayDeviceLatch == 1 && !k.z && !k.x && !k.up && !k.down && !k.esc) L.ReplayDeviceLatch = 0;
    }
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
  return false;
}

void InstallPauseScreens() {
  Screens.DrawPauseMenu = DrawPauseMenu;
  Screens.HandlePauseMenuInput = HandlePauseMenuInput;
  Screens.RunReplayPauseMenu = RunReplayPauseMenu;
  Screens.RestoreDemoTitleCursor = RestoreDemoTitleCursor;
  Screens.StartDemoPlay = [] { StartDemoPlay(); };
}

bool PauseMenuKeyHeld() {
  const auto& in = Input;
  bool held = in.InputZ || in.InputX || in.InputUp || in.InputDown || in.InputEsc;
  // QueryKey comes first, so R is queried, and its record of a tap refreshed, even when another
  // key already holds the latch.
  if (MainUnit.PlayMode == pmNormal && ReplayLog.Recording == 1)
    held = plat::QueryKey(plat::vk::R) || held;  // a tap since the last query holds it too
  return held;
}
