/*
 * Draws and runs one frame of the stage picker. The bar shows the chosen and last open stage
 * numbers in big two-digit form, a pulsing box over the digit being changed, the area name, the
 * open and remaining counts or the all-cleared bar, and the cleared badge. Up and Down change
 * StageNo by 10 or 1 within 0..LastOpenStage and reload that built-in stage, while Left and Right
 * pick the digit. Z, Esc or X return to the stage menu. Every bar element is shifted left by
 * PanelSlidePixels.
 */
#include "frontend/stage_picker.h"

#include <algorithm>
#include <string>

#include "files/progress.h"
#include "frontend/front_state.h"
#include "frontend/select_bar.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "render/preview.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/surfaces.h"
#include "services/wipes.h"

const std::array<const char*, 14> AreaNames = {
    "復習エリア",   "スイッチエリア",   "反転エリア",     "ワープエリア",    "tarnovエリア３",
    "リフトエリア", "オールドエリア",   "ハンドルエリア", "tarnovエリア４",  "テクニカルエリア",
    "ちびVaエリア", "トライアルエリア", "ラストエリア",   "エキストラエリア"};

namespace {

constexpr plat::Colour kPanelText = plat::Rgb(205, 205, 144);
constexpr plat::Colour kPanelOutline = plat::Rgb(50, 50, 35);

// Loads the chosen stage and redraws its preview.
void ReloadPickedStage() {
  // The balloon and jump-stand counts and the magic-ball counters are zeroed after loading and
  // before the preview is redrawn. The replay name follows the new stage: StageNo 4 gives
  // "stage5.rpy".
  auto& S = Stage;
  LoadBuiltinStage();
  S.BalloonObjects.Count = 0;
  S.JumpStandObjects.Count = 0;
  S.MagicBallsTaken = 0;
  S.MagicBallTotal = 0;
  DrawStagePreview();
  MainUnit.SaveDialog1FileName = "stage" + std::to_string(S.StageNo + 1) + ".rpy";
}

void DrawBigDigit(int digit, int x, int row) {
  // Digits are 20 pixels wide in the sheet, side by side, and `row` selects the animation frame.
  BlitCopy(AssetSheet(shDigits), 20 * digit, row, 20, 32, Surfaces.BackBuffer, x, kBarY);
}

}  // namespace

// Stages 0–47 come four to an area (stage 13 → area 3). Stages 48–49 form area 12, and the rest up
// to kLastBuiltinStage form area 13.
int AreaOfStage(int stageNo) {
  if (stageNo < 0 || stageNo > kLastBuiltinStage) return -1;
  if (stageNo < 48) return stageNo / 4;
  return stageNo < 50 ? 12 : 13;
}

void DrawAreaName() {
  const int area = AreaOfStage(Stage.StageNo);
  if (area < 0) return;
  DrawOutlinedText(12, kPanelText, kPanelOutline, static_cast<float>(321 - PanelSlidePixels()), 448, AreaNames[area]);
}

void StagePickerFrame() {
  auto& M = MainUnit;
  auto& S = Stage;
  auto& P = Progress;
  auto& bb = Surfaces.BackBuffer;
  const auto& sheets = Surfaces.AssetBitmaps;
  const int s = PanelSlidePixels();
  const bool allCleared = P.ClearCount == 55;
  // This is true for the first 11 of each 22 steps of BlinkCycle and alternates the all-cleared
  // bar's row.
  const bool phaseA = PauseMenu.BlinkCycle % 22 < 11;

  DrawPreviewCopy();
  DrawBarBackground(430);
  BlitCopy(sheets[shMenuLabels], kStageMenuBar[0].sourceX, BarLabelRow(true), kStageMenuBar[0].width, 32, bb, 49 - s,
           kBarY);
  // The first figure is the number of open stages and the second is the open stages not yet
  // cleared. For example, LastOpenStage 19 with ClearCount 15 shows "20" and "05".
  if (!allCleared) {
    BlitCopy(sheets[shSelectBar], 500, 0, 140, 48, bb, 500 - s, 430);
    DrawOutlinedText(10, kPanelText, kPanelOutline, static_cast<float>(557 - s), 434, TwoDigits(P.LastOpenStage + 1));
    DrawOutlinedText(12, kPanelText, kPanelOutline, static_cast<float>(535 - s), 462,
                     TwoDigits(P.LastOpenStage + 1 - P.ClearCount));
  } else {
    BlitCopy(sheets[shSelectBar], 500, phaseA ? 96 : 48, 140, 48, bb, 500 - s, 430);
    DrawAllClearedCorners();
  }
  BlitCopy(sheets[shMenuLabels], 1066, 0, 20, 38, bb, 223 - s, 436);
  // FrameCounter % 20 / 5 gives 0–3, so the digit row steps through 0, 32, 64 and 96, changing
  // every 5 frames.
  const int digitRow = 32 * ((M.FrameCounter % 20) / 5);
  const int last = P.LastOpenStage + 1;
  const int chosen = S.StageNo + 1;
  DrawBigDigit((last / 10) % 10, 245 - s, digitRow);
  DrawBigDigit(last % 10, 265 - s, digitRow);
  DrawBigDigit((chosen / 10) % 10, 180 - s, digitRow);
  DrawBigDigit(chosen % 10, 201 - s, digitRow);
  DrawAreaName();
  DrawStageCaption();
  BlitMaskedX(sheets[shCursor], 32 * PauseMenu.MenuSpriteFrame, 96, 0, 32, 32, bb, 16 - s, kBarY);
  if (M.PickerDigit == 0)
    DrawBox(PulseColour(), bsClear, pmCopy, 179 - s, 438, 200 - s, 472);
  else
    DrawBox(PulseColour(), bsClear, pmCopy, 200 - s, 438, 221 - s, 472);
  // The size check guards the StageCleared lookup. Stages 0–23 and 28..kLastMainStage use the
  // animated badge row. Stages 24–27 use row 128 with mask row 160. Later built-in stages use the
  // fixed frame at x 128, bobbing one pixel with BadgeCycle / 8.
  if (S.StageNo < P.StageCleared.size() && P.StageCleared[S.StageNo] == 1) {
    const int frame = Front.BadgeCycle / 4;
    if (S.StageNo <= 23 || (S.StageNo >= 28 && S.StageNo <= kLastMainStage))
      BlitMasked(sheets[shBadges], 32 * frame, 0, 32, 32, 32, bb, 460 - s, 440);
    else if (S.StageNo <= 27)
      BlitMasked(sheets[shBadges], 32 * frame, 128, 160, 32, 32, bb, 460 - s, 440);
    else if (S.StageNo <= kLastBuiltinStage)
      BlitMasked(sheets[shBadges], 128, 0, 32, 32, 32, bb, 459 - s, 439 + Front.BadgeCycle / 8);
  }
  DrawFrontHint();
  if (Wipes.WipeInPending == 1) WipeInStep();
  DrawFrameOverlay();
  PresentBackBuffer();

  auto& I = Input;
  // PickerRepeatDelay (4 frames) paces held keys. RunStageSelect counts it down and flushes key
  // states meanwhile.
  if (I.InputUp && S.StageNo < P.LastOpenStage && Front.PickerRepeatDelay == 0) {
    PlayFrontSoundOn(SndSelect, 6);
    Front.PickerRepeatDelay = 4;
    const int step = M.PickerDigit == 0 ? 10 : 1;
    // A tens step is clamped to the last open stage: from 12, with LastOpenStage 17, it lands on
    // 17.
    S.StageNo = static_cast<std::uint8_t>(std::min<int>(S.StageNo + step, P.LastOpenStage));
    ReloadPickedStage();
  }
  if (I.InputDown && S.StageNo > 0 && Front.PickerRepeatDelay == 0) {
    PlayFrontSoundOn(SndSelect, 6);
    Front.PickerRepeatDelay = 4;
    if (M.PickerDigit == 0)
      S.StageNo = static_cast<std::uint8_t>(S.StageNo > 9 ? S.StageNo - 10 : 0);
    else
      S.StageNo = static_cast<std::uint8_t>(S.StageNo - 1);
    ReloadPickedStage();
  }
  StepWithLeftRight(M.PickerDigit, 2);
  // H shows the hint once per HintShown reset and latches the keys.
  if (I.KeyLatch == 0 && M.HintShown == 0 && plat::QueryKey(plat::vk::H)) {
    PlayFrontSoundOn(SndKey, 5);
    I.KeyLatch = 1;
    M.HintShown = 1;
  }
  if ((I.InputZ || I.InputEsc || I.InputX) && I.KeyLatch == 0) {
    PlayFrontSoundOn(SndSelect, 6);
    I.KeyLatch = 1;
    M.GameState = gsStageMenu;
  }
}
