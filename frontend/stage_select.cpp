/*
 * Runs the stage-select screen. RunStageSelect drives RunSelectLoop, and each frame advances the
 * shared counters and the panel slide. It then hands the frame to StageMenuFrame or
 * StagePickerFrame according to GameState. The loop ends as soon as GameState is neither of those
 * two. StageMenuFrame acts on Z for the four bar items, on Esc/X to go back to the title, and on a
 * Shift+M+P chord with digit keys that starts the stage with a chosen character.
 */
#include "frontend/stage_select.h"

#include <string>

#include "files/progress.h"
#include "files/results.h"
#include "frontend/achievements.h"
#include "frontend/file_stage.h"
#include "frontend/front_state.h"
#include "frontend/stage_picker.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "render/preview.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace {

// Starts built-in stage StageNo: with the stage's own character, or with
// the character chosen on the hidden path (`forced`).
void StartChosenStage(bool forced) {
  auto& S = Stage;
  // On the forced path, CharacterOverride and CharacterNo have already been set by the caller, so
  // they are left alone.
  if (!forced) {
    S.CharacterOverride = 0;
    S.CharacterNo = S.Attr.StageCharacter;
  }
  ResetAchievementIconFrames();
  WipeOut(1);
  LoadBuiltinStage();
  CallScreen(Screens.PlayStageMusic);
  // The frame counter restarts at 0 for the stage start, and the panel slide is cleared.
  MainUnit.FrameCounter = 0;
  MainUnit.GameState = gsStartStage;
  Front.PanelSlide = 0.0f;
}

void BackToTitle() {
  PlayFrontSound(SndConfirm);
  MainUnit.GameState = gsTitle;
  MainUnit.FrameCounter = 0;
  MainUnit.TitleCursor = tiPlay;
  Front.PanelSlide = 0.0f;
  ResetAchievementIconFrames();
  WipeOut(1);
  PlayMusic(TitleTrack);
}

}  // namespace

void StageMenuFrame() {
  DrawFourItemBarScreen(kStageMenuBar);
  if (Progress.ClearCount == 55) DrawAllClearedCorners();
  DrawStageCaption();
  DrawFrontHint();
  if (Wipes.WipeInPending == 1) WipeInStep();
  DrawFrameOverlay();
  PresentBackBuffer();

  auto& M = MainUnit;
  auto& I = Input;
  StepWithLeftRight(M.StageMenuCursor, 4);
  if (I.InputZ && I.KeyLatch == 0) {
    I.KeyLatch = 1;
    switch (M.StageMenuCursor) {
      case smPick:
        PlayFrontSoundOn(SndSelect, 6);
        M.GameState = gsStagePicker;
        break;
      case smPlay:
        PlayFrontSound(SndConfirm);
        StartChosenStage(false);
        return;
      case smTitle: BackToTitle(); return;
      case smAchievements:
        PlayFrontSound(SndSelect);
        // The achievement viewer runs inside this frame, and the menu loop resumes after it
        // returns.
        RunAchievementViewer(0);
        break;
      default: break;
    }
  }
  if (I.KeyLatch == 0 && M.HintShown == 0 && plat::QueryKey(plat::vk::H)) {
    PlayFrontSoundOn(SndKey, 5);
    I.KeyLatch = 1;
    M.HintShown = 1;
  }
  // The chord works only with PLAY under the cursor. With exactly one digit down, that digit picks
  // the character (3 → character 2). With several down, CharacterNo is left as it is, but the
  // stage still starts with CharacterOverride set.
  if (M.StageMenuCursor == smPlay && I.KeyLatch == 0 && I.InputShift && plat::QueryKey(plat::vk::M) &&
      plat::QueryKey(plat::vk::P)) {
    const TDigitKeys d = ReadCharacterDigits();
    if (d.count > 0) {
      PlayFrontSound(SndConfirm);
      Stage.CharacterOverride = 1;
      if (d.count == 1) Stage.CharacterNo = static_cast<std::uint8_t>(d.digit - 1);
      StartChosenStage(true);
      return;
    }
  }
  if ((I.InputEsc || I.InputX) && I.KeyLatch == 0) {
    I.KeyLatch = 1;
    BackToTitle();
  }
}

void RunStageSelect() {
  auto& M = MainUnit;
  DrawStagePreview();
  Front.PickerRepeatDelay = 0;
  // Nothing but the menu and the picker is served here.
  const auto served = [&M] { return M.GameState == gsStageMenu || M.GameState == gsStagePicker; };
  RunSelectLoop(
      [&] {
        // BadgeCycle runs 0–15 (the picker's badge frame is BadgeCycle / 4) and CornerCycle runs
        // 0–39.
        AdvanceSelectCounters(320);
        if (++Front.BadgeCycle >= 16) Front.BadgeCycle = 0;
        if (++Front.CornerCycle >= 40) Front.CornerCycle = 0;
        if (PanelSlidePixels() > 0) Front.PanelSlide -= kPanelSlideStep;
        if (M.GameState == gsStageMenu) {
          StageMenuFrame();
          // Leaving at once skips the rest of this frame after the menu has started a stage or
          // gone back to the title. The picker only ever switches back to gsStageMenu.
          if (!served()) return TSelectFrame::Leave;
        } else if (M.GameState == gsStagePicker) {
          StagePickerFrame();
        }
        if (Front.PickerRepeatDelay > 0) {
          --Front.PickerRepeatDelay;
          FlushKeyStates();
        }
        return TSelectFrame::Next;
      },
      true, served);
}

void InstallSelectScreens() {
  Screens.RunStageSelect = RunStageSelect;
  Screens.RunFileStageScreen = RunFileStageScreen;
}
