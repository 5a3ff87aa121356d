// The player's progress through the 55 built-in stages, savedata/brimax.sav
// (63 bytes): which stages are cleared, how far the stage menu is open and
// whether the extra area is unlocked, guarded by a check value.
//
// Areas: twelve of four stages (0-47), the last area (48-49) and the extra
// area (50-54), which opens only at the ending.
#pragma once

#include <array>
#include <cstdint>

#include "model/stage_types.h"

inline constexpr std::size_t kProgressFileSize = 63;
inline constexpr std::uint8_t kLastBuiltinStage = 54;
// The last stage of the main game and of the extra area: clearing them runs
// the ending.
inline constexpr int kLastMainStage = 49;
inline constexpr int kLastExtraStage = kLastBuiltinStage;

struct TProgressState {
  std::uint8_t LastOpenStage = 0;                              // highest stage the menu offers: 3, 7, ... 47, 49, or 54
  std::array<std::uint8_t, BuiltinStageSlots> StageCleared{};  // slot 55 is never set
  std::uint8_t ClearCount = 0;
  std::uint8_t ExtraOpen = 0;
  std::int32_t SaveCheck = 0;
};
extern TProgressState Progress;

std::array<std::uint8_t, kProgressFileSize> ProgressToBytes(const TProgressState& p);
// Missing bytes of a short file read as 0.
TProgressState ProgressFromBytes(const std::uint8_t* data, std::size_t size);

// The check value over every field but SaveCheck itself.
std::int32_t ComputeSaveCheck(const TProgressState& p);

// Every field in its range (LastOpenStage at most 54, flags 0 or 1, at most
// 55 clears) and SaveCheck matching.
bool ProgressValid(const TProgressState& p);

// LastOpenStage 3, nothing cleared, and the matching SaveCheck.
void SetDefaultProgress(TProgressState& p);

// Recomputes SaveCheck and writes Progress; on failure shows
// "セーブファイルの書込に失敗しました。" (progress in memory stays).
bool WriteProgressFile();

enum class TProgressLoad { Missing, ReadFailed, Valid, Regenerated };
// Start-up reading of savedata/brimax.sav into Progress.
TProgressLoad ReadProgressAtStartup();

// Records the clear of built-in stage `stageNo` - 1 (the clear sequences have
// already advanced StageNo), opens areas, writes the file and checks the area
// achievements. A stage cleared before only re-checks the achievements.
// `playMode` is passed on to UnlockAchievement.
void SaveStageCleared(std::uint8_t stageNo, std::uint8_t playMode);

// The ending's unlock of the extra area: when at least 40 of stages 0-49
// are cleared.
void OpenExtraArea(std::uint8_t playMode);

// Unlocks the area achievements that the cleared flags justify.
void CheckAreaAchievements(std::uint8_t playMode);
