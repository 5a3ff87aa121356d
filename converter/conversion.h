// Turning a replay (.rpy) back into a stage file (.tvm).
//
// A replay embeds the stage it was played on. The converter reads the whole
// replay, checks it, and writes the embedded stage as a stage file: never
// marked cleared, and carrying the clearable mark exactly when the replay's
// certificate proves that the recorded play reached the goal of this map.
// The pure steps (reading, checking, preparing, the bytes written) work
// without the window and its dialogs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "converter/converter_state.h"

// Message texts of a conversion (every box is an error box captioned
// "RpyToTvm").
inline constexpr const char* kMsgFileReadFailed = "ファイルの読込に失敗しました。";
inline constexpr const char* kMsgReplayReadFailed = "リプレイファイルの読込に失敗しました。";
inline constexpr const char* kMsgReplayBroken = "リプレイデータが壊れています。";
inline constexpr const char* kMsgStageWriteFailed = "ステージファイルの書込に失敗しました。";

// Filters and default extensions of the two dialogs.
inline constexpr const char* kReplayFilterName = "Tovariリプレイ(*.rpy)";
inline constexpr const char* kReplayFilterPattern = "*.rpy";
inline constexpr const char* kReplayDefaultExt = "*.rpy";
inline constexpr const char* kStageFilterName = "Tovariマップ(*.tvm)";
inline constexpr const char* kStageFilterPattern = "*.tvm";
inline constexpr const char* kStageDefaultExt = "tvm";

enum class TReplayRead : std::uint8_t {
  Ok,
  ReadFailed,      // LastEntry below -1: the log cannot be sized
  TooManyEntries,  // LastEntry above 30000
};

// Reads a replay's bytes into the converter's variables: LastEntry, the log
// (LastEntry + 1 entries; -1 gives an empty log), RandomSeed, the stage
// block, CloudVariant, ReplayStartLatch, the maker and the player fields.
// Fields past the end of a short file read as zero. On a failure the
// variables are left as they were.
TReplayRead ReadReplayBytes(std::span<const std::uint8_t> bytes);

// The checks of a replay held in `Converter`: the map and attribute rules of
// a stage file with the character allowed up to 4, ReplayStartLatch at most
// 1, and every frame count (signed) at most 30001 or exactly 32000.
bool ReplayPassesChecks();

// Character 4 becomes 0; `mark` := the map's clearable mark when the replay's
// certificate is that of the map, else 0; the certificate becomes 0.
void PrepareConvertedStage();

// The stage file written for the prepared stage: 418 bytes with a valid
// mark, else 417.
std::vector<std::uint8_t> ConvertedStageBytes();

// The button: chooses a replay in the open dialog and converts it.
void ConvertReplayByDialog();
// A dropped file or the command line: converts the replay at `path`.
void ConvertReplayFile(const std::string& path);
// Asks where to write the stage file and writes it.
void SaveConvertedStage();
