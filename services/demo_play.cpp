/*
 * Starts a demonstration play from the next numbered demo file and later puts back what it
 * replaced. StartDemoPlay reads the file and saves the current stage texts, map, attributes and
 * replay log into DemoBackup. It then installs the recorded ones, sets the demo mode and stage
 * state and starts the stage. RestoreDemoBackup copies the backup back once, marking it used
 * through DemoBackupState.
 */
#include "services/demo_play.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "files/paths.h"
#include "files/save_io.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/wipes.h"

TDemoPlayState DemoPlay;
TDemoOverlayState DemoOverlay;

namespace {

constexpr const char* kDemoMissing = "デモプレイファイルが存在しません。";
constexpr const char* kDemoBroken = "デモプレイデータが壊れています。";
constexpr const char* kDemoReadFailed = "デモプレイファイルの読込に失敗しました。";

bool AnythingAt(const std::string& path) {
  std::error_code ec;
  // A failing status call sets the error code and counts as nothing being there.
  return std::filesystem::exists(std::filesystem::status(path, ec)) && !ec;
}

// Reports a demo that cannot be played; the music keeps going afterwards.
std::uint8_t RefuseDemo(const char* text) {
  plat::MessageBox(kGameCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::Error);
  KeepMusicLooping();
  // 1 is StartDemoPlay's refusal result.
  return 1;
}

void FillBackup(TDemoBackup& b) {
  const auto& L = ReplayLog;
  b.StageMap = Stage.StageMap;
  b.Attr = Stage.Attr;
  b.ClearCert = Stage.ClearCert;
  b.StagePhrase = Stage.StagePhrase;
  b.HintText = MainUnit.HintText;
  b.ReplayCapacity = L.ReplayCapacity;
  // Entries 0..ReplayCapacity, as far as the log holds them.
  const std::size_t want = L.ReplayCapacity < 0 ? 0 : static_cast<std::size_t>(L.ReplayCapacity) + 1;
  // A capacity of 99 asks for 100 entries; with a log holding 80, only those 80 are kept, and a
  // negative capacity keeps none.
  const std::size_t n = std::min({want, L.ReplayKeys.size(), L.ReplayRuns.size()});
  b.ReplayKeys.assign(L.ReplayKeys.begin(), L.ReplayKeys.begin() + static_cast<std::ptrdiff_t>(n));
  b.ReplayRuns.assign(L.ReplayRuns.begin(), L.ReplayRuns.begin() + static_cast<std::ptrdiff_t>(n));
  b.RandomSeed = MainUnit.RandomSeed;
  b.ReplayStartLatch = L.ReplayStartLatch;
  b.StageMaker = Stage.StageMaker;
  b.StageMakerBytes = Stage.StageMakerBytes;
  b.ReplayPlayer = Stage.ReplayPlayer;
  b.ReplayPlayerBytes = Stage.ReplayPlayerBytes;
}

void InstallDemo(TReplayFileData&& d) {
  Stage.StageMap = d.Map;
  Stage.Attr = d.Attr;  // StageCharacter: the character recorded
  Stage.ClearCert = d.ReplayCert;
  Stage.StagePhrase = d.Caption;
  MainUnit.HintText = kDemoHint;
  ReplayLog.ReplayCapacity = d.LastEntry;
  ReplayLog.ReplayKeys = std::move(d.Keys);
  ReplayLog.ReplayRuns = std::move(d.Runs);
  MainUnit.RandomSeed = d.RandomSeed;
  ReplayLog.ReplayStartLatch = d.StartLatch;
  Stage.StageMakerBytes = d.Maker;
  // Only the raw name bytes come from the file; the text names are emptied.
  Stage.StageMaker.clear();
  Stage.ReplayPlayerBytes = d.Player;
  Stage.ReplayPlayer.clear();
}

}  // namespace

// Numbers count from 0 here: 0 gives dmply1.dat.
std::string DemoFileName(int n) { return "dmply" + std::to_string(n + 1) + ".dat"; }

std::uint8_t StartDemoPlay() {
  auto& M = MainUnit;
  auto& P = DemoPlay;
  // These are saved before ResetPlayState, and are saved even when the demo is refused.
  P.DemoBackup.TitleCursor = M.TitleCursor;
  P.DemoBackup.FrameCounter = M.FrameCounter;
  ResetPlayState();

  const std::string path = Paths.DataFolder + DemoFileName(M.NextDemoNo);
  // The number moves on even if this file is refused, so the next call tries the next file; the
  // last number wraps to 0.
  M.NextDemoNo = (M.NextDemoNo + 1) % kDemoFileCount;

  if (!AnythingAt(path)) return RefuseDemo(kDemoMissing);
  TReplayFileData d;
  switch (ReadReplayFile(path, d)) {
    case TFileRead::Ok: break;
    case TFileRead::ReadFailed: return RefuseDemo(kDemoReadFailed);
    case TFileRead::TooManyEntries:
    case TFileRead::Broken: return RefuseDemo(kDemoBroken);
  }

  // The backup and stage data change only after the file read has succeeded.
  FillBackup(P.DemoBackup);
  // Any PlayMode below kNoDemoBackup marks the backup as held.
  P.DemoBackupState = M.PlayMode;
  InstallDemo(std::move(d));

  CopyMapToWork();
  WipeOut(3);

  auto& S = Stage;
  S.CharacterNo = S.Attr.StageCharacter;
  ClearMovableCounts();
  S.KeyCount = 0;

  M.PlayMode = pmDemo;
  ReplayLog.DemoKeyLatch = 1;
  M.SavedStageNo = S.StageNo;
  S.StageNo = FileStageNo;

  auto& O = DemoOverlay;
  O.LogoPhase = 0;
  O.LetterWave = 80;
  O.LogoSeed = static_cast<std::int32_t>(plat::TimeMs() % 256);
  // Seed 10 gives (370 + 9) % 256 = 123, and 123 / 255 * 72 rounds to 35, which integer division
  // by 5 makes 7; LogoChara stays within 0 to 14.
  O.LogoRandom = (37 * O.LogoSeed + 9) % 256;
  O.LogoChara = static_cast<std::uint8_t>(RoundToInt(static_cast<float>(O.LogoRandom) / 255.0f * 72.0f) / 5);

  CallScreen(Screens.PlayStageMusic);
  M.FrameCounter = 0;
  // gsStartStage is set last, after the stage music has been started.
  M.GameState = gsStartStage;
  return 0;
}

bool RestoreDemoBackup() {
  auto& P = DemoPlay;
  // A second call after a restore does nothing and returns false.
  if (P.DemoBackupState >= kNoDemoBackup) return false;
  const TDemoBackup& b = P.DemoBackup;
  Stage.StageMap = b.StageMap;
  Stage.Attr = b.Attr;
  Stage.ClearCert = b.ClearCert;
  Stage.StagePhrase = b.StagePhrase;
  MainUnit.HintText = b.HintText;
  Stage.StageMaker = b.StageMaker;
  Stage.StageMakerBytes = b.StageMakerBytes;
  Stage.ReplayPlayer = b.ReplayPlayer;
  Stage.ReplayPlayerBytes = b.ReplayPlayerBytes;
  ReplayLog.ReplayCapacity = b.ReplayCapacity;
  // The log gets its ReplayCapacity + 1 entries back (entries the kept log
  // did not hold stay zero).
  const std::size_t entries = b.ReplayCapacity < 0 ? 0 : static_cast<std::size_t>(b.ReplayCapacity) + 1;
  ReplayLog.ReplayKeys = b.ReplayKeys;
  ReplayLog.ReplayRuns = b.ReplayRuns;
  // A capacity of 99 with 80 kept entries gives 100 entries, the last 20 of them zero.
  ReplayLog.ReplayKeys.resize(entries, 0);
  ReplayLog.ReplayRuns.resize(entries, 0);
  MainUnit.RandomSeed = b.RandomSeed;
  ReplayLog.ReplayStartLatch = b.ReplayStartLatch;
  P.DemoBackupState = kNoDemoBackup;
  return true;
}

void RestoreDemoTitleCursor() { MainUnit.TitleCursor = DemoPlay.DemoBackup.TitleCursor; }
