/*
 * Runs the title menu. EnterTitleMenu resets the counters, rings and particles, and builds the
 * still layer once. Each frame of RunTitleMenu copies that layer and draws ring balls behind and
 * in front of the three items. It sizes each ring toward the item under the cursor and washes the
 * items during the fade-in. When the ending item is open, it draws its icon and particles. Keys
 * then move the cursor round, complete the Shift-typed word that selects the hidden ending item,
 * choose an item with Z or jump to Exit with X/Esc. Idle frames with silent music count toward
 * demo play.
 */
#include "frontend/title_menu.h"

#include <cmath>

#include "files/progress.h"
#include "files/results.h"
#include "frontend/opening.h"
#include "frontend/stage_music.h"
#include "frontend/title_picture.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/pi.h"
#include "services/demo_play.h"
#include "services/draw.h"
#include "services/file_loading.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/fullscreen.h"
#include "services/game_saves.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

TTitleMenuState TitleMenu;

namespace {

namespace vk = plat::vk;

// The ring of each visible item: its centre line and its radii when wide
// open (A + B across, C + D down) and when closed round the item (A, C).
struct TRingShape {
  float y;
  float a, b, c, d;
};
// Each ring's size runs from 0 to kRingOpen. Size 5 (cursor on the item) gives the tight radii,
// and size 0 gives the wide ones: ring 0 at size 0 spans 270 by 40.
constexpr TRingShape kRings[3] = {{300, 119, 151, 18, 22}, {360, 98, 172, 17.75f, 22.25f}, {420, 43, 227, 14, 26}};
constexpr float kRingCentreX = 473;
constexpr float kRingOpen = 5.0f;

// The hidden word, typed with Shift held.
constexpr int kHiddenWord[6] = {vk::E, vk::N, vk::D, vk::I, vk::N, vk::G};

// The badge sheet's title icon: four frames in row 64, mask row 96.
constexpr int kIconRow = 64, kIconMaskRow = 96, kIconX = 304, kIconY = 33;

bool EndingItemOpen() { return Progress.LastOpenStage >= kEndingItemStage; }

void ResetParticle(TTitleParticle& p, int i) {
  p = TTitleParticle{};
  // The random part (0–60) plus 3·i staggers when the particles first appear.
  p.Delay = static_cast<std::uint8_t>(RoundToInt(60.0f * NextRandom()) + 3 * i);
}

void ResetParticles() {
  for (int i = 0; i < kTitleParticleCount; ++i) ResetParticle(TitleMenu.Particles[i], i);
}

// The sum is done in long double and only the result is rounded to float.
float Add(float a, long double b) { return static_cast<float>(static_cast<long double>(a) + b); }

void SpeedUp(TTitleParticle& p, long double step) {
  p.Speed = Add(p.Speed, step);
  if (p.Speed > p.TopSpeed) p.Speed = p.TopSpeed;
  p.Y = Add(p.Y, -static_cast<long double>(p.Speed));
}

// State 0 counts toward Delay only while the ending item is selected. State 1 spawns near the icon
// and grows 0.2 per frame up to TopRadius. State 2 rises for a random 9–18 frames. State 3 shrinks
// and resets the particle once its radius is gone. Leaving the ending item sends states 1 and 2
// straight to 3.
void UpdateParticle(TTitleParticle& p, int i) {
  const bool selected = MainUnit.TitleCursor == tiEnding;
  switch (p.State) {
    case 0:
      if (selected) ++p.Timer;
      if (p.Timer > p.Delay) {
        p.State = 1;
        p.X = Add(297, 45.0L * NextRandom());
        p.Y = Add(58, 15.0L * NextRandom());
        p.TopSpeed = Add(1.4f, 1.6L * NextRandom());
        p.TopRadius = Add(1.6f, 2.2L * NextRandom());
      }
      break;
    case 1:
      p.Radius = Add(p.Radius, 0.2L);
      SpeedUp(p, 0.05L);
      if (p.Radius > p.TopRadius) {
        p.State = 2;
        p.Timer = 0;
        p.Delay = static_cast<std::uint8_t>(RoundToInt(9.0f * NextRandom()) + 9);
      }
      if (!selected) p.State = 3;
      break;
    case 2:
      SpeedUp(p, 0.1L);
      ++p.Timer;
      if (p.Timer > p.Delay) p.State = 3;
      if (!selected) p.State = 3;
      break;
    default:
      SpeedUp(p, 0.1L);
      p.Radius = Add(p.Radius, -0.2L);
      if (p.Radius <= 0) ResetParticle(p, i);
      break;
  }
}

void DrawParticle(const TTitleParticle& p) {
  DrawEllipse(plat::kWhite, bsSolid, pmMerge, p.X - p.Radius, p.Y - p.Radius, p.X + p.Radius, p.Y + p.Radius);
}

// The balls of the rings whose side (behind the items or in front of them)
// is `front`.
void DrawRingBalls(bool front) {
  const auto& T = TitleMenu;
  for (int j = 0; j < 8; ++j) {
    // Eight balls per ring are spaced π/4 apart and turn 0.05 rad per frame. Balls with cos ≥ 0
    // count as the front half.
    const long double theta = j * kPi / 4 + MainUnit.FrameCounter * 0.05L;
    const long double c = std::cos(theta), s = std::sin(theta);
    if ((c >= 0) != front) continue;
    for (int k = 0; k < 3; ++k) {
      const TRingShape& ring = kRings[k];
      const long double size = T.RingSize[k];
      const long double open = (kRingOpen - size) / kRingOpen;
      const long double rx = ring.a + ring.b * open, ry = ring.c + ring.d * open;
      const long double x = kRingCentreX - rx * s, y = ring.y + ry * c;
      // Front balls grow with cos up to size·1.44, so at size 0 (ring fully shrunk) the balls
      // vanish.
      const long double r = size + 2.2L * c * size / kRingOpen;
      DrawEllipse(plat::kWhite, bsSolid, pmMerge, static_cast<float>(x - r), static_cast<float>(y + r),
                  static_cast<float>(x + r), static_cast<float>(y - r));
    }
  }
}

int ItemRow(int item) {
  const int cursor = MainUnit.TitleCursor;
  // While the ending item is selected, every item uses the plain row 64. Otherwise the cursor item
  // blinks between rows 0 and 32 in 11-step halves.
  if (cursor == tiEnding || cursor != item) return 64;
  return PauseMenu.BlinkCycle % 22 < 11 ? 0 : 32;
}

void DrawItems() {
  auto& S = Surfaces;
  const plat::Bitmap& sheet = S.AssetBitmaps[shTitleItems];
  for (int i = 0; i < 3; ++i) {
    const TTitleItemPlace& it = kTitleItems[i];
    BlitMasked(sheet, it.sheetX, ItemRow(i), kTitleItemMaskRow, it.width, kTitleItemH, S.BackBuffer, it.x, it.y);
  }
}

// While the title fades in, the items are washed towards white.
void DrawItemFade() {
  auto& S = Surfaces;
  const plat::Bitmap& sheet = S.AssetBitmaps[shTitleItems];
  const int v = RoundToInt(MainUnit.TitleFade);
  for (int i = 0; i < 3; ++i) {
    const TTitleItemPlace& it = kTitleItems[i];
    BlitSilhouette(sheet, it.sheetX, ItemRow(i), kTitleItemMaskRow, it.width, kTitleItemH, S.BackBuffer, it.x, it.y,
                   Grey(255 - v));
  }
}

// The first growth after entry adds 0.187 per frame, about 27 frames to reach 5; later ones add
// 0.257, about 20 frames. Rings off the cursor shrink by 0.352 per frame to 0.
void GrowRings() {
  auto& T = TitleMenu;
  for (int k = 0; k < 3; ++k) {
    float& size = T.RingSize[k];
    if (MainUnit.TitleCursor == k) {
      if (size < kRingOpen) {
        size = Add(size, 0.257L - 0.07L * T.FirstGrow);
        if (size >= kRingOpen) {
          size = kRingOpen;
          T.FirstGrow = 0;
        }
      }
    } else if (size > 0) {
      size = Add(size, -0.352L);
      if (size < 0) size = 0;
    }
  }
}

void DrawIcon() {
  auto& S = Surfaces;
  const plat::Bitmap& sheet = S.AssetBitmaps[shBadges];
  // TitleIconTimer runs 0–15, so the icon shows frames 0–3 at x 0, 32, 64 and 96.
  const int x = (TitleMenu.TitleIconTimer / 4) * 32;
  BlitMasked(sheet, x, kIconRow, kIconMaskRow, 32, 32, S.BackBuffer, kIconX, kIconY);
  if (MainUnit.TitleCursor == tiEnding)
    BlitSilhouette(sheet, x, kIconRow, kIconMaskRow, 32, 32, S.BackBuffer, kIconX, kIconY,
                   Grey(255 - (MainUnit.FrameCounter % 4) * 30));
}

void DrawTitleScreenBase() {
  auto& S = Surfaces;
  BlitCopy(S.AssetBitmaps[shTitleBack], 0, 0, 640, 480, S.BackBuffer, 0, 0);
  DrawTitlePicture();
}

// The title's still part: the background, the title picture and the three
// logos over it. It does not change during a visit, so it is put together
// once on entry and each frame starts from a copy of it.
void BuildTitleLayer() {
  auto& S = Surfaces;
  plat::Bitmap& layer = TitleMenu.TitleLayer;
  // This is only valid after DrawTitleScreenBase has drawn into the back buffer, which is the
  // order EnterTitleMenu uses. Each logo's mask row equals its height, so the mask lies below the
  // picture in its sheet.
  layer = S.BackBuffer;  // the background and title picture, drawn on entry
  BlitMasked(S.AssetBitmaps[shBigLogo], 0, 0, kBigLogoH, kBigLogoW, kBigLogoH, layer, kBigLogoX, kBigLogoY);
  BlitMasked(S.AssetBitmaps[shLogoPiece], 0, 0, kLogoPieceH, kLogoPieceW, kLogoPieceH, layer, kLogoPieceX, kLogoPieceY);
  BlitMasked(S.AssetBitmaps[shSmallLogo], 0, 0, kSmallLogoH, kSmallLogoW, kSmallLogoH, layer, kSmallLogoX, kSmallLogoY);
}

void DrawTitleFrame() {
  auto& S = Surfaces;
  auto& M = MainUnit;
  const plat::Bitmap& layer = TitleMenu.TitleLayer;
  BlitCopy(layer, 0, 0, layer.width, layer.height, S.BackBuffer, 0, 0);
  DrawRingBalls(false);
  DrawItems();
  DrawRingBalls(true);
  // Ring sizes change after the balls are drawn, so they show from the next frame.
  GrowRings();
  if (M.TitleFade > 0) {
    DrawItemFade();
    // TitleFade drops 9.17 per frame and snaps to 0 once under 9.17, so it never goes negative.
    M.TitleFade = Add(M.TitleFade, -9.17L);
    if (M.TitleFade < 9.17f) M.TitleFade = 0;
  }
  if (EndingItemOpen()) DrawIcon();
  for (int i = 0; i < kTitleParticleCount; ++i) {
    UpdateParticle(TitleMenu.Particles[i], i);
    DrawParticle(TitleMenu.Particles[i]);
  }
  if (Wipes.WipeInPending == 1) WipeInStep();
  DrawFrameOverlay();
  PresentBackBuffer();
}

void ClearTyped() {
  TitleMenu.TypedPos = 0;
  TitleMenu.TypedTimer = 0;
}

void MoveCursor(int step) {
  auto& M = MainUnit;
  PlaySoundEffect(SoundEffect(SndSelect));
  // The cursor wraps between tiPlay and tiExit, and any partly typed word is dropped.
  M.TitleCursor += step;
  if (M.TitleCursor < 0) M.TitleCursor = tiExit;
  if (M.TitleCursor > tiExit) M.TitleCursor = tiPlay;
  ClearTyped();
  Input.KeyLatch = 1;
}

void TypeHiddenWord() {
  auto& T = TitleMenu;
  // The word is only read with Shift held, the ending item open, the cursor not already on it, and
  // the latch free. A key outside the word does not reset progress; only MoveCursor, X/Esc or the
  // TypedTimer running out does.
  if (!Input.InputShift || !EndingItemOpen() || MainUnit.TitleCursor == tiEnding || Input.KeyLatch != 0) return;
  if (T.TypedPos < 0 || T.TypedPos > 5) T.TypedPos = 0;
  if (!plat::QueryKey(kHiddenWord[T.TypedPos])) return;
  if (T.TypedPos < 5) {
    // The first letter starts the kTypedFrames window, and RunTitleMenu clears the progress when
    // it runs out.
    if (T.TypedPos == 0) T.TypedTimer = kTypedFrames;
    ++T.TypedPos;
    FlushKeyStates();
    return;
  }
  PlaySoundEffect(SoundEffect(SndSelect));
  Input.KeyLatch = 1;
  MainUnit.TitleCursor = tiEnding;
  T.TypedPos = 0;
  ResetParticles();
}

// The game ends from the title: no question is asked.
void QuitFromTitle() {
  auto& M = MainUnit;
  // QuitRequested ends RunTitleMenu's loop, even though ChooseItem returns false for Exit.
  M.QuitRequested = 1;
  M.Suspended = 1;
  StopMusic();
  LeaveFullScreen();
  if (MainForm.Form) MainForm.Form->Hide();
}

// Z on the item under the cursor; true when the menu is left.
bool ChooseItem() {
  auto& M = MainUnit;
  auto& S = Stage;
  switch (M.TitleCursor) {
    case tiPlay:
      M.PlayMode = pmNormal;
      M.GameState = gsStageMenu;
      WipeOut(1);
      ResetPlayState();
      LoadBuiltinStage();
      M.SaveDialog1FileName = DefaultReplayName(S.StageNo);
      PlayMusic(StageSelectTrack);
      return true;
    case tiFileStage:
      // SavedStageNo keeps the built-in stage so it can be restored later. The file-stage branch
      // then either falls back to a built-in stage when no file was loaded at startup, or restores
      // the loaded file's stage and renumbers StageNo to FileStageNo.
      M.SavedStageNo = S.StageNo;
      M.GameState = gsFileStage;
      WipeOut(1);
      ResetPlayState();
      if (M.StartupFileLoaded == 0) {
        M.LoadedFileName.clear();
        M.FileLoaded = 0;
        M.PlayMode = pmNormal;
        S.ClearCert = 0;
        S.ClearableMark = 0;
        LoadBuiltinStage();
      } else {
        M.SaveDialog1FileName = ChangeFileExt(M.OpenDialog1FileName, ".rpy");
        RestoreLoadedStage();
        CopyMapToWork();
        S.StageNo = FileStageNo;
      }
      PlayMusic(StageSelectTrack);
      return true;
    case tiExit: QuitFromTitle(); return false;
    case tiEnding:
      M.SavedStageNo = S.StageNo;
      WipeOut(1);
      ResetPlayState();
      DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, 640, 480);
      PlayMusic(ChiheiTrack);
      SkipMusicStartDelay();
      M.GameState = gsEnding;
      // The ending runs inside this call, and the title menu returns afterwards.
      if (Screens.RunEnding) {
        Screens.RunEnding();
      } else {
        // No ending to play: back to the title, as the ending would leave it.
        S.StageNo = M.SavedStageNo;
        M.GameState = gsTitle;
      }
      return true;
    default: return false;
  }
}

bool TitleMusicSilent() {
  // With no OggPlayer the state counts as 0, so the music counts as silent.
  const int state = Music.OggPlayer ? Music.OggPlayer->GetSlotState(0) : 0;
  return (state == 0 || state == 1) && Music.MusicStartPhase == 0;
}

void CountDemoIdle() {
  auto& T = TitleMenu;
  if (TitleMusicSilent()) ++T.DemoCounter;
  // A digit 1–6 chooses demo d − 1 and pushes DemoCounter past the threshold, so the demo starts
  // this same frame.
  if (T.DemoCounter <= kDemoIdleFrames && Input.KeyLatch == 0) {
    for (int d = 1; d <= 6; ++d) {
      if (plat::QueryKey(vk::Digit(d))) {
        MainUnit.NextDemoNo = d - 1;
        T.DemoCounter = kDemoIdleFrames + 1;
        break;
      }
    }
  }
}

void EnterTitleMenu() {
  auto& M = MainUnit;
  auto& T = TitleMenu;
  // The key latch set here keeps a key still held from the previous screen from acting until it is
  // let go.
  PauseMenu.BlinkCycle = 9;
  T.DemoCounter = 0;
  T.TitleIconTimer = 0;
  M.FrameCounter = 0;
  ClearTyped();
  T.FirstGrow = 1;
  T.RingSize = {};
  ResetParticles();

  FlushKeyStates();
  Input.KeyLatch = 1;

  if (M.StartupFileLoaded != 0 && !M.OpenDialog1FileName.empty())
    M.SaveDialog1FileName = ChangeFileExt(M.OpenDialog1FileName, ".rpy");
  else
    M.SaveDialog1FileName = DefaultReplayName(Stage.StageNo);

  RestoreDemoBackup();
  M.PlayMode = pmNormal;

  DrawTitleScreenBase();
  BuildTitleLayer();

  bool allSeen = true;
  // The achievement needs all five title-variant marks set.
  for (int k = 0; k < 5; ++k) allSeen = allSeen && MarkIsSet(mlTitleVariant, k);
  if (allSeen) UnlockAchievement(acAllMembersTitle);
}

}  // namespace

std::string DefaultReplayName(int stageNo) { return "stage" + std::to_string(stageNo + 1) + ".rpy"; }

// Only a dot after the last slash counts as an extension: "x.vdm" → "x.rpy", "a.b/stage" →
// "a.b/stage.rpy".
std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

void RunTitleMenu() {
  auto& M = MainUnit;
  auto& T = TitleMenu;
  EnterTitleMenu();
  while (M.QuitRequested == 0) {
    M.FrameStart = plat::BeginFrame();
    PollInput();
    if (!M.Suspended) {
      // FrameCounter wraps after 15 here, and BlinkCycle only advances once the fade-in is done,
      // wrapping after 22.
      ++M.FrameCounter;
      if (M.TitleFade == 0) ++PauseMenu.BlinkCycle;
      ++T.TitleIconTimer;
      if (M.FrameCounter > 15) M.FrameCounter = 0;
      if (PauseMenu.BlinkCycle > 22) PauseMenu.BlinkCycle = 0;
      if (T.TitleIconTimer > 15) T.TitleIconTimer = 0;

      DrawTitleFrame();

      if (Input.InputUp && Input.KeyLatch == 0) MoveCursor(-1);
      if (Input.InputDown && Input.KeyLatch == 0) MoveCursor(+1);
      TypeHiddenWord();
      if (T.TypedTimer > 0) --T.TypedTimer;
      if (T.TypedTimer == 0 && T.TypedPos != 0) T.TypedPos = 0;

      if (Input.InputZ && Input.KeyLatch == 0) {
        PlaySoundEffect(SoundEffect(SndConfirm));
        Input.KeyLatch = 1;
        M.TitleFade = 0;
        if (ChooseItem()) return;
      }
      if ((Input.InputX || Input.InputEsc) && Input.KeyLatch == 0) {
        if (M.TitleCursor != tiExit) {
          PlaySoundEffect(SoundEffect(SndSelect));
          M.TitleCursor = tiExit;
          ClearTyped();
        }
        Input.KeyLatch = 1;
      }

      CountDemoIdle();
      UpdateKeyReleaseLatch();
      FlushKeyStates();
      if (T.DemoCounter > kDemoIdleFrames) {
        // A return of 0 from StartDemoPlay leaves the menu. Otherwise the idle count restarts and
        // the cursor and frame counter come back from the demo backup.
        if (StartDemoPlay() == 0) return;
        T.DemoCounter = 0;
        M.TitleCursor = DemoPlay.DemoBackup.TitleCursor;
        M.FrameCounter = DemoPlay.DemoBackup.FrameCounter;
      }
    }
    // Looping, focus, messages and the frame wait run even while suspended.
    if (Music.MusicStartPhase != 0) KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    WaitForFrameEnd();
  }
}

void InstallTitleScreens() {
  Screens.RunOpening = RunOpening;
  Screens.RunTitleMenu = RunTitleMenu;
  Screens.PlayStageMusic = PlayStageMusic;
}
