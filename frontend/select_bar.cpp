/*
 * Helpers shared by the select screens. They draw the bar, the preview copy, the corner marks, the
 * captions and the hint band; they step a value with Left and Right; they read held digit keys;
 * and RunSelectLoop drives a screen's per-frame callback until it leaves. AdvanceSelectCounters
 * moves the blink, sprite and frame counters that BarLabelRow and DrawNewLabel read, so a screen
 * calls it once per frame for them to animate.
 */
#include "frontend/select_bar.h"

#include <cstdio>
#include <string>

#include "files/results.h"
#include "frontend/front_state.h"
#include "frontend/hints.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/surfaces.h"

namespace {

constexpr plat::Colour kCaptionOutline = plat::Rgb(68, 68, 68);

}  // namespace

int BarLabelRow(bool underCursor) {
  // Source row 64 for a label off the cursor. Under the cursor it alternates between 32 and 0
  // every 11 frames of BlinkCycle, which AdvanceSelectCounters wraps at 22.
  if (!underCursor) return 64;
  return PauseMenu.BlinkCycle % 22 < 11 ? 32 : 0;
}

void DrawPreviewCopy() { BlitCopy(Surfaces.StaticLayer, 0, 0, 646, 466, Surfaces.BackBuffer, 8, 6); }

void DrawBarBackground(int dividerY) {
  // A 2-pixel divider from the sheet at dividerY, then black from below it to the bottom.
  BlitCopy(AssetSheet(shSelectBar), 0, 0, 640, 2, Surfaces.BackBuffer, 0, dividerY);
  DrawBox(plat::kBlack, bsSolid, pmCopy, 0, dividerY + 2, 640, 480);
}

void DrawAllClearedCorners() {
  static constexpr int kSpots[4][4] = {{5, 7, 37, 40}, {5, 394, 37, 425}, {604, 7, 636, 40}, {604, 394, 636, 425}};
  static constexpr int kSprites[4][2] = {{9, 12}, {9, 406}, {610, 12}, {610, 406}};
  for (const auto& r : kSpots) DrawBox(plat::kBlack, bsSolid, pmCopy, r[0], r[1], r[2], r[3]);
  // Four black spots blank the corners first. The sprite frame is CornerCycle/5 (0..7), each 20
  // pixels wide: CornerCycle 23 gives frame 4, source x 80.
  const int frame = Front.CornerCycle / 5;
  for (const auto& p : kSprites)
    BlitMasked(AssetSheet(shSmallSprites), 20 * frame, 40, 56, 20, 16, Surfaces.BackBuffer, p[0], p[1]);
}

void DrawStageCaption() {
  DrawOutlinedText(13, plat::kWhite, kCaptionOutline, 287, 11, "STAGE");
  const int n = Stage.StageNo + 1;
  // StageNo is 0-based and shown 1-based; two-digit numbers start 3 pixels further left, so index
  // 9 shows "10" at 338.
  DrawOutlinedText(13, plat::kWhite, kCaptionOutline, n >= 10 ? 338 : 341, 11, std::to_string(n));
}

void DrawNewLabel(int y) {
  if (Results.HasNewAchievements != 1) return;
  // The outline swaps between dark red and dark blue every 10 frames; x follows the bar slide, so
  // the label moves with the bar.
  const plat::Colour outline = MainUnit.FrameCounter % 20 < 10 ? plat::Rgb(127, 0, 0) : plat::Rgb(0, 0, 127);
  DrawOutlinedText(8, plat::kWhite, outline, static_cast<float>(575 - PanelSlidePixels()), static_cast<float>(y),
                   "New!");
}

void PlayFrontSound(int effect) { PlaySoundEffect(SoundEffect(effect)); }
void PlayFrontSoundOn(int effect, int channel) {
  PlaySoundEffectOn(SoundEffect(effect), static_cast<std::uint8_t>(channel));
}

void DrawFrontHint() { SetStageHint(); }

// Returns one shared static buffer, so each call overwrites the last result: 7 gives "07", and 123
// keeps all three digits.
const char* TwoDigits(int value) {
  static char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// The extension runs from the last dot to the end, dot included. It is empty when there is no dot
// or when the last dot belongs to a directory name ("a.b/c" gives ""). Case is kept, so the ".vdm"
// test is case-sensitive.
std::string FileExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

bool LoadedFileIsVdm() { return !MainUnit.LoadedFileName.empty() && FileExtension(MainUnit.LoadedFileName) == ".vdm"; }

void DrawFileClearCorners(bool blankAlways) {
  static constexpr int kSpots[4][4] = {{5, 7, 37, 40}, {5, 394, 37, 425}, {604, 7, 636, 40}, {604, 394, 636, 425}};
  auto& S = Stage;
  auto& bb = Surfaces.BackBuffer;
  // A clear certificate takes precedence over the clearable mark; with neither, the corners are
  // blanked only when blankAlways is set.
  const bool cleared = S.ClearCert != 0;
  const bool clearable = !cleared && S.ClearableMark != 0;
  if (!blankAlways && !cleared && !clearable) return;
  for (const auto& r : kSpots) DrawBox(plat::kBlack, bsSolid, pmCopy, r[0], r[1], r[2], r[3]);
  if (cleared) {
    // Badges for a .vdm file come from row 128 of the sheet, others from row 0; the frame
    // BadgeCycle/4 (0..3) selects a 32-pixel column.
    const int row = LoadedFileIsVdm() ? 128 : 0;
    const int x = 32 * (Front.BadgeCycle / 4);
    for (const auto& r : kSpots) BlitMasked(AssetSheet(shBadges), x, row, row + 32, 32, 32, bb, r[0], r[1]);
  } else if (clearable) {
    // Frame ClearableCycle/6 (0..5); the left marks are drawn at x 4 and the right ones at 605,
    // one pixel off the blanked spots.
    const int x = 32 * (Front.ClearableCycle / 6);
    for (const auto& r : kSpots)
      BlitMaskedX(AssetSheet(shInertWarps), x, 192, 0, 32, 32, bb, r[0] == 5 ? 4 : 605, r[1]);
  }
}

void DrawFileStageHeader() {
  auto& S = Stage;
  const auto white = plat::kWhite;
  // Play modes other than normal and replay get no stage caption.
  if (MainUnit.PlayMode == pmNormal)
    DrawOutlinedText(13, white, kCaptionOutline, 287, 11, "STAGE E");
  else if (MainUnit.PlayMode == pmReplay)
    DrawOutlinedText(13, white, kCaptionOutline, 287, 11, "STAGE R");
  const bool maker = !S.StageMaker.empty();
  const bool player = !S.ReplayPlayer.empty();
  if (maker && player) {
    // The two spaces after "Maker:" make both prefixes 8 characters, so the names line up. With
    // only one name present, that name takes the top line at y 30.
    DrawOutlinedText(11, white, kCaptionOutline, 260, 30, "Maker:  " + S.StageMaker);
    DrawOutlinedText(11, white, kCaptionOutline, 260, 47, "Player: " + S.ReplayPlayer);
  } else if (maker) {
    DrawOutlinedText(11, white, kCaptionOutline, 260, 30, "Maker: " + S.StageMaker);
  } else if (player) {
    DrawOutlinedText(11, white, kCaptionOutline, 260, 30, "Player: " + S.ReplayPlayer);
  }
}

void StepWithLeftRight(std::int32_t& value, int count) {
  auto& I = Input;
  // The latch set by Left also blocks Right in the same call, so one frame steps at most once.
  // Values wrap: with count 4, Left from 0 gives 3 and Right from 3 gives 0.
  if (I.InputLeft && I.KeyLatch == 0) {
    PlayFrontSound(SndCursor);
    I.KeyLatch = 1;
    if (--value < 0) value = count - 1;
  }
  if (I.InputRight && I.KeyLatch == 0) {
    PlayFrontSound(SndCursor);
    I.KeyLatch = 1;
    if (++value > count - 1) value = 0;
  }
}

TDigitKeys ReadCharacterDigits() {
  TDigitKeys d;
  for (int k = 1; k <= 5; ++k)
    if (plat::QueryKey(plat::vk::Digit(k))) {
      ++d.count;
      d.digit = k;
    }
  return d;
}

void RunSelectLoop(const std::function<TSelectFrame()>& frame, bool releaseLatch, const std::function<bool()>& stays) {
  auto& M = MainUnit;
  while (M.QuitRequested == 0) {
    // stays is checked before each frame, so a screen can be left from outside the callback; while
    // suspended, the callback is not called but messages are still pumped.
    if (stays && !stays()) return;
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (M.Suspended == 0) {
      const TSelectFrame next = frame();
      if (next == TSelectFrame::Leave) return;
      // Restart skips the latch update and the frame wait, so the next pass begins at once.
      if (next == TSelectFrame::Restart) continue;
    }
    if (releaseLatch) UpdateKeyReleaseLatch();
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
}

void AdvanceSelectCounters(int frameWrap) {
  auto& M = MainUnit;
  ++M.FrameCounter;
  ++PauseMenu.BlinkCycle;
  // MenuSpriteFrame steps when FrameCounter%8 is 7 (frames 7, 15, 23 ...), cycling 0, 1, 2; the
  // test runs before FrameCounter wraps at frameWrap.
  if (M.FrameCounter % 8 == 7 && ++PauseMenu.MenuSpriteFrame > 2) PauseMenu.MenuSpriteFrame = 0;
  if (M.FrameCounter >= frameWrap) M.FrameCounter = 0;
  // Wrapping at 22 matches BarLabelRow's 11-on, 11-off blink.
  if (PauseMenu.BlinkCycle >= 22) PauseMenu.BlinkCycle = 0;
}
