/*
 * Keeps the player's progress in the global Progress and stores it in the save folder as a fixed
 * byte layout. Byte 0 holds the last open stage and the cleared flags start at byte 1. Bytes 57
 * and 58 hold the clear count and the extra-area flag, and bytes 59..62 hold the little-endian
 * check value. The check value is a weighted sum plus a CheckTable entry. Start-up reads,
 * validates and falls back to defaults, while stage clears update flags, open areas, rewrite the
 * file and check area achievements.
 */
#include "files/progress.h"

#include <string>
#include <vector>

#include "files/atomic_write.h"
#include "files/check_table.h"
#include "files/paths.h"
#include "files/results.h"
#include "files/save_io.h"

TProgressState Progress;

namespace {

std::string ProgressPath() { return Paths.SaveFolder + "brimax.sav"; }

constexpr const char* kWriteFailed = "セーブファイルの書込に失敗しました。";

}  // namespace

std::array<std::uint8_t, kProgressFileSize> ProgressToBytes(const TProgressState& p) {
  std::array<std::uint8_t, kProgressFileSize> b{};
  b[0] = p.LastOpenStage;
  for (std::size_t i = 0; i < p.StageCleared.size(); ++i) b[1 + i] = p.StageCleared[i];
  b[57] = p.ClearCount;
  b[58] = p.ExtraOpen;
  const auto check = static_cast<std::uint32_t>(p.SaveCheck);
  for (int i = 0; i < 4; ++i) b[59 + i] = static_cast<std::uint8_t>(check >> (8 * i));
  return b;
}

TProgressState ProgressFromBytes(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kProgressFileSize> b{};
  // A short input reads its missing bytes as 0, and bytes past the layout are ignored.
  for (std::size_t i = 0; i < size && i < kProgressFileSize; ++i) b[i] = data[i];
  TProgressState p;
  p.LastOpenStage = b[0];
  for (std::size_t i = 0; i < p.StageCleared.size(); ++i) p.StageCleared[i] = b[1 + i];
  p.ClearCount = b[57];
  p.ExtraOpen = b[58];
  std::uint32_t check = 0;
  for (int i = 0; i < 4; ++i) check |= std::uint32_t(b[59 + i]) << (8 * i);
  p.SaveCheck = static_cast<std::int32_t>(check);
  return p;
}

std::int32_t ComputeSaveCheck(const TProgressState& p) {
  std::uint32_t sum = 0;
  std::uint32_t byte = 0;
  for (std::uint32_t i = 0; i < p.StageCleared.size(); ++i) {
    // The last-open, clear-count and extra-open terms sit inside the loop, so they are added once
    // per cleared flag entry. The sum wraps modulo 2^32.
    sum += p.LastOpenStage * ProgressWeightLastOpen + p.ClearCount * ProgressWeightClearCount +
           p.ExtraOpen * ProgressWeightExtraOpen +
           p.StageCleared[i] * (i * ProgressWeightStageStep + ProgressWeightStageBase);
    // The byte is reduced every step, so it always indexes CheckTable within 0..255. For the
    // default state, where only LastOpenStage = 3 is set, it ends at 9, giving CheckTable[9].
    byte = (byte + p.StageCleared[i] * (i * ProgressByteStageStep + ProgressByteStageBase)) % 256;
  }
  byte = (byte + p.LastOpenStage * ProgressByteLastOpen + p.ClearCount * ProgressByteClearCount +
          p.ExtraOpen * ProgressByteExtraOpen) %
         256;
  return static_cast<std::int32_t>(sum + CheckTable[byte]);
}

bool ProgressValid(const TProgressState& p) {
  // The range checks come first, so values the game could never write are rejected even when their
  // check value matches.
  if (p.LastOpenStage > kLastBuiltinStage || p.ExtraOpen > 1 || p.ClearCount > BuiltinStagesChecked) return false;
  for (std::uint8_t flag : p.StageCleared) {
    if (flag > 1) return false;
  }
  return p.SaveCheck == ComputeSaveCheck(p);
}

void SetDefaultProgress(TProgressState& p) {
  p = TProgressState{};
  p.LastOpenStage = 3;
  p.SaveCheck = ComputeSaveCheck(p);
}

bool WriteProgressFile() {
  // The check is recomputed on every write, so the file written always passes ProgressValid.
  Progress.SaveCheck = ComputeSaveCheck(Progress);
  const auto bytes = ProgressToBytes(Progress);
  if (WriteFileAtomic(ProgressPath(), bytes.data(), bytes.size())) return true;
  ShowFileError(kGameCaption, kWriteFailed);
  return false;
}

TProgressLoad ReadProgressAtStartup() {
  std::vector<std::uint8_t> bytes;
  switch (ReadSaveFile(ProgressPath(), kProgressFileSize, bytes)) {
    // A missing file gets defaults in memory only; it is first written when progress is next
    // saved.
    case TSaveReadResult::Missing: SetDefaultProgress(Progress); return TProgressLoad::Missing;
    case TSaveReadResult::Failed:
      ShowFileError(kGameCaption, "セーブファイルの読込に失敗しました。");
      SetDefaultProgress(Progress);
      return TProgressLoad::ReadFailed;
    case TSaveReadResult::Read: break;
  }
  Progress = ProgressFromBytes(bytes.data(), bytes.size());
  if (ProgressValid(Progress)) return TProgressLoad::Valid;
  ShowFileError(kGameCaption, "セーブデータが壊れています。\r初期状態で再生成します。");
  SetDefaultProgress(Progress);
  // Only corrupt data is rewritten at once; after a read failure the file is left alone.
  WriteProgressFile();
  return TProgressLoad::Regenerated;
}

void SaveStageCleared(std::uint8_t stageNo, std::uint8_t playMode) {
  // Only built-in stages 0-54 are recorded.
  if (stageNo == 0 || stageNo - 1 > kLastBuiltinStage) return;
  const int s = stageNo - 1;
  if (Progress.StageCleared[s] != 0) {
    // A stage cleared again changes nothing stored, so no write happens, but achievements are
    // still checked.
    CheckAreaAchievements(playMode);
    return;
  }
  Progress.StageCleared[s] = 1;
  ++Progress.ClearCount;
  for (int a = 0; a <= 12; ++a) {
    bool any = false;
    for (int i = 4 * a; i < 4 * a + 4; ++i) any = any || Progress.StageCleared[i] == 1;
    // Areas hold four stages each, and a clear in area a moves the open stage from 4a+3 to 4a+7.
    // The loop runs upward, so openings chain: with clears in areas 0 and 1 and LastOpenStage at
    // 3, it becomes 7 and then 11 in one call.
    if (any && Progress.LastOpenStage == 4 * a + 3) Progress.LastOpenStage = std::uint8_t(4 * a + 7);
  }
  if (Progress.LastOpenStage > kLastMainStage)
    Progress.LastOpenStage = Progress.ExtraOpen == 1 ? kLastExtraStage : kLastMainStage;
  WriteProgressFile();
  CheckAreaAchievements(playMode);
}

void OpenExtraArea(std::uint8_t playMode) {
  if (Progress.ExtraOpen == 1) return;
  int uncleared = 0;
  for (int i = 0; i <= kLastMainStage; ++i) uncleared += Progress.StageCleared[i] == 0;
  // The extra area opens once at most ten main stages remain uncleared.
  if (uncleared > 10) return;
  Progress.ExtraOpen = 1;
  Progress.LastOpenStage = kLastExtraStage;
  WriteProgressFile();
  UnlockAchievement(acOpenedExtraArea, playMode);
}

void CheckAreaAchievements(std::uint8_t playMode) {
  auto all = [](int from, int to) {
    for (int i = from; i <= to; ++i) {
      if (Progress.StageCleared[i] == 0) return false;
    }
    return true;
  };
  for (int a = 0; a <= 11; ++a) {
    // Areas 0..11 unlock the achievement whose number is the area's number.
    if (all(4 * a, 4 * a + 3)) UnlockAchievement(static_cast<std::uint8_t>(a), playMode);
  }
  if (all(48, 49)) UnlockAchievement(acLastArea, playMode);
  if (all(50, 54)) UnlockAchievement(acExtraArea, playMode);
  if (all(0, kLastBuiltinStage)) UnlockAchievement(acAllStagesCleared, playMode);
}
