#include "services/file_loading.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "files/folder_memory.h"
#include "files/save_io.h"
#include "files/stage_files.h"
#include "platform/dialogs.h"
#include "platform/modal_timer.h"
#include "services/frame.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"

TFileLoadingState FileLoading;

namespace {

constexpr const char* kReplayHint = "REPLAY MODE";

// The open dialog of the file-stage screen.
constexpr const char* kOpenFilterName = "Tovariマップ(*.tvm);Vendrikマップ(*.vdm);Tovariリプレイ(*.rpy)";
constexpr const char* kOpenFilterPatterns = "*.tvm;*.vdm;*.rpy";
constexpr const char* kOpenDefaultExtension = "*.tvm;*.vdm;*.rpy";

bool IsStageKind(TStageFileKind kind) { return kind == TStageFileKind::Tvm || kind == TStageFileKind::Vdm; }

std::string FolderOf(const std::string& fullPath) { return std::filesystem::path(fullPath).parent_path().string(); }

std::string NameOf(const std::string& fullPath) { return std::filesystem::path(fullPath).filename().string(); }

// The name with everything from its last dot replaced by `ext` (or `ext`
// appended when it has no dot).
std::string WithExtension(const std::string& name, const std::string& ext) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

template <std::size_t N>
std::string TextOf(const std::array<std::uint8_t, N>& field) {
  return FieldToText(std::span<const std::uint8_t>(field.data(), field.size()));
}

// A stage file's content as the game holds it.
TLoadedStageBackup FromStageFile(const TStageFileData& d) {
  TLoadedStageBackup s;
  s.StageMap = d.Map;
  s.Attr = d.Attr;
  s.ClearCert = d.ClearCert;
  s.ClearableMark = d.ClearableMark;
  s.StagePhrase = d.StagePhrase;
  s.HintText = TextOf(d.StagePhrase);
  s.StageMakerBytes = d.Maker;
  s.StageMaker = TextOf(d.Maker);
  s.PlayMode = pmNormal;
  return s;
}

TLoadedStageBackup FromReplayFile(TReplayFileData&& d) {
  TLoadedStageBackup s;
  s.StageMap = d.Map;
  s.Attr = d.Attr;  // StageCharacter: the character played
  s.ClearCert = d.ReplayCert;
  s.ClearableMark = 0;
  s.StagePhrase = d.Caption;
  s.HintText = kReplayHint;
  s.StageMakerBytes = d.Maker;
  s.StageMaker = TextOf(d.Maker);
  s.ReplayPlayerBytes = d.Player;
  s.ReplayPlayer = TextOf(d.Player);
  s.PlayMode = pmReplay;
  s.ReplayCapacity = d.LastEntry;
  s.ReplayKeys = std::move(d.Keys);
  s.ReplayRuns = std::move(d.Runs);
  s.RandomSeed = d.RandomSeed;
  s.ReplayStartLatch = d.StartLatch;
  return s;
}

// Reads and checks the file by the kind its extension names. Nothing of the
// game's state is touched. `refused` is set when the content failed the
// validity rules (not for a replay refused for its entry count alone).
TLoadFileResult ReadLoadable(const std::string& path, TLoadedStageBackup& out, bool& refused) {
  refused = false;
  try {
    switch (FileKindOf(path)) {
      case TStageFileKind::Tvm:
      case TStageFileKind::Vdm: {
        TStageFileData d;
        const TFileRead r = FileKindOf(path) == TStageFileKind::Tvm ? ReadStageFile(path, d) : ReadVdmFile(path, d);
        if (r == TFileRead::ReadFailed) return lrStageReadFailed;
        if (r != TFileRead::Ok) {
          refused = true;
          return lrStageBroken;
        }
        out = FromStageFile(d);
        return lrLoaded;
      }
      case TStageFileKind::Rpy: {
        TReplayFileData d;
        const TFileRead r = ReadReplayFile(path, d);
        if (r == TFileRead::ReadFailed) return lrReplayReadFailed;
        if (r == TFileRead::TooManyEntries) return lrReplayBroken;
        if (r != TFileRead::Ok) {
          refused = true;
          return lrReplayBroken;
        }
        out = FromReplayFile(std::move(d));
        return lrLoaded;
      }
      case TStageFileKind::Other: break;
    }
  } catch (const std::exception&) {
    // Out of memory and the like: an unexpected failure.
  }
  return lrReadFailed;
}

// Reads the file; LoadResult becomes 2 when its content was refused.
TLoadFileResult ReadForLoad(const std::string& path, TLoadedStageBackup& out) {
  bool refused = false;
  const TLoadFileResult r = ReadLoadable(path, out, refused);
  if (refused) MainUnit.LoadResult = 2;
  return r;
}

// Installs the read file as the game's current stage or replay.
void ApplyLoaded(const TLoadedStageBackup& s, std::int32_t replayLength, bool withLength) {
  Stage.StageMap = s.StageMap;
  Stage.Attr = s.Attr;
  Stage.ClearCert = s.ClearCert;
  Stage.ClearableMark = s.ClearableMark;
  Stage.StagePhrase = s.StagePhrase;
  MainUnit.HintText = s.HintText;
  Stage.StageMaker = s.StageMaker;
  Stage.StageMakerBytes = s.StageMakerBytes;
  Stage.ReplayPlayer = s.ReplayPlayer;
  Stage.ReplayPlayerBytes = s.ReplayPlayerBytes;
  MainUnit.PlayMode = s.PlayMode;
  if (s.PlayMode == pmReplay) {
    ReplayLog.ReplayCapacity = s.ReplayCapacity;
    ReplayLog.ReplayKeys = s.ReplayKeys;
    ReplayLog.ReplayRuns = s.ReplayRuns;
    MainUnit.RandomSeed = s.RandomSeed;
    ReplayLog.ReplayStartLatch = s.ReplayStartLatch;
    if (withLength) ReplayLog.ReplayLength = replayLength;
  }
}

// The frames a log plays: every run but the end mark.
std::int32_t LogLength(const std::vector<std::int32_t>& runs) {
  std::int64_t total = 0;
  for (std::int32_t run : runs) {
    if (run != ReplayEndMark) total += run;
  }
  return static_cast<std::int32_t>(total);
}

// Remembers the loaded file for the open dialog and the next start. A path
// the folder memory cannot hold (too long, or with characters its code page
// lacks) must not leave the previous file to be reloaded in its place.
void RememberLoadedFile(const std::string& fullPath) {
  SaveOpenFolder(FolderOf(fullPath), fullPath);
  if (FolderMemory.ReloadPath.Text != fullPath) ClearReloadPath();
}

// Everything a successful load sets, from either entry point.
void Install(const std::string& fullPath, const TLoadedStageBackup& loaded) {
  ApplyLoaded(loaded, LogLength(loaded.ReplayRuns), true);
  Stage.StageNo = FileStageNo;
  MainUnit.FileLoaded = 1;
  MainUnit.LoadResult = 1;
  MainUnit.LoadedFileName = fullPath;
  MainUnit.OpenDialog1FileName = NameOf(fullPath);
  MainUnit.SaveDialog1FileName = WithExtension(MainUnit.OpenDialog1FileName, ".rpy");
  BackupLoadedStage();
}

}  // namespace

const char* LoadFileResultMessage(TLoadFileResult result) {
  switch (result) {
    case lrLoaded: return "";
    case lrStageReadFailed: return "ステージファイルの読込に失敗しました。";
    case lrStageBroken: return "ステージデータが壊れています。";
    case lrReplayReadFailed: return "リプレイファイルの読込に失敗しました。";
    case lrReplayBroken: return "リプレイデータが壊れています。";
    case lrReadFailed: return "ファイルの読込に失敗しました。";
    case lrStageMissing: return "起動時読み込み対象のステージファイルが存在しません。";
    case lrReplayMissing: return "起動時読み込み対象のリプレイファイルが存在しません。";
  }
  return "ファイルの読込に失敗しました。";
}

TLoadFileResult LoadFileByPath(const std::string& path) {
  ResetPlayState();
  const TStageFileKind kind = FileKindOf(path);
  if (!FileExistsAt(path)) {
    if (IsStageKind(kind)) return lrStageMissing;
    if (kind == TStageFileKind::Rpy) return lrReplayMissing;
    return lrReadFailed;
  }
  TLoadedStageBackup loaded;
  const TLoadFileResult r = ReadForLoad(path, loaded);
  if (r != lrLoaded) return r;

  const std::string full = FullPath(path);
  RememberLoadedFile(full);
  Install(full, loaded);
  MainUnit.StartupFileLoaded = 1;
  return lrLoaded;
}

void OpenStageOrReplay() {
  ResetPlayState();
  TDialogMusicTimer timer;

  plat::FileDialogRequest request;
  request.filters.push_back({kOpenFilterName, kOpenFilterPatterns});
  request.initialFolder = DialogStartFolder(FolderMemory.OpenFolder);
  request.fileName = MainUnit.OpenDialog1FileName;
  request.defaultExtension = kOpenDefaultExtension;
  request.fileMustExist = true;
  const std::optional<std::string> chosen = plat::OpenFileDialog(request);
  if (!chosen) return;

  WaitMs(50);
  // Removed while the dialog was closing: as if cancelled.
  if (!FileExistsAt(*chosen)) return;

  TLoadedStageBackup loaded;
  const TLoadFileResult r = ReadForLoad(*chosen, loaded);
  if (r != lrLoaded) {
    plat::MessageBox(kGameCaption, LoadFileResultMessage(r), plat::MsgButtons::Ok, plat::MsgIcon::Error);
    return;
  }

  const std::string full = FullPath(*chosen);
  timer.Stop();
  RememberLoadedFile(full);
  Install(full, loaded);
}

void BackupLoadedStage() {
  TLoadedStageBackup& b = FileLoading.LoadedStageBackup;
  b = {};
  b.StageMap = Stage.StageMap;
  b.Attr = Stage.Attr;
  b.ClearCert = Stage.ClearCert;
  b.ClearableMark = Stage.ClearableMark;
  b.StagePhrase = Stage.StagePhrase;
  b.HintText = MainUnit.HintText;
  b.StageMaker = Stage.StageMaker;
  b.StageMakerBytes = Stage.StageMakerBytes;
  b.ReplayPlayer = Stage.ReplayPlayer;
  b.ReplayPlayerBytes = Stage.ReplayPlayerBytes;
  b.PlayMode = MainUnit.PlayMode;
  if (b.PlayMode == pmReplay) {
    b.ReplayCapacity = ReplayLog.ReplayCapacity;
    // N+1 entries, as far as the log holds them.
    const std::size_t want = b.ReplayCapacity < 0 ? 0 : static_cast<std::size_t>(b.ReplayCapacity) + 1;
    const std::size_t n = std::min({want, ReplayLog.ReplayKeys.size(), ReplayLog.ReplayRuns.size()});
    b.ReplayKeys.assign(ReplayLog.ReplayKeys.begin(), ReplayLog.ReplayKeys.begin() + n);
    b.ReplayRuns.assign(ReplayLog.ReplayRuns.begin(), ReplayLog.ReplayRuns.begin() + n);
    b.RandomSeed = MainUnit.RandomSeed;
    b.ReplayStartLatch = ReplayLog.ReplayStartLatch;
  }
}

void RestoreLoadedStage() {
  ApplyLoaded(FileLoading.LoadedStageBackup, 0, false);
  Stage.StageNo = FileStageNo;
}

TDialogMusicTimer::TDialogMusicTimer() {
  if (plat::ModalTimerSet()) return;
  plat::SetModalTimer([] { KeepMusicLooping(); }, 100);
  owned_ = true;
}

TDialogMusicTimer::~TDialogMusicTimer() { Stop(); }

void TDialogMusicTimer::Stop() {
  if (owned_) plat::ClearModalTimer();
  owned_ = false;
}
