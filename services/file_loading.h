// Loading a stage file (.tvm, or the other edition's .vdm) or a replay
// (.rpy) into the game: by path (the command line, the start-up reload, a
// file dropped on the window) or through the open dialog of the file-stage
// screen. A loaded file becomes the file stage (StageNo 255) or a replay to
// be played back, and a copy of it is kept so that the file stage can be
// brought back after the built-in stages or a demonstration play have
// overwritten the stage variables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/stage_model.h"
#include "model/stage_types.h"

// The result of LoadFileByPath; the callers show a message by it.
enum TLoadFileResult : std::uint8_t {
  lrLoaded = 0,
  lrStageReadFailed = 1,   // a .tvm or .vdm could not be opened or read
  lrStageBroken = 2,       // its content is not a valid stage
  lrReplayReadFailed = 3,  // a .rpy could not be opened or read
  lrReplayBroken = 4,      // N above 30000, or its content is not valid
  lrReadFailed = 5,        // another extension, or an unexpected failure
  lrStageMissing = 6,      // no file at the path, .tvm or .vdm
  lrReplayMissing = 7,     // no file at the path, .rpy
};

// The message box text for a result: empty for lrLoaded; for the missing
// results the start-up's "no file to load" texts.
const char* LoadFileResultMessage(TLoadFileResult result);

// Everything a successful load installs (and RestoreLoadedStage puts back).
struct TLoadedStageBackup {
  TFileMap StageMap{};
  TStageAttr Attr;
  std::int32_t ClearCert = 0;
  std::uint8_t ClearableMark = 0;
  TPhraseField StagePhrase{};
  std::string HintText;
  std::string StageMaker;
  TNameField StageMakerBytes{};
  std::string ReplayPlayer;
  TNameField ReplayPlayerBytes{};
  std::uint8_t PlayMode = 0;
  // A replay only: N (the index of the last log entry), the N+1 entries,
  // the seed and the start latch.
  std::int32_t ReplayCapacity = 0;
  std::vector<std::uint8_t> ReplayKeys;
  std::vector<std::int32_t> ReplayRuns;
  std::int32_t RandomSeed = 0;
  std::uint8_t ReplayStartLatch = 0;
};

struct TFileLoadingState {
  TLoadedStageBackup LoadedStageBackup;
};
extern TFileLoadingState FileLoading;

// Loads the file at `path` (folders separated by '/'; a relative path is
// taken from the folder the program was started in). Resets the play state
// first. On success the file is the current file stage or replay, the
// folder memory remembers it and StartupFileLoaded is set. Reports nothing
// itself (the callers show the result's message).
TLoadFileResult LoadFileByPath(const std::string& path);

// The file-stage screen's load item: the open dialog, then the load. The
// caller sets LoadResult to 0 first and reads it afterwards (0 cancelled or
// unreadable, 1 loaded, 2 refused as broken). Failures are reported here.
void OpenStageOrReplay();

// Copies the loaded items into FileLoading.LoadedStageBackup.
void BackupLoadedStage();
// Puts them back and makes the file stage current (StageNo 255).
void RestoreLoadedStage();

// While an object of this type lives, an open message box or file dialog
// keeps the music going (the game's dialog timer, 100 ms).
class TDialogMusicTimer {
 public:
  TDialogMusicTimer();
  ~TDialogMusicTimer();
  TDialogMusicTimer(const TDialogMusicTimer&) = delete;
  TDialogMusicTimer& operator=(const TDialogMusicTimer&) = delete;
  // Stops the timer before the object goes.
  void Stop();

 private:
  bool owned_ = false;  // false when another timer was already running
};
