// The game's program-wide state: which screen runs, how the stage is being
// played, the quit and suspend flags, the frame clock and the random
// generator. Every screen reads and writes these directly.
#pragma once

#include <cstdint>
#include <string>

enum TGameState : std::uint8_t {
  gsTitle = 1,
  gsFileStage = 2,
  gsPlay = 3,
  gsPause = 4,
  gsStageMenu = 5,
  gsStagePicker = 6,
  gsStartStage = 7,
  gsOpening = 8,
  gsEnding = 9,
  gsStageIntro = 10,
};

enum TPlayMode : std::uint8_t { pmNormal = 0, pmReplay = 1, pmDemo = 2 };

// TitleCursor values: the title menu's items.
enum TTitleItem : std::int32_t {
  tiPlay = 0,
  tiFileStage = 1,
  tiExit = 2,
  tiEnding = 3,  // the hidden item
};

inline constexpr int FramePeriod = 25;  // milliseconds: 40 frames per second

struct TMainUnitState {
  std::uint8_t GameState = gsOpening;
  std::uint8_t PlayMode = pmNormal;
  std::uint8_t SavedStageNo = 0;

  std::int32_t QuitRequested = 0;
  // The window is inactive or the program is quitting: the frame loops skip
  // input, logic and drawing but keep serving messages and music.
  std::int32_t Suspended = 0;
  // 1 before the settings are read and in normal runs; 2 after a failed start.
  std::uint8_t SoundMode = 1;

  std::uint32_t FrameStart = 0;
  std::uint32_t FrameEnd = 0;
  std::int32_t FrameElapsed = 0;

  std::int32_t RandomSeed = 0;
  std::int32_t RandomState = 0;

  // Menu state that the play-state reset clears.
  std::int32_t PauseMenuOpen = 0;
  std::int32_t MenuCursor = 0;
  std::int32_t TitleCursor = tiPlay;
  std::int32_t StageMenuCursor = 0;
  std::int32_t PickerDigit = 1;
  std::int32_t MenuFrame = 0;
  std::int32_t FrameCounter = 0;

  // Start-up.
  std::uint8_t StartupFileLoaded = 0;

  // The stage or replay file in memory (set by the file loader).
  std::string LoadedFileName;   // full path; empty when none
  std::uint8_t FileLoaded = 0;  // a stage or replay file is in memory
  std::uint8_t LoadResult = 0;  // callers set 0; 1 loaded, 2 refused as broken
  std::string HintText;         // UTF-8: the hint line of the current stage
  std::uint8_t HintShown = 0;   // 1 once H showed the hint band; the preview clears it
  // The names the open and save dialogs propose (file names, no folder).
  std::string OpenDialog1FileName;
  std::string SaveDialog1FileName;
  std::int32_t NextDemoNo = 0;
  float TitleFade = 255.0f;
  std::uint8_t AltChannel = 4;
  std::uint8_t LastAltChannel = 4;
};

extern TMainUnitState MainUnit;
