/*
 * Plays the opening in two parts, driven in order by RunOpening. The logo part runs RunLogoPhase
 * from opBall to opFadeOut. Each drawn frame advances a float script clock by 1.57, and its
 * integer part becomes FrameCounter, so the frame numbers used for rings, fades and sounds are
 * script frames that keep counting across phases. The build-up part runs RunBuildUpPhase from
 * opCurtain to opItems; each phase has its own counters (FrameCounter, RevealRows, FlipHeight) and
 * its own end test, and a Z or X press can end any of them early. Opening and
 * MainUnit.FrameCounter carry the state from phase to phase, so the order of phases and the
 * counter resets in RunOpening matter.
 */
#include "frontend/opening.h"

#include <cmath>
#include <cstddef>
#include <string_view>

#include "files/results.h"
#include "frontend/title_picture.h"
#include "media/oggplayer.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/fullscreen.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/surfaces.h"

TOpeningState Opening;

namespace {

namespace vk = plat::vk;

// Halves away from zero, on the extended-precision value.
std::int32_t RoundL(long double v) { return static_cast<std::int32_t>(std::lround(v)); }

bool Quitting() { return MainUnit.QuitRequested != 0; }

// ---------------------------------------------------------------------------
// The makers' logo.

struct TLogoText {
  std::string_view text;
  int size;
  int x, y;
  int fadeInEnd;     // fully grey from this frame on
  int fadeOutStart;  // the fade to white starts here
  // The first phase in which the text is drawn; phases only rise, so once it appears it stays for
  // every later logo phase, including the fade-out.
  std::uint8_t phase;
  bool lateLetter;  // appears only 21 frames before its fade-in ends
};

// The last word's letters stand 34 pixels apart and end their fade-in 3 frames apart (160, 163,
// ... 178), and their fade-outs are also 3 frames apart, so they sweep in and out from left to
// right.
constexpr TLogoText kLogoTexts[] = {
    {"tarnov", 55, 225, 65, 70, 240, opTarnov, false},
    {"＆", 49, 300, 150, 114, 247, opAnd, false},
    {"Kesh Varro", 51, 230, 230, 135, 254, opKeshVarro, false},
    {"P", 51, 300, 345, 160, 261, opPresent, false},
    {"R", 51, 334, 345, 163, 264, opPresent, true},
    {"E", 51, 368, 345, 166, 267, opPresent, true},
    {"S", 51, 402, 345, 169, 270, opPresent, true},
    {"E", 51, 436, 345, 172, 273, opPresent, true},
    {"N", 51, 470, 345, 175, 276, opPresent, true},
    {"T", 51, 504, 345, 178, 279, opPresent, true},
};

struct TRingPair {
  // Centre of both circles of the pair.
  int cx, cy;
  int base;    // grey of the pair's first frame
  int origin;  // colour origin, and the first ring's radius origin
  int from;    // drawn while from < F <= until
  int until;
};

// Draws two concentric outline circles whose radii grow 1.15 px per script frame, counted from
// origin and from origin-1, so the second stays about a pixel wider; both share a grey that rises
// 8.5 per frame. Example: base 85, origin 50, f 60 gives grey 170 and radii 12 (11.5 rounds away
// from zero) and 13 (12.65).
void DrawRingPair(const TRingPair& p, int f) {
  if (f <= p.from || f > p.until) return;
  const int grey = p.base + RoundL(8.5L * (f - p.origin));
  for (int o : {p.origin, p.origin - 1}) {
    const int r = RoundL(1.15L * (f - o));
    DrawEllipse(Grey(grey), bsClear, pmCopy, static_cast<float>(p.cx - r), static_cast<float>(p.cy - r),
                static_cast<float>(p.cx + r), static_cast<float>(p.cy + r));
  }
}

void DrawRings(std::uint8_t phase, int f) {
  switch (phase) {
    case opTarnov: DrawRingPair({73, 140, 85, 50, -1000, 70}, f); break;
    case opAnd: DrawRingPair({115, 195, 85, 94, -1000, 114}, f); break;
    case opKeshVarro: DrawRingPair({75, 275, 85, 115, -1000, 135}, f); break;
    case opPresent:
    case opDisc:
      DrawRingPair({105, 380, 85, 140, -1000, 160}, f);
      // The second pair starts only after frame 143, counts from origin 144 and has a base 8
      // higher, so it follows the first a few frames behind.
      DrawRingPair({105, 380, 93, 144, 143, 163}, f);
      break;
    default: break;
  }
}

// The ball's move of one frame, then the ball (and in A6 the white disc).
void MoveAndDrawBall(std::uint8_t phase, int f) {
  auto& O = Opening;
  const long double g = kBallGravity;
  const long double fall = 0.5L * g * f * f;
  // Each frame's step is computed from the absolute script frame f, not from a stored speed: down
  // by half g f squared plus f times the phase's negative bounce value. In opTarnov at f 60 that
  // is 20.16 - 24 = -3.84, so the ball rises about 4 pixels that frame.
  auto bounce = [&](float v) {
    O.BallY = RoundL(static_cast<long double>(f) * static_cast<long double>(v) + O.BallY + fall);
  };
  switch (phase) {
    // A pure fall: at f 10 the step is 0.56, so BallY goes from -40 to -39.
    case opBall: O.BallY = RoundL(O.BallY + fall); break;
    case opTarnov:
      O.BallX = RoundL(O.BallX + 0.5L);
      bounce(-0.4f);
      break;
    case opAnd:
      O.BallX = RoundL(O.BallX - 1.2L);
      bounce(-0.55f);
      break;
    case opKeshVarro:
      O.BallX = RoundL(O.BallX + 1.0L);
      bounce(-0.66f);
      break;
    case opPresent: bounce(-0.88f); break;
    case opDisc:
      // After frame 165 this returns before drawing anything, so both the ball and the white disc
      // are gone.
      if (f > 165) return;
      bounce(-0.88f);
      break;
    default: return;
  }
  const float x = static_cast<float>(O.BallX), y = static_cast<float>(O.BallY);
  DrawEllipse(Grey(85), bsSolid, pmCopy, x, y, x + 26, y + 26);
  if (phase == opDisc) {
    // The disc grows 1.3 px per frame from frame 150 around the ball's centre (26 pixels wide,
    // hence +13); at f 160 r is 13 and it just covers the ball.
    const int r = RoundL(1.3L * (f - 150));
    const float cx = x + 13, cy = y + 13;
    DrawEllipse(plat::kWhite, bsSolid, pmCopy, cx - r, cy - r, cx + r, cy + r);
  }
}

void DrawLogoTexts(std::uint8_t phase, int f) {
  for (const TLogoText& t : kLogoTexts) {
    if (phase < t.phase) continue;
    int grey;
    // In the fade-out, every text holds grey 55 until its fadeOutStart, then lightens 5 per frame,
    // reaching 255 after 40 frames, and is then skipped.
    if (phase == opFadeOut) {
      if (f < t.fadeOutStart)
        grey = 55;
      else if (f <= t.fadeOutStart + 40)
        grey = 55 + 5 * (f - t.fadeOutStart);
      else
        continue;
    } else {
      if (t.lateLetter && f <= t.fadeInEnd - 21) continue;
      // Fades from light to grey 55 at 10 per frame. A late letter is skipped until fadeInEnd-20,
      // where this gives exactly 255, so it appears out of the white.
      grey = f <= t.fadeInEnd ? 55 + 10 * (t.fadeInEnd - f) : 55;
    }
    DrawText(t.size, Grey(grey), t.text, static_cast<float>(t.x), static_cast<float>(t.y));
  }
}

// Events fire only on an exact frame match. FrameCounter advances by 1 or 2, so an event frame
// must be one the clock actually reaches.
void FireLogoEvents(std::uint8_t phase, int f) {
  auto effect = [](int n) { PlaySoundEffectOn(SoundEffect(n), 7); };
  switch (phase) {
    case opTarnov:
      if (f == kOpeningSound1Frame) effect(SndOpening1);
      break;
    case opAnd:
      if (f == kOpeningSound2Frame) effect(SndOpening2);
      break;
    case opKeshVarro:
      if (f == kOpeningSound3Frame) effect(SndOpening3);
      if (f == kOpeningSound4Frame) effect(SndOpening4);
      break;
    case opFadeOut:
      if (f == kOpeningMusicFrame) {
        PlayMusic(TitleTrack);
        SkipMusicStartDelay();
      }
      break;
    default: break;
  }
}

// Z or X held runs the logo at 2 ms frames instead of 25.
void LogoWait() {
  auto& M = MainUnit;
  M.FrameEnd = plat::TimeMs();
  M.FrameElapsed = static_cast<std::int32_t>(M.FrameEnd - M.FrameStart);
  const bool fast = Input.InputZ || Input.InputX;
  // A frame that already took longer than its target is not padded in either mode.
  if (!fast && M.FrameElapsed < FramePeriod) WaitMs(FramePeriod - M.FrameElapsed);
  if (fast && M.FrameElapsed < 2) WaitMs(2 - M.FrameElapsed);
}

// Runs frames of one logo phase until FrameCounter passes limit. Limits are absolute script
// frames, because the clock carries over from phase to phase. While suspended, nothing is drawn
// and the clock stands still, but messages are still pumped.
void RunLogoPhase(std::uint8_t phase, int limit) {
  auto& M = MainUnit;
  auto& O = Opening;
  O.Phase = phase;
  for (;;) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (!M.Suspended) {
      // Steps of 1.57 make FrameCounter move by 1 or 2 per frame: clock values 1.57, 3.14 and 4.71
      // give 1, 3 and 4.
      O.ScriptClock = static_cast<float>(static_cast<long double>(O.ScriptClock) + 1.57L);
      M.FrameCounter = static_cast<std::int32_t>(std::trunc(O.ScriptClock));
      const int f = M.FrameCounter;
      DrawBox(plat::kWhite, bsSolid, pmCopy, 0, 0, 640, 480);
      DrawRings(phase, f);
      MoveAndDrawBall(phase, f);
      DrawLogoTexts(phase, f);
      DrawFrameOverlay();
      PresentBackBuffer();
      FireLogoEvents(phase, f);
    }
    // The test comes after drawing, so the frame that passes the limit is drawn in this phase, and
    // the next phase begins with a counter already above it.
    if (M.FrameCounter > limit || Quitting()) return;
    TrackWindowFocus();
    ProcessMessages();
    LogoWait();
  }
}

// ---------------------------------------------------------------------------
// The title build-up.

void DrawTitleBack() {
  auto& S = Surfaces;
  BlitCopy(S.AssetBitmaps[shTitleBack], 0, 0, 640, 480, S.BackBuffer, 0, 0);
  DrawTitlePicture();
}

void DrawBigLogo() {
  BlitMasked(AssetSheet(shBigLogo), 0, 0, kBigLogoH, kBigLogoW, kBigLogoH, Surfaces.BackBuffer, kBigLogoX, kBigLogoY);
}

void DrawLogoPiece() {
  BlitMasked(AssetSheet(shLogoPiece), 0, 0, kLogoPieceH, kLogoPieceW, kLogoPieceH, Surfaces.BackBuffer, kLogoPieceX,
             kLogoPieceY);
}

void DrawCurtain() {
  const int fc = MainUnit.FrameCounter;
  // The white box spans from the top down to 480-2.5fc, so the picture is uncovered from the
  // bottom up: at fc 100 the box ends at y 230, and from fc 192 it has no height.
  if (fc < 210) DrawBox(plat::kWhite, bsSolid, pmCopy, 0, 0, 640, 480 - RoundL(2.5L * fc));
}

void DrawBigLogoReveal() {
  const plat::Bitmap& sheet = AssetSheet(shBigLogo);
  // k rows of the logo show, taken from its bottom: the last k+1 source rows are placed so that
  // they end at y 257, the bottom of the logo's final place (23 + 234).
  const int k = RoundToInt(Opening.RevealRows);
  if (k < kBigLogoH) {
    BlitMasked(sheet, 0, 233 - k, 467 - k, kBigLogoW, k + 1, Surfaces.BackBuffer, kBigLogoX, 256 - k);
    StretchMasked(sheet, 0, 233 - k, 467 - k, kBigLogoW, 257 - k, Surfaces.BackBuffer, kBigLogoX, 0, kBigLogoW, 1);
  } else {
    DrawBigLogo();
  }
}

void DrawLogoPieceFlip() {
  const int k = RoundToInt(Opening.FlipHeight);
  int h, y;
  // FlipHeight k rises 13.7 per frame. Up to 450 the stretch height grows (k-124) and its top
  // moves up by k/2; past 450 the height shrinks (776-k). Example: k 300 gives height 176 at y 41.
  if (k <= 450) {
    h = k - 124;
    y = 191 - k / 2;
  } else {
    h = 776 - k;
    y = (k - 450) / 2 - 34;
  }
  StretchMasked(AssetSheet(shLogoPiece), 0, 208, 312, kLogoPieceW, h, Surfaces.BackBuffer, kLogoPieceX, y, kLogoPieceW,
                kLogoPieceH);
}

void DrawLogoPieceStripes() {
  const plat::Bitmap& sheet = AssetSheet(shLogoPiece);
  auto column = [&](int c, int x) {
    BlitMasked(sheet, c, 0, kLogoPieceH, 1, kLogoPieceH, Surfaces.BackBuffer, x, kLogoPieceY);
  };
  // The even columns are drawn in place at once; the odd ones are filled in afterwards.
  for (int c = 0; c <= 306; c += 2) column(c, kLogoPieceX + c);
  // The odd columns spread out from the centre column 153 (screen x 470 = 317 + 153), two per side
  // per step of reach, 1.75 per frame. At fc 20 reach is 35, so source columns 83..223 are in; all
  // are in once reach hits 76.
  const int reach = RoundL(1.75L * MainUnit.FrameCounter);
  for (int j = 0; j <= reach && j <= 76; ++j) {
    column(153 - 2 * j, 470 - 2 * j);
    column(153 + 2 * j, 470 + 2 * j);
  }
}

void DrawSmallLogoAndItems() {
  auto& S = Surfaces;
  const int f = MainUnit.FrameCounter;
  const plat::Bitmap& logo = S.AssetBitmaps[shSmallLogo];
  // Over the first 14 frames the stretch grows toward the final size. At f 14 the sizes are 136
  // and 32 and the corner is (404,169), exactly what the plain blit uses from then on.
  if (f <= 14) {
    StretchMasked(logo, 0, 0, kSmallLogoH, 9 * f + 10, 2 * f + 4, S.BackBuffer, 474 - 5 * f, 183 - f, kSmallLogoW,
                  kSmallLogoH);
  } else {
    BlitMasked(logo, 0, 0, kSmallLogoH, kSmallLogoW, kSmallLogoH, S.BackBuffer, kSmallLogoX, kSmallLogoY);
  }
  const plat::Bitmap& items = S.AssetBitmaps[shTitleItems];
  for (int i = 0; i < 3; ++i) {
    const TTitleItemPlace& it = kTitleItems[i];
    // Item i opens 5 frames after the previous one, over 10 frames: its height grows 3.2 per frame
    // around its middle row. For item 0 at f 31, the height is 16 and the top is 299 - 8 = 291.
    const int start = 26 + 5 * i;
    const int centre = it.y + kTitleItemH / 2;
    if (f > start && f <= start + 10) {
      const int h = RoundL(3.2L * (f - start));
      StretchMasked(items, it.sheetX, 0, kTitleItemMaskRow, it.width, h, S.BackBuffer, it.x,
                    centre - RoundL(1.6L * (f - start)), it.width, kTitleItemH);
    } else if (f > start + 10) {
      BlitMasked(items, it.sheetX, 0, kTitleItemMaskRow, it.width, kTitleItemH, S.BackBuffer, it.x, it.y);
    }
  }
}

// F switches full screen during the curtain.
void CurtainFullScreenKey() {
  auto& F = FullScreenState;
  if (plat::KeyIsDown(vk::F)) {
    // The latch makes a held F toggle only once, until the key is released.
    if (F.FullScreenKeyLatch == 0) {
      if (F.FullScreen == 0)
        EnterFullScreen();
      else
        LeaveFullScreen();
      F.FullScreenKeyLatch = 1;
    }
  } else {
    F.FullScreenKeyLatch = 0;
  }
}

// Z or X during the build-up: straight to the title menu.
bool SkipBuildUp(std::uint8_t phase) {
  auto& M = MainUnit;
  if (!(Input.InputZ || Input.InputX)) return false;
  // In the curtain the press counts even while the latch is set, so a Z or X still held from the
  // fast logo skips straight to the menu. In that case slot 0 of the music is started at full
  // volume when SoundMode is 1.
  if (phase == opCurtain) {
    Input.KeyLatch = 1;
    M.FrameCounter = 0;
    M.GameState = gsTitle;
    if (MainUnit.SoundMode == 1 && Music.OggPlayer) {
      Music.OggPlayer->SetSlotVolume(0, 1.0f);
      Music.OggPlayer->PlaySlot(0, false);
    }
    Music.MusicStartPhase = 0;
    return true;
  }
  // In later phases only a press after the latch has been cleared skips the build-up.
  if (Input.KeyLatch != 0) return false;
  Input.KeyLatch = 1;
  M.FrameCounter = 0;
  M.GameState = gsTitle;
  Music.MusicHoldFrames = 0;
  KeepMusicLooping();
  return true;
}

void DrawBuildUpFrame(std::uint8_t phase) {
  DrawTitleBack();
  // Layers are stacked in order: background, then the pieces finished in earlier phases, then the
  // current phase's animation on top.
  if (phase >= opFlip) DrawBigLogo();
  if (phase >= opItems) DrawLogoPiece();
  switch (phase) {
    case opCurtain: DrawCurtain(); break;
    case opBigLogo: DrawBigLogoReveal(); break;
    case opFlip: DrawLogoPieceFlip(); break;
    case opStripes: DrawLogoPieceStripes(); break;
    case opItems: DrawSmallLogoAndItems(); break;
    default: break;
  }
}

bool BuildUpPhaseOver(std::uint8_t phase) {
  const int fc = MainUnit.FrameCounter;
  switch (phase) {
    // The curtain's box is gone from fc 192 and is no longer drawn from 210; the phase waits until
    // 215.
    case opCurtain: return fc >= 215;
    // At 1.57 per frame, RevealRows passes 259 after 165 frames, past the 234 rows needed for the
    // full logo.
    case opBigLogo: return Opening.RevealRows > 259.0f;
    // 776-k <= 104 means k >= 672, where the flipping piece is back to its own height.
    case opFlip: return fc > 460 && 776 - RoundToInt(Opening.FlipHeight) <= 104;
    case opStripes: return fc > 71;
    case opItems: return fc >= 73;
    default: return true;
  }
}

// One phase of the build-up; false when the opening was skipped (or the
// program quits).
bool RunBuildUpPhase(std::uint8_t phase) {
  auto& M = MainUnit;
  auto& O = Opening;
  O.Phase = phase;
  for (;;) {
    if (Quitting()) return false;
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (!M.Suspended) {
      // The curtain and items advance FrameCounter before drawing; the big logo, flip and stripes
      // advance their counters after drawing and the skip test, so each of them draws its first
      // frame with its starting value.
      if (phase == opCurtain || phase == opItems) ++M.FrameCounter;
      DrawBuildUpFrame(phase);
      DrawFrameOverlay();
      PresentBackBuffer();
      if (SkipBuildUp(phase)) return false;
      if (phase == opCurtain) CurtainFullScreenKey();
      switch (phase) {
        case opBigLogo: O.RevealRows = static_cast<float>(static_cast<long double>(O.RevealRows) + 1.57L); break;
        case opFlip:
          O.FlipHeight = static_cast<float>(static_cast<long double>(O.FlipHeight) + 13.7L);
          M.FrameCounter += 10;
          break;
        case opStripes: ++M.FrameCounter; break;
        default: break;
      }
    }
    UpdateKeyReleaseLatch();
    FlushKeyStates();
    // The end test runs even while suspended, after the key latches are updated.
    if (BuildUpPhaseOver(phase)) return true;
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
}

}  // namespace

// Digit 1 is checked first and always picks picture 0. A digit whose picture is not unlocked
// (TitleVariantCount too small) is passed over, and the next higher digit is tried.
void ChooseTitlePictureByDigit() {
  auto& R = Results;
  int chosen = -1;
  if (plat::KeyIsDown(vk::Digit(1)))
    chosen = 0;
  else if (plat::KeyIsDown(vk::Digit(2)) && R.TitleVariantCount >= 1)
    chosen = 1;
  else if (plat::KeyIsDown(vk::Digit(3)) && R.TitleVariantCount >= 2)
    chosen = 2;
  else if (plat::KeyIsDown(vk::Digit(4)) && R.TitleVariantCount >= 3)
    chosen = 3;
  else if (plat::KeyIsDown(vk::Digit(5)) && R.TitleVariantCount >= 4)
    chosen = 4;
  if (chosen < 0) return;
  R.TitleVariant = static_cast<std::uint8_t>(chosen);
  // Only an entry still empty takes the mark: one holding anything else,
  // even a wrong value, is left as it is.
  if (chosen >= 1) RememberResultMark(mlTitleVariant, chosen);
}

void RunOpening() {
  auto& M = MainUnit;
  auto& O = Opening;
  if (Quitting()) return;
  // Every phase counter, the ball's position and the clock start from their defaults on each run.
  O = TOpeningState{};

  // The makers' logo.
  RunLogoPhase(opBall, 50);
  if (!Quitting()) RunLogoPhase(opTarnov, 94);
  if (!Quitting()) RunLogoPhase(opAnd, 115);
  if (!Quitting()) RunLogoPhase(opKeshVarro, 140);
  if (!Quitting()) RunLogoPhase(opPresent, 150);
  if (!Quitting()) RunLogoPhase(opDisc, 255);
  if (Quitting()) return;
  // Back to frame 240, so that the fade-out begins at 242 and reaches the
  // music's frame.
  O.ScriptClock = static_cast<float>(static_cast<long double>(O.ScriptClock) - (M.FrameCounter - 240));
  RunLogoPhase(opFadeOut, 408);
  if (Quitting()) return;

  // A digit held now picks the title picture.
  M.FrameCounter = 0;
  FlushKeyStates();
  // The latch is set here so that the build-up's later phases skip only on a fresh Z or X.
  Input.KeyLatch = 1;
  ChooseTitlePictureByDigit();

  // The title screen builds up.
  for (std::uint8_t phase : {opCurtain, opBigLogo, opFlip, opStripes, opItems}) {
    // Stripes and items run their drawing from FrameCounter 0. The curtain starts at the 0 set
    // above, while the big logo and flip carry on from the curtain's count.
    if (phase == opStripes || phase == opItems) M.FrameCounter = 0;
    if (!RunBuildUpPhase(phase)) return;
  }
  M.FrameCounter = 0;
  M.GameState = gsTitle;
}
