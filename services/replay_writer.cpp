#include "services/replay_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "files/folder_memory.h"
#include "files/results.h"
#include "files/save_io.h"
#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/pi.h"
#include "services/draw.h"
#include "services/file_loading.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

TReplayWriterState ReplayWriter;

namespace {

// ---------------------------------------------------------------------------
// The save dialog and the file

constexpr const char* kReplayFilterName = "Tovariリプレイ(*.rpy)";
constexpr const char* kReplayFilterPatterns = "*.rpy";
constexpr const char* kReplayExtension = "rpy";
// While this track plays the music is left alone during the save dialog.
constexpr const char* kNoKeeperTrack = "fun.ogg";

// The replay of the play so far: log entries 0..lastEntry (the run of the
// last one replaced by the end mark when the log is cut there), the stage,
// the character played, the hint line shown and the player's name.
TReplayFileData CurrentReplay(std::int32_t lastEntry, bool cut) {
  const auto& L = ReplayLog;
  const auto entries = static_cast<std::size_t>(lastEntry) + 1;
  TReplayFileData d;
  d.Keys.assign(entries, 0);
  d.Runs.assign(entries, 0);
  std::copy_n(L.ReplayKeys.begin(), std::min(entries, L.ReplayKeys.size()), d.Keys.begin());
  std::copy_n(L.ReplayRuns.begin(), std::min(entries, L.ReplayRuns.size()), d.Runs.begin());
  if (cut) d.Runs.back() = ReplayEndMark;
  d.LastEntry = lastEntry;
  d.RandomSeed = MainUnit.RandomSeed;
  d.Map = Stage.StageMap;
  d.Attr = Stage.Attr;
  d.Attr.StageCharacter = Stage.CharacterNo;
  d.ReplayCert = Stage.ReplayCert;
  const std::vector<std::uint8_t> caption = TextToField(MainUnit.HintText, PhraseFieldSize);
  std::copy(caption.begin(), caption.end(), d.Caption.begin());
  d.StartLatch = L.ReplayStartLatch;
  d.Maker = Stage.StageMakerBytes;
  d.Player = Settings.PlayerName;
  return d;
}

// ---------------------------------------------------------------------------
// The question

constexpr int kTextSize = 24;
constexpr int kFadeTop = 15;

void BrightText(const char* text, float x, float y) {
  const int f = ReplayWriter.ClearFrame;
  DrawOutlinedText(kTextSize, Grey(17 * f), Grey(4 * f), x, y, text);
}

void DimText(const char* text, float x, float y) {
  const int f = ReplayWriter.ClearFrame;
  DrawOutlinedText(kTextSize, Grey(7 * f), Grey(2 * f), x, y, text);
}

void FillBackBufferBlack() { DrawBox(plat::kBlack, bsSolid, pmCopy, 0, 0, kScreenWidth, kScreenHeight); }

void BlackOverlayCorner() {
  DrawBox(plat::kBlack, bsSolid, pmCopy, OverlayX, OverlayY, OverlayX + OverlaySize, OverlayY + OverlaySize);
}

// The question, or (after the log overflowed) the notice that no replay can
// be made.
void DrawQuestionTexts() {
  if (ReplayLog.Recording == 1) {
    BrightText("今のプレイを記録しますか？", 115, 180);
    const bool yes = MainUnit.MenuCursor == 0;
    (yes ? BrightText : DimText)("YES", 295, 244);
    (yes ? DimText : BrightText)("NO", 303, 276);
  } else {
    BrightText("リプレイファイルは", 198, 173);
    BrightText("作成できません", 228, 199);
  }
}

void DrawSavedTexts() {
  BrightText("リプレイファイルを", 198, 173);
  BrightText("作成しました", 228, 223);
}

bool DialogKeyDown() {
  const auto& I = Input;
  return I.InputZ || I.InputX || I.InputUp || I.InputDown || I.InputEsc;
}

bool SceneKeyDown() { return plat::KeyIsDown(plat::vk::Digit(1)) || plat::KeyIsDown(plat::vk::Digit(2)); }

void PlaySound(int n) { PlaySoundEffect(SoundEffect(n)); }

// The frame's housekeeping after its work, and the wait to fill 25 ms. The
// music is left alone: the clear jingle plays once and ends while the
// question waits.
void EndDialogFrame() {
  TrackWindowFocus();
  ProcessMessages();
  WaitForFrameEnd();
}

enum class TFrameEnd { Wait, AtOnce, Leave };

// One frame of the question's work.
TFrameEnd QuestionFrame() {
  auto& W = ReplayWriter;
  auto& I = Input;
  auto& M = MainUnit;
  FillBackBufferBlack();
  DrawQuestionTexts();
  DrawRecordDialogScene();
  if (ReplayLog.Recording == 1) {
    if (I.KeyLatch == 0 && (I.InputUp || I.InputDown)) {
      PlaySound(SndCursor);
      M.MenuCursor = (M.MenuCursor + 1) % 2;
      I.KeyLatch = 1;
    }
    if (I.KeyLatch == 0 && I.InputZ && W.ClearFrame == kFadeTop) {
      I.KeyLatch = 1;
      if (M.MenuCursor == 0) {
        PlaySound(SndSelect);
        W.SavedReplayName.clear();
        WriteReplayFile(0);
        if (W.SavedReplayName.empty()) {
          PlaySound(SndPause);
          return TFrameEnd::AtOnce;
        }
        PlaySound(SndSaved);
        return TFrameEnd::Leave;
      }
      PlaySound(SndConfirm);
      return TFrameEnd::Leave;
    }
    if (I.KeyLatch == 0 && (I.InputX || I.InputEsc) && M.MenuCursor == 0) {
      PlaySound(SndPause);
      M.MenuCursor = 1;
      I.KeyLatch = 1;
    }
  } else if (I.KeyLatch == 0 && (I.InputZ || I.InputX || I.InputEsc) && W.ClearFrame == kFadeTop) {
    PlaySound(SndConfirm);
    I.KeyLatch = 1;
    return TFrameEnd::Leave;
  }
  DrawFrameOverlay();
  PresentBackBuffer();
  W.ClearFrame = std::min(W.ClearFrame + 1, kFadeTop);
  if (!DialogKeyDown() && !SceneKeyDown()) I.KeyLatch = 0;
  FlushKeyStates();
  return TFrameEnd::Wait;
}

// One frame of the notice after a save.
TFrameEnd SavedNoticeFrame() {
  auto& W = ReplayWriter;
  auto& I = Input;
  FillBackBufferBlack();
  DrawSavedTexts();
  DrawRecordDialogScene();
  if ((I.InputZ || I.InputX || I.InputEsc) && W.ClearFrame == kFadeTop && I.KeyLatch == 0) {
    PlaySound(SndConfirm);
    I.KeyLatch = 1;
    return TFrameEnd::Leave;
  }
  DrawFrameOverlay();
  PresentBackBuffer();
  W.ClearFrame = std::min(W.ClearFrame + 1, kFadeTop);
  if (!DialogKeyDown()) I.KeyLatch = 0;
  FlushKeyStates();
  return TFrameEnd::Wait;
}

enum class TDialogInput { Read, None };

// Runs frames of `work` until it leaves or a quit is asked for. A frame that
// ends at once skips its housekeeping and its wait. The fade-outs read no
// input, so nothing of theirs can reach the replay log.
template <typename Work>
void RunDialogLoop(Work work, TDialogInput input = TDialogInput::Read) {
  while (MainUnit.QuitRequested == 0) {
    MainUnit.FrameStart = plat::BeginFrame();
    if (input == TDialogInput::Read) PollInput();
    if (!MainUnit.Suspended) {
      const TFrameEnd end = work();
      if (end == TFrameEnd::Leave) return;
      if (end == TFrameEnd::AtOnce) continue;
    }
    EndDialogFrame();
  }
}

// The fade-out: the texts drawn by `texts` darken frame by frame to 0, and
// with `darken` the scene's area is closed step by step.
template <typename Texts>
void RunFadeOut(Texts texts, bool darken) {
  auto& W = ReplayWriter;
  RunDialogLoop(
      [&] {
        FillBackBufferBlack();
        texts();
        DrawRecordDialogScene();
        if (darken) WipeOutStepDialog();
        DrawFrameOverlay();
        PresentBackBuffer();
        if (W.ClearFrame > 0) W.ClearFrame -= 1;
        return W.ClearFrame == 0 ? TFrameEnd::Leave : TFrameEnd::Wait;
      },
      TDialogInput::None);
}

void OverlayAndPresent() {
  DrawFrameOverlay();
  PresentBackBuffer();
}

// ---------------------------------------------------------------------------
// The scene

// Where the standing character is drawn.
constexpr int kStandX = 303;
constexpr int kStandY = 367;

void Blit(TSheet sheet, int srcX, int pictureY, int maskY, int w, int h, int destX, int destY) {
  BlitMasked(AssetSheet(sheet), srcX, pictureY, maskY, w, h, Surfaces.BackBuffer, destX, destY);
}

// The 40 x 40 sparkle over the character as the gag begins (frames 1000-1017).
void DrawSparkle(int f) { Blit(shEffects, 40 * ((f - 1000) / 3), 128, 168, 40, 40, 299, 360); }

// Gag 0: character 3 and the helmet.
constexpr int kHelmetRow = 640;
constexpr int kHelmetMask = 672;
constexpr std::array<int, 17> kHopY = {367, 365, 363, 362, 363, 363, 365, 367, 370,
                                       373, 371, 369, 368, 368, 369, 371, 373};

void HelmetPose(int x, int y) { Blit(shChara3, x, kHelmetRow, kHelmetMask, 32, 32, kStandX, y); }

void DrawHelmetGag(int f) {
  constexpr int kStand = 0, kBlink = 32, kHop = 64, kFirst = 96, kSecond = 128, kAnim = 128;
  if (f <= 1017) {
    HelmetPose(kStand, kStandY);
    DrawSparkle(f);
  } else if (f < 1400) {
    const bool blink = (f >= 1180 && f <= 1199) || (f >= 1220 && f <= 1239) || (f >= 1260 && f <= 1279);
    HelmetPose(blink ? kBlink : kStand, kStandY);
  } else if (f < 1420) {
    HelmetPose(kAnim + 32 * ((f - 1400) / 5), kStandY);
  } else if (f < 1437) {
    HelmetPose(kHop, kHopY[static_cast<std::size_t>(f - 1420)]);
  } else if (f < 2428) {
    const bool first = f < 2077 || (f >= 2167 && f < 2327) || f >= 2422;
    HelmetPose(first ? kFirst : kSecond, 373);
  } else {
    HelmetPose(kAnim + 32 * ((f - 2428) / 2), 373);
  }
}

// Gag 1: character 2 and the broom's figure.
constexpr int kLookRow = 448;
constexpr int kLookMask = 480;
constexpr int kFigureX = 318;
constexpr int kFigureY = 347;
constexpr int kWalkY = 376;

void FigureFrame(int k, int x, int y) { Blit(shBursts, 64 + 24 * k, 320, 360, 24, 40, x, y); }

// The standing character: front-facing until the figure lands, then it
// turns, then it follows the walking figure with its eyes.
void DrawBroomCharacter(int f) {
  if (f < 1660) {
    Blit(shChara2Front, 0, 196, 228, 32, 32, kStandX, kStandY);
    if (f <= 1017) DrawSparkle(f);
    return;
  }
  int x;
  if (f < 1700) {
    x = f < 1680 ? 192 : 224;
  } else {
    const float figureX = Stage.PlayerX;
    const int look = figureX >= 313 ? 128 : (figureX > 295 ? 64 : 0);
    x = look + 32 * (((f - 1700) / 75) % 2);
  }
  Blit(shChara2, x, kLookRow, kLookMask, 32, 32, kStandX, kStandY);
}

std::int32_t NewCountdown(int base) { return RoundToInt(NextRandom() * 3.0f) * 30 + base; }

// One step of the walk along the floor (frames 1700-3499).
void WalkFigure(int f) {
  auto& S = Stage;
  const bool right = S.PlayerFacing == fcRight;
  const int k = ((f - 1700) / 5) % 6;
  const int drawX = RoundToInt(right ? S.PlayerX + 3.0f : S.PlayerX - 12.0f);
  Blit(shBursts, (right ? 0 : 192) + 32 * k, 400, 436, 32, 36, drawX, kWalkY);
  S.PlayerX += right ? 0.5f : -0.5f;
  S.PlayerY -= 1.0f;
  if (RoundToInt(S.PlayerY) == 0) {
    S.PlayerFacing = static_cast<std::uint8_t>(RoundToInt(NextRandom() * 10.0f) % 2);
    S.PlayerY = static_cast<float>(NewCountdown(60));
  }
  if (RoundToInt(S.PlayerY) % 30 == 0) {
    if (S.PlayerX > 424) {
      S.PlayerFacing = fcLeft;
      S.PlayerY = static_cast<float>(NewCountdown(150));
    } else if (S.PlayerX < 184) {
      S.PlayerFacing = fcRight;
      S.PlayerY = static_cast<float>(NewCountdown(150));
    }
  }
}

void DrawBroomGag(int f) {
  auto& S = Stage;
  DrawBroomCharacter(f);
  if (f >= 1155 && f <= 1364) Blit(shBursts, 25 * (((f - 1155) / 2) % 2), 320, 345, 25, 25, 320, 363);
  if (f >= 1365 && f <= 1380) Blit(shBursts, 64 * ((f - 1365) / 2), 192, 256, 64, 64, 301, 342);
  if (f == 1381) {
    S.PlayerX = kFigureX;
    S.PlayerY = kFigureY;
  }
  if (f >= 1381 && f <= 1400) {
    const int k = (f - 1381) / 8;
    const int grey = ((13 * f - 33) % 256 + 256) % 256;
    BlitSilhouette(AssetSheet(shBursts), 64 + 24 * k, 320, 360, 24, 40, Surfaces.BackBuffer, kFigureX, kFigureY,
                   Grey(grey));
    FigureFrame(k, kFigureX, kFigureY);
  } else if (f >= 1401 && f <= 1635) {
    FigureFrame(2, kFigureX, kFigureY);
  } else if (f >= 1636 && f <= 1689) {
    if (f <= 1673) {
      // The flight: a rise that drifts to the right, then a drop.
      constexpr long double kPiSixth = 0.5235987755833L;
      const long double t = f - 1636;
      const long double theta = t * kPi / 64 + kPiSixth;
      const long double phi = t * kPi / 34 + kPiSixth;
      S.PlayerX = static_cast<float>(S.PlayerX + std::min(0.8L * std::sin(theta), 0.63L));
      S.PlayerY = static_cast<float>(S.PlayerY - 1.6L * std::cos(phi));
    }
    FigureFrame(2, RoundToInt(S.PlayerX), RoundToInt(S.PlayerY));
  } else if (f >= 1690 && f <= 1699) {
    Blit(shBursts, 144, 320, 356, 32, 36, RoundToInt(S.PlayerX + 3.0f), RoundToInt(S.PlayerY + 8.0f));
    if (f == 1699) {
      S.PlayerFacing = fcRight;
      S.PlayerY = 120.0f;  // from here on the walk's countdown
    }
  } else if (f >= 1700 && f <= 3499) {
    WalkFigure(f);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void WriteReplayFile(std::uint8_t endMark) {
  std::optional<TDialogMusicTimer> musicTimer;
  if (Music.CurrentMusicFile != kNoKeeperTrack) musicTimer.emplace();

  // The file holds the log up to its current entry. While recording, the log
  // is cut there too (the recorder grows it again as play goes on); a replay
  // being watched keeps its whole log, so that it can still be played on.
  auto& L = ReplayLog;
  const std::int32_t pos = std::max(L.ReplayPos, 0);
  if (MainUnit.PlayMode == pmNormal) {
    L.ReplayKeys.resize(static_cast<std::size_t>(pos) + 1, 0);
    L.ReplayRuns.resize(static_cast<std::size_t>(pos) + 1, 0);
    L.ReplayCapacity = pos;
  }

  const std::string previousName = MainUnit.SaveDialog1FileName;
  plat::FileDialogRequest request;
  request.filters.push_back({kReplayFilterName, kReplayFilterPatterns});
  request.initialFolder = DialogStartFolder(FolderMemory.ReplayFolder);
  request.fileName = MainUnit.SaveDialog1FileName;
  request.defaultExtension = kReplayExtension;
  request.fileMustExist = true;  // binds open dialogs only
  request.overwritePrompt = true;
  const std::optional<std::string> chosen = plat::SaveFileDialog(request);
  if (!chosen) return;

  WaitMs(50);
  const std::string full = FullPath(*chosen);
  ReplayWriter.SavedReplayName = full;
  if (StoreReplayFile(full, CurrentReplay(pos, endMark == 1))) {
    const std::filesystem::path p(full);
    SaveReplayFolder(p.parent_path().string());
    MainUnit.SaveDialog1FileName = p.filename().string();
  } else {
    ShowFileError(kGameCaption, kReplayWriteFailedText);
    MainUnit.SaveDialog1FileName = previousName;
    ReplayWriter.SavedReplayName.clear();
  }
}

void AskRecordReplay() {
  auto& W = ReplayWriter;
  auto& M = MainUnit;
  W.ClearFrame = 0;
  M.MenuCursor = 0;
  Input.KeyLatch = 1;
  W.SavedReplayName.clear();
  WaitMs(15);
  PlaySound(SndKey);
  W.RecordSceneFrame = 0;
  W.RecordSceneVariant = static_cast<std::uint8_t>(RoundToInt(NextRandom() * 10.0f) % 2);

  RunDialogLoop(QuestionFrame);
  if (M.QuitRequested) {
    M.MenuCursor = 0;
    return;
  }
  const bool saved = !W.SavedReplayName.empty();

  Wipes.WipeCount = 0;
  BlackOverlayCorner();
  OverlayAndPresent();
  RunFadeOut(DrawQuestionTexts, !saved);
  if (saved && !M.QuitRequested) WaitMs(440);
  BlackOverlayCorner();
  OverlayAndPresent();

  if (saved) {
    RunDialogLoop(SavedNoticeFrame);
    Wipes.WipeCount = 0;
    OverlayAndPresent();
    RunFadeOut(DrawSavedTexts, true);
    if (!M.QuitRequested) WaitMs(200);
  } else {
    WaitMs(Stage.StageNo == FileStageNo ? 35 : 80);
  }

  BlackOverlayCorner();
  OverlayAndPresent();
  FlushKeyStates();
  WaitMs(20);
  M.MenuCursor = 0;
}

void DrawRecordDialogScene() {
  auto& W = ReplayWriter;
  FlushKeyStates();
  // 1 or 2 held calls up a gag at once.
  if (W.RecordSceneFrame < 990 && Input.KeyLatch == 0) {
    if (plat::KeyIsDown(plat::vk::Digit(1))) {
      W.RecordSceneFrame = 990;
      W.RecordSceneVariant = 0;
    } else if (plat::KeyIsDown(plat::vk::Digit(2))) {
      W.RecordSceneFrame = 990;
      W.RecordSceneVariant = 1;
    }
  }
  const int f = W.RecordSceneFrame;
  if (f >= 1000) {
    if (W.RecordSceneVariant == 0)
      DrawHelmetGag(f);
    else
      DrawBroomGag(f);
  }
  W.RecordSceneFrame += 1;
  if (W.RecordSceneVariant == 0) {
    if (W.RecordSceneFrame == 2436) {
      W.RecordSceneFrame = 1851;
      UnlockAchievement(acChibiVaHelmet);
    }
  } else {
    if (W.RecordSceneFrame == 1930) UnlockAchievement(acHeroineBroom);
    if (W.RecordSceneFrame == 3500) W.RecordSceneFrame = 1700;
  }
}

void InstallClearFilesScreens() {
  Screens.AskRecordReplay = AskRecordReplay;
  Screens.WriteReplayFile = WriteReplayFile;
  Screens.SavedReplayName = []() -> std::string& { return ReplayWriter.SavedReplayName; };
}
