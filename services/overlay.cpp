/*
 * Draws text and rings on the back buffer and, once per presented frame, a small overlay in the
 * bottom-right corner. DrawFrameOverlay first copies the 100-pixel square at (OverlayX, OverlayY)
 * into OverlaySaveUnder, so RestoreOverlayCorner can take the overlay off again. It then runs the
 * achievement pop-up, ends the frame's event flags, updates and draws the frame rate and the
 * replay clocks, and reads the overlay's keys. Overlay holds the frame-rate window and the Ctrl
 * latch from one frame to the next. Every public drawing call returns at once while
 * ReplayLog.ReplaySeek is set, so a seek fast-forwards without drawing.
 */
#include "services/overlay.h"

#include <string>

#include "files/results.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "platform/shapes.h"
#include "platform/text.h"
#include "services/draw.h"
#include "services/fullscreen.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log_state.h"
#include "services/surfaces.h"

TOverlayState Overlay;

namespace {

// Converts points to pixels at 96 pixels per inch, since a point is 1/72 inch: 12 points give 16
// pixels.
int PixelHeight(int points) { return RoundToInt(static_cast<float>(points) * 96.0f / 72.0f); }

// Sets the back buffer's font height and colour before every draw, because the last call's
// settings stay on the buffer. When draw logging is on, the call is also recorded.
void TextAt(int x, int y, std::string_view text, int height, plat::Colour colour) {
  auto& b = Surfaces.BackBuffer;
  if (plat::DrawLogOn()) {
    plat::DrawRecord r;
    r.primitive = "DrawText";
    r.dest = &b;
    r.args = {x, y};
    r.colour = colour;
    r.text = std::string(text);
    r.size = height;
    plat::LogDraw(std::move(r));
  }
  b.fontHeight = height;
  b.fontColour = colour;
  plat::TextOut(b, x, y, text);
}

// Draws a figure as the overlay does: digits and a colon at fixed places.
void OutlinedAt(float x, float y, const std::string& s, plat::Colour text, plat::Colour outline) {
  DrawOutlinedText(12, text, outline, x, y, s);
}

// A time of `frames` (25 per second) as mm:ss at the overlay's columns.
void DrawClock(std::int32_t frames, float y, plat::Colour text, plat::Colour outline) {
  // Example: 3725 frames are 149 seconds, so 2 minutes and 29 seconds, drawn "02:29". A value
  // under 10 gets a leading "0", with its digit 8 pixels to the right.
  const std::int32_t seconds = frames / 25;
  const std::int32_t minutes = seconds / 60;
  const std::int32_t secs = seconds % 60;
  auto two = [&](std::int32_t v, float x) {
    if (v < 10) {
      OutlinedAt(x, y, "0", text, outline);
      OutlinedAt(x + 8, y, std::to_string(v), text, outline);
    } else {
      OutlinedAt(x, y, std::to_string(v), text, outline);
    }
  };
  two(minutes, 583);
  OutlinedAt(601, y, ":", text, outline);
  two(secs, 609);
}

void DrawAchievementPopup() {
  // T counts down by one per call, and the pop-up shows only while T is positive. The medal's
  // frame and sheet rows come from the tick: T = 160 gives frame (168 - 160) / 4 = 2 on row 176.
  // From 152 down to 25 the medal loops through frames 0 to 7, one every 4 ticks.
  auto& T = Results.AchievementPopupTimer;
  if (T <= 0) return;
  const plat::Bitmap& sheet = AssetSheet(shMedal);
  auto& back = Surfaces.BackBuffer;
  // The sound plays only on the tick where T is 168.
  if (T == 168) PlaySoundEffectOn(SoundEffect(SndAchievement), 7);
  // Medal.
  int frame = -1, row = 0, maskRow = 0;
  if (T >= 153 && T <= 168) {
    frame = (168 - T) / 4, row = 176, maskRow = 264;
  } else if (T >= 25 && T <= 152) {
    frame = ((152 - T) % 32) / 4, row = 0, maskRow = 88;
  } else if (T >= 9 && T <= 24) {
    frame = 4 + (24 - T) / 4, row = 176, maskRow = 264;
  } else if (T >= 1 && T <= 8) {
    frame = 8 + (8 - T) / 4, row = 176, maskRow = 264;
  }
  if (frame >= 0) BlitMasked(sheet, 100 * frame, row, maskRow, 100, 88, back, 540, 392);
  // Banner.
  if (T >= 150 && T <= 162) {
    // The banner grows about a fixed point. At T = 156, d = 7 gives a 50 x 17 picture at (571,
    // 442). At T = 150, d = 13 gives 94 x 31 at (549, 434). From 149 to 33 it stays 96 x 32,
    // cycling four pictures every 6 ticks.
    const float d = static_cast<float>(163 - T);
    StretchMasked(sheet, 0, 352, 384, RoundToInt(7.2f * d), RoundToInt(2.4f * d), back, 596 - RoundToInt(3.6f * d),
                  450 - RoundToInt(1.2f * d), 96, 32);
  } else if (T >= 33 && T <= 149) {
    BlitMasked(sheet, 96 * (((150 - T) % 24) / 6), 352, 384, 96, 32, back, 548, 434);
  } else if (T >= 20 && T <= 32) {
    // From 32 down to 20 the banner shrinks again: T = 26 (d = 6) gives 53 x 18 at (570, 442).
    const float d = static_cast<float>(32 - T);
    StretchMasked(sheet, 0, 352, 384, 96 - RoundToInt(7.2f * d), 32 - RoundToInt(2.4f * d), back,
                  548 + RoundToInt(3.6f * d), 434 + RoundToInt(1.3f * d), 96, 32);
  }
  // T is decremented after drawing, so the call that finds T at 168 both shows the first medal
  // frame and plays the sound.
  T -= 1;
}

void EndFrameEventFlags() {
  // A flag set to 1 in slot 0, 5 or 6 lasts a single frame. Slot 3 counts down and clears slot 2
  // on the call where it reaches zero: a 2 clears slot 2 on the second call.
  auto& f = Stage.FrameEventFlags;
  if (f[0] == 1) f[0] = 0;
  if (f[3] > 0) {
    f[3] -= 1;
    if (f[3] == 0) f[2] = 0;
  }
  if (f[5] == 1) f[5] = 0;
  if (f[6] == 1) f[6] = 0;
}

void DrawFrameRate() {
  auto& O = Overlay;
  // Frames are counted over windows longer than 1000 ms. The frame that closes a window publishes
  // the count (1 if it is zero) and starts the next window at zero, without counting itself.
  // Unsigned subtraction keeps the difference right when the millisecond clock wraps. While
  // seeking, nothing is counted and no window closes.
  const std::uint32_t now = plat::TimeMs();
  const bool seeking = ReplayLog.ReplaySeek != 0;
  if (now - O.FpsWindowStart > 1000 && !seeking) {
    O.FpsValue = O.FpsFrames == 0 ? 1 : O.FpsFrames;
    O.FpsWindowStart = now;
    O.FpsFrames = 0;
  } else if (!seeking) {
    O.FpsFrames += 1;
  }
  if (O.ShowFps != 1) return;
  const bool recording = ReplayLog.Recording == 1;
  // White on grey while the play is being recorded, yellow on dark yellow otherwise.
  const plat::Colour text = recording ? plat::Rgb(255, 255, 255) : plat::Rgb(255, 255, 0);
  const plat::Colour outline = recording ? plat::Rgb(68, 68, 68) : plat::Rgb(68, 68, 0);
  // Right-aligns the number so it ends at 594, before "FPS" at 602, at 8 pixels per digit: 60
  // starts at 578 and 120 at 570.
  const float fx = O.FpsValue >= 100 ? 570.0f : O.FpsValue >= 10 ? 578.0f : 586.0f;
  OutlinedAt(fx, 458, std::to_string(O.FpsValue), text, outline);
  OutlinedAt(602, 458, "FPS", text, outline);
  // In a replay, the skip step and the position clock show only in gsPlay, while the length clock
  // shows in every state.
  if (MainUnit.PlayMode != pmReplay) return;
  if (MainUnit.GameState == gsPlay) {
    const std::int32_t step = ReplayLog.SkipStep;
    const float sx = step >= 1000 ? 577.0f : step >= 100 ? 585.0f : step >= 10 ? 593.0f : 601.0f;
    OutlinedAt(sx, 396, "±", text, outline);
    OutlinedAt(sx + 16, 397, std::to_string(step), text, outline);
    DrawClock(ReplayLog.ReplayFrame, 416, text, outline);
  }
  DrawClock(ReplayLog.ReplayLength, 437, text, outline);
}

void HandleOverlayKeys() {
  auto& O = Overlay;
  using namespace plat;
  // Forget presses between frames: only a key that is down now counts.
  QueryKey(vk::F);
  QueryKey(vk::Control);
  // Ctrl toggles the frame-rate display once per press. FpsKeyLatch is set on the toggle and
  // cleared only once Ctrl is up.
  const bool ctrl = KeyIsDown(vk::Control);
  if (ctrl && O.FpsKeyLatch == 0) {
    O.ShowFps = static_cast<std::uint8_t>(1 - O.ShowFps);
    O.FpsKeyLatch = 1;
  }
  if (!ctrl) O.FpsKeyLatch = 0;
  // The keys that leave full screen count a tap between two frames too: each
  // is queried once, down now or pressed since the last query.
  const bool lwin = QueryKey(vk::LWin);
  const bool rwin = QueryKey(vk::RWin);
  const bool alt = QueryKey(vk::Menu);
  const bool tab = QueryKey(vk::Tab);
  // Leaving full screen sets FullScreenKeyLatch, so an F pressed with these keys does not switch
  // full screen again. The latch clears only when F and all four keys are up.
  const bool leaveKeys = lwin || rwin || alt || tab;
  if (leaveKeys && FullScreenState.FullScreen == 1) {
    LeaveFullScreen();
    FullScreenState.FullScreenKeyLatch = 1;
  }
  const bool f = KeyIsDown(vk::F);
  if (f && FullScreenState.FullScreenKeyLatch == 0) {
    if (FullScreenState.FullScreen == 0)
      EnterFullScreen();
    else
      LeaveFullScreen();
    FullScreenState.FullScreenKeyLatch = 1;
  }
  if (!f && !leaveKeys) FullScreenState.FullScreenKeyLatch = 0;
}

}  // namespace

void DrawText(int size, plat::Colour colour, std::string_view text, float x, float y) {
  if (ReplayLog.ReplaySeek != 0) return;
  // The position is rounded to whole pixels and the size converted from points.
  TextAt(RoundToInt(x), RoundToInt(y), text, PixelHeight(size), colour);
}

void DrawOutlinedText(int size, plat::Colour textColour, plat::Colour outlineColour, float x, float y,
                      std::string_view text) {
  if (ReplayLog.ReplaySeek != 0) return;
  const int h = PixelHeight(size);
  TextAt(RoundToInt(x - 1), RoundToInt(y), text, h, outlineColour);
  TextAt(RoundToInt(x + 1), RoundToInt(y), text, h, outlineColour);
  TextAt(RoundToInt(x), RoundToInt(y - 1), text, h, outlineColour);
  TextAt(RoundToInt(x), RoundToInt(y + 1), text, h, outlineColour);
  TextAt(RoundToInt(x), RoundToInt(y), text, h, textColour);
}

void DrawOutlinedOval(plat::Colour outlineColour, plat::Colour ringColour, float x1, float y1, float x2, float y2) {
  // While a seek fast-forwards nothing is shown: the picture is not made.
  if (ReplayLog.ReplaySeek != 0) return;
  auto& s = Surfaces.ScratchBitmap;
  // The shift of 2 keeps the outline offsets, which reach -2, inside the bitmap when the box
  // starts at 0.
  x1 += 2, y1 += 2, x2 += 2, y2 += 2;
  // The top 52 x 50 is cleared black for the picture and the half below white for its mask. Each
  // ring is then drawn again 50 rows lower, in black, on the white half.
  plat::FillRect(s, 0, 0, 52, 50, plat::kBlack);
  plat::FillRect(s, 0, 50, 52, 100, plat::kWhite);
  const int X1 = RoundToInt(x1), Y1 = RoundToInt(y1), X2 = RoundToInt(x2), Y2 = RoundToInt(y2);
  struct Offset {
    int a, b, c, d;
  };
  // The twelve outline offsets move or widen the ellipse by one pixel in each direction,
  // thickening the outline around the three ring ellipses drawn over it.
  static constexpr Offset kOutline[12] = {{-1, 0, -1, 0}, {1, 0, 1, 0}, {0, -1, 0, -1},  {0, 1, 0, 1},
                                          {-1, 0, 0, 0},  {1, 0, 2, 0}, {0, -1, 1, -1},  {0, 1, 1, 1},
                                          {-2, 0, -1, 0}, {0, 0, 1, 0}, {-1, -1, 0, -1}, {-1, 1, 0, 1}};
  static constexpr Offset kRing[3] = {{0, 0, 0, 0}, {0, 0, 1, 0}, {-1, 0, 0, 0}};
  s.penMode = plat::PenMode::Copy;
  s.brushStyle = plat::BrushStyle::Clear;
  auto ring = [&](const Offset* offs, int n, plat::Colour colour, int dy) {
    s.penColour = colour;
    for (int i = 0; i < n; ++i)
      plat::Ellipse(s, X1 + offs[i].a, Y1 + offs[i].b + dy, X2 + offs[i].c, Y2 + offs[i].d + dy);
  };
  ring(kOutline, 12, outlineColour, 0);
  ring(kRing, 3, ringColour, 0);
  ring(kOutline, 12, plat::kBlack, 50);
  ring(kRing, 3, plat::kBlack, 50);
}

void RestoreOverlayCorner() {
  plat::BitBlt(Surfaces.BackBuffer, OverlayX, OverlayY, OverlaySize, OverlaySize, Surfaces.OverlaySaveUnder, 0, 0,
               plat::Rop::SrcCopy);
}

void RestartFrameRateWindow() {
  Overlay.FpsWindowStart = plat::TimeMs();
  Overlay.FpsFrames = 0;
}

void DrawFrameOverlay() {
  // The corner is saved before any part of the overlay is drawn, so the saved copy holds the frame
  // without it.
  plat::BitBlt(Surfaces.OverlaySaveUnder, 0, 0, OverlaySize, OverlaySize, Surfaces.BackBuffer, OverlayX, OverlayY,
               plat::Rop::SrcCopy);
  DrawAchievementPopup();
  EndFrameEventFlags();
  DrawFrameRate();
  HandleOverlayKeys();
}
