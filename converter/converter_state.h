// The replay converter's program-wide state: the replay being converted, the
// two dialogs' file names, the folder memory and the window watch. One
// instance, `Converter`; a test resets it with `Converter = {};`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/folder_memory.h"
#include "files/path_names.h"
#include "model/stage_model.h"
#include "model/stage_types.h"

// Captions of the converter's message boxes: the window's name, and the
// program's title for the boxes of its start.
inline constexpr const char* kConverterCaption = "RpyToTvm";
inline constexpr const char* kConverterStartupCaption = "Tova☆riBrimax<Rpy⇒Tvm>";

// Name of the lock that keeps the converter to one running copy.
inline constexpr const char* kConverterLockName = "brimax_rpytotvm_mutex";

// The converter's folder memory, savedata/rpy_to_tvm.str: SaveFolder, then
// OpenFolder, 1024 bytes each.
inline constexpr const char* kConverterFolderMemoryName = "rpy_to_tvm.str";

struct TConverterState {
  // The replay log: LastEntry + 1 entries, only checked.
  std::int32_t LastEntry = 0;
  std::vector<std::uint8_t> ReplayKeys;
  std::vector<std::int32_t> ReplayRuns;
  // Read and not used.
  std::int32_t RandomSeed = 0;
  TNameField ReplayPlayer{};

  // The stage block, all as raw bytes: the map in file order, the attribute
  // bytes (CloudVariant included), the phrase and the maker fields.
  TFileMap StageMap{};
  TStageAttr StageAttr;
  TPhraseField StagePhrase{};
  TNameField StageMaker{};
  // The certificate the game stored with the replay.
  std::int32_t ReplayCert = 0;
  std::uint8_t ReplayStartLatch = 0;
  // The clearable mark to write.
  std::uint8_t mark = 0;
  // The replay's path, then the stage file's once the save dialog is confirmed.
  std::string FilePath;

  // The file names the two dialogs propose (OpenDialog1, SaveDialog1).
  std::string OpenDialogFileName;
  std::string SaveDialogFileName;

  // The folder memory: where the last stage file was written and the last
  // replay read; the start folders of the save and open dialogs.
  TFolderField SaveFolder;
  TFolderField OpenFolder;

  // The window watch of the 200 ms timer.
  int WasInactive = 0;
  const void* ConverterWindow = nullptr;
  const void* ActiveWindow = nullptr;

  // Serves the window's pending events while the converter waits; set while
  // the window is up.
  std::function<void()> PumpMessages;
};

extern TConverterState Converter;

// Waits ms milliseconds while the window keeps answering: sleeps ms - 2
// milliseconds (when ms is more than 2), then serves window events until ms
// milliseconds have passed since the call. The stage editor's wait, which the
// converter shares; named apart from the game's own WaitMs.
void ConverterWaitMs(int ms);
