#include "frontend/stage_select.h"

#include <cstdio>
#include <string>

#include "frontend/achievements.h"
#include "frontend/file_stage.h"
#include "frontend/front_state.h"
#include "frontend/hints.h"
#include "frontend/stage_picker.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "render/preview.h"
#include "shell/draw.h"
#include "shell/files/progress.h"
#include "shell/files/results.h"
#include "shell/input.h"
#include "shell/form.h"
#include "shell/frame.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/overlay.h"
#include "shell/pause_menu.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"
#include "stage/model/stage_model.h"

namespace {

constexpr plat::Colour kBarOutline = plat::Rgb(68, 68, 0);
constexpr plat::Colour kCaptionOutline = plat::Rgb(68, 68, 68);

// Starts built-in stage StageNo: with the stage's own character, or with
// the character chosen on the hidden path (`forced`).
void StartChosenStage(bool forced) {
  auto& S = Stage;
  if (!forced) {
    S.CharacterOverride = 0;
    S.CharacterNo = S.Attr.StageCharacter;
  }
  ResetAchievementIconFrames();
  WipeOut(1);
  LoadBuiltinStage();
  CallScreen(Screens.PlayStageMusic);
  MainUnit.FrameCounter = 0;
  MainUnit.GameState = gsStartStage;
  Front.PanelSlide = 0.0f;
}

void BackToTitle() {
  PlayFrontSound(SndConfirm);
  MainUnit.GameState = gsTitle;
  MainUnit.FrameCounter = 0;
  MainUnit.TitleCursor = 0;
  Front.PanelSlide = 0.0f;
  ResetAchievementIconFrames();
  WipeOut(1);
  PlayMusic(TitleTrack);
}

// The digits 1-5 read from the keyboard: how many are down and the last.
struct TDigitKeys {
  int count = 0;
  int digit = 0;
};
TDigitKeys ReadCharacterDigits() {
  TDigitKeys d;
  for (int k = 1; k <= 5; ++k)
    if (plat::QueryKey(plat::vk::Digit(k))) {
      ++d.count;
      d.digit = k;
    }
  return d;
}

}  // namespace

int BarLabelRow(bool underCursor) {
  if (!underCursor) return 64;
  return PauseMenu.BlinkCycle % 22 < 11 ? 32 : 0;
}

void DrawPreviewCopy() {
  BlitCopy(Surfaces.StaticLayer, 0, 0, 646, 466, Surfaces.BackBuffer, 8, 6);
}

void DrawBarBackground(int dividerY) {
  BlitCopy(Surfaces.AssetBitmaps[kBarSheet], 0, 0, 640, 2, Surfaces.BackBuffer, 0, dividerY);
  DrawBox(plat::kBlack, bsSolid, pmCopy, 0, dividerY + 2, 640, 480);
}

void DrawAllClearedCorners() {
  static constexpr int kSpots[4][4] = {
      {5, 7, 37, 40}, {5, 394, 37, 425}, {604, 7, 636, 40}, {604, 394, 636, 425}};
  static constexpr int kSprites[4][2] = {{9, 12}, {9, 406}, {610, 12}, {610, 406}};
  for (const auto& r : kSpots) DrawBox(plat::kBlack, bsSolid, pmCopy, r[0], r[1], r[2], r[3]);
  const int frame = Front.CornerCycle / 5;
  for (const auto& p : kSprites)
    BlitMasked(Surfaces.AssetBitmaps[kSmallSpriteSheet], 20 * frame, 40, 56, 20, 16,
               Surfaces.BackBuffer, p[0], p[1]);
}

void DrawStageCaption() {
  DrawOutlinedText(13, plat::kWhite, kCaptionOutline, 287, 11, "STAGE");
  const int n = Stage.StageNo + 1;
  DrawOutlinedText(13, plat::kWhite, kCaptionOutline, n >= 10 ? 338 : 341, 11, std::to_string(n));
}

void DrawNewLabel(int y) {
  if (Results.HasNewAchievements != 1) return;
  const plat::Colour outline =
      MainUnit.FrameCounter % 20 < 10 ? plat::Rgb(127, 0, 0) : plat::Rgb(0, 0, 127);
  DrawOutlinedText(8, plat::kWhite, outline, static_cast<float>(575 - PanelSlidePixels()),
                   static_cast<float>(y), "New!");
}

void PlayFrontSound(int effect) { PlaySoundEffect(SoundEffect(effect)); }
void PlayFrontSoundOn(int effect, int channel) {
  PlaySoundEffectOn(SoundEffect(effect), static_cast<std::uint8_t>(channel));
}

void DrawFrontHint() { SetStageHint(); }

const char* TwoDigits(int value) {
  static char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

void DrawFourItemBarScreen(const TBarItem (&bar)[4]) {
  auto& M = MainUnit;
  auto& bb = Surfaces.BackBuffer;
  const int s = PanelSlidePixels();
  const float slideText = 1.07f * static_cast<float>(s);

  DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, 40, 480);
  DrawPreviewCopy();
  DrawBarBackground(430);
  for (int i = 0; i < 4; ++i) {
    const TBarItem& item = bar[i];
    BlitCopy(Surfaces.AssetBitmaps[kBarLabelSheet], item.sourceX,
             BarLabelRow(i == M.StageMenuCursor), item.width, 32, bb, item.x - s, kBarY);
  }
  if (M.StageMenuCursor >= 0 && M.StageMenuCursor < 4)
    BlitMaskedX(Surfaces.AssetBitmaps[kMenuCursorSheet], 32 * PauseMenu.MenuSpriteFrame, 96, 0, 32,
                32, bb, bar[M.StageMenuCursor].cursorX - s, kBarY);
  DrawOutlinedText(12, plat::kWhite, kBarOutline, 653.0f - slideText, 454,
                   std::string(TwoDigits(Results.AchievementCount)) + "/40");
  DrawOutlinedText(11, plat::kWhite, kBarOutline, 710.0f - slideText, 439,
                   std::string("No.") + TwoDigits(Front.AchievementCursor + 1));
  DrawAchievementText(Front.AchievementCursor, 0);
  DrawNewLabel(461);
}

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
  if (I.InputLeft && I.KeyLatch == 0) {
    PlayFrontSound(SndCursor);
    I.KeyLatch = 1;
    if (--M.StageMenuCursor < 0) M.StageMenuCursor = 3;
  }
  if (I.InputRight && I.KeyLatch == 0) {
    PlayFrontSound(SndCursor);
    I.KeyLatch = 1;
    if (++M.StageMenuCursor > 3) M.StageMenuCursor = 0;
  }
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
      case smTitle:
        BackToTitle();
        return;
      case smAchievements:
        PlayFrontSound(SndSelect);
        RunAchievementViewer(0);
        break;
      default:
        break;
    }
  }
  if (I.KeyLatch == 0 && M.HintShown == 0 && plat::QueryKey(plat::vk::H)) {
    PlayFrontSoundOn(SndKey, 5);
    I.KeyLatch = 1;
    M.HintShown = 1;
  }
  if (M.StageMenuCursor == smPlay && I.KeyLatch == 0 && I.InputShift &&
      plat::QueryKey(plat::vk::M) && plat::QueryKey(plat::vk::P)) {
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
  while (M.QuitRequested == 0) {
    // Nothing but the menu and the picker is served here.
    if (M.GameState != gsStageMenu && M.GameState != gsStagePicker) return;
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (M.Suspended == 0) {
      ++M.FrameCounter;
      ++PauseMenu.BlinkCycle;
      if (M.FrameCounter % 8 == 7 && ++PauseMenu.MenuSpriteFrame > 2) PauseMenu.MenuSpriteFrame = 0;
      if (++Front.BadgeCycle >= 16) Front.BadgeCycle = 0;
      if (++Front.CornerCycle >= 40) Front.CornerCycle = 0;
      if (M.FrameCounter >= 320) M.FrameCounter = 0;
      if (PauseMenu.BlinkCycle >= 22) PauseMenu.BlinkCycle = 0;
      if (PanelSlidePixels() > 0) Front.PanelSlide -= kPanelSlideStep;
      if (M.GameState == gsStageMenu) {
        StageMenuFrame();
        if (M.GameState != gsStageMenu && M.GameState != gsStagePicker) return;
      } else if (M.GameState == gsStagePicker) {
        StagePickerFrame();
      }
      if (Front.PickerRepeatDelay > 0) {
        --Front.PickerRepeatDelay;
        FlushKeyStates();
      }
    }
    UpdateKeyReleaseLatch();
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
}

void InstallSelectScreens() {
  Screens.RunStageSelect = RunStageSelect;
  Screens.RunFileStageScreen = RunFileStageScreen;
}
