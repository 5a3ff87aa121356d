// The attract demo: when the title menu sits idle it plays one of six
// recorded plays from the data folder ("dmply1.dat" .. "dmply6.dat", taken in
// turn). StartDemoPlay reads and checks the next one, keeps everything the
// demo overwrites in DemoBackup, installs the demo as a replay-like play in
// pmDemo, closes the screen and hands over to the start-stage step. The title
// menu puts the kept stage back when the demo is over.
//
// A screen among the services: the stage drawing below the screens reads
// its state (the demo overlay and the end of a demo), and so does the pause
// menu beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/stage_model.h"
#include "model/stage_types.h"

// What a demonstration play overwrites, kept while it runs.
struct TDemoBackup {
  std::int32_t TitleCursor = 0;
  std::int32_t FrameCounter = 0;
  TFileMap StageMap{};
  TStageAttr Attr;
  std::int32_t ClearCert = 0;
  TPhraseField StagePhrase{};
  std::string HintText;
  // The replay log: N (the index of the last entry) and its N+1 entries.
  std::int32_t ReplayCapacity = 0;
  std::vector<std::uint8_t> ReplayKeys;
  std::vector<std::int32_t> ReplayRuns;
  std::int32_t RandomSeed = 0;
  std::uint8_t ReplayStartLatch = 0;
  std::string StageMaker;
  TNameField StageMakerBytes{};
  std::string ReplayPlayer;
  TNameField ReplayPlayerBytes{};
};

// DemoBackupState when no kept stage waits to be put back.
inline constexpr std::uint8_t kNoDemoBackup = 2;

struct TDemoPlayState {
  TDemoBackup DemoBackup;
  // The PlayMode in force when DemoBackup was filled (0 or 1), or
  // kNoDemoBackup when there is nothing to put back.
  std::uint8_t DemoBackupState = kNoDemoBackup;
};
extern TDemoPlayState DemoPlay;

// The turning logo and letter wave drawn over a demonstration play.
struct TDemoOverlayState {
  std::int32_t LogoPhase = 0;   // 0 .. 12099
  std::int32_t LetterWave = 0;  // 0 .. 7739
  std::uint8_t LogoChara = 0;   // 0 .. 14: the character on the logo's back
  std::int32_t LogoSeed = 0;    // 0 .. 255, from the clock
  std::int32_t LogoRandom = 0;  // the logo's own generator: (37 x + 9) mod 256
};
extern TDemoOverlayState DemoOverlay;

inline constexpr int kDemoFileCount = 6;
inline constexpr const char* kDemoHint = "DEMO MODE";

// The data-folder file name of demo n (0..5): "dmply1.dat" .. "dmply6.dat".
std::string DemoFileName(int n);

// Starts the next demo: 0 when it has been set up (GameState is then
// gsStartStage), 1 when it was not started (its message has been shown;
// the stage is unchanged).
std::uint8_t StartDemoPlay();

// The title menu's entry: when a demo's backup waits, puts the kept stage,
// log and texts back and marks the backup as used; true when it did.
bool RestoreDemoBackup();
// The title cursor as it was when the demo started.
void RestoreDemoTitleCursor();
