/*
 * Holds the achievement and seen-things marks of Results and moves them to and from the 110-byte
 * results file. ForEachField walks the file's fields in order, so packing, unpacking and resetting
 * share one layout. Marks are reached through ResultMark, which bounds k and finds the array with
 * ListSlots. The setters change memory only, and SaveResultsFile writes the whole record.
 */
#include "files/results.h"

#include <vector>

#include "files/atomic_write.h"
#include "files/paths.h"
#include "files/save_io.h"

TResultsState Results;

namespace {

std::string ResultsPath() { return Paths.SaveFolder + "brimax.rlt"; }

// The file's fields as one byte run each, in file order.
template <typename R, typename F>
void ForEachField(R& r, F&& f) {
  // The runs total 1 + 40 + 40 + 6 + 2 + 3 + 13 + 5 = 110 bytes, which is kResultsFileSize and
  // keeps the running offset of ResultsToBytes inside its buffer; a new field needs a larger file
  // size.
  f(&r.AchievementCount, 1);
  f(r.AchievementMarks.data(), r.AchievementMarks.size());
  f(r.AchievementNewMarks.data(), r.AchievementNewMarks.size());
  f(r.DemoWatchedMarks.data(), r.DemoWatchedMarks.size());
  f(r.ClearVariantMarks0.data(), r.ClearVariantMarks0.size());
  f(r.ClearVariantMarks4.data(), r.ClearVariantMarks4.size());
  f(r.LogoCharaMarks.data(), r.LogoCharaMarks.size());
  f(r.TitleVariantMarks.data(), r.TitleVariantMarks.size());
}

// A value outside the seven cases gives nullptr, which ResultMark passes on.
std::uint8_t* ListSlots(TResultsState& r, TMarkList list) {
  switch (list) {
    case mlAchievement: return r.AchievementMarks.data();
    case mlAchievementNew: return r.AchievementNewMarks.data();
    case mlDemoWatched: return r.DemoWatchedMarks.data();
    case mlClearVariant0: return r.ClearVariantMarks0.data();
    case mlClearVariant4: return r.ClearVariantMarks4.data();
    case mlLogoChara: return r.LogoCharaMarks.data();
    case mlTitleVariant: return r.TitleVariantMarks.data();
  }
  return nullptr;
}

constexpr TMarkList kAllLists[] = {mlAchievement,   mlAchievementNew, mlDemoWatched, mlClearVariant0,
                                   mlClearVariant4, mlLogoChara,      mlTitleVariant};

}  // namespace

std::array<std::uint8_t, kResultsFileSize> ResultsToBytes(const TResultsState& r) {
  std::array<std::uint8_t, kResultsFileSize> b{};
  std::size_t at = 0;
  ForEachField(r, [&](const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) b[at++] = p[i];
  });
  return b;
}

// The offset runs across fields, so a 50-byte file fills the count, all 40 achievement marks and
// the first 9 new marks, and the rest read 0.
void ResultsFromBytes(TResultsState& r, const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  ForEachField(r, [&](std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i, ++at) p[i] = at < size ? data[at] : 0;
  });
}

void RememberResultMark(TMarkList list, int k) {
  const std::uint8_t* slot = ResultMark(list, k);
  // Returning on any non-zero byte keeps repeated calls from rewriting the file.
  if (slot == nullptr || *slot != 0) return;
  SetResultMark(list, k);
  SaveResultsFile();
}

std::uint8_t* ResultMark(TMarkList list, int k) {
  if (k < 0 || k >= MarkListLength(list)) return nullptr;
  std::uint8_t* slots = ListSlots(Results, list);
  return slots ? slots + k : nullptr;
}

bool MarkIsSet(TMarkList list, int k) {
  const std::uint8_t* slot = ResultMark(list, k);
  return slot && *slot != 0 && *slot == MarkValue(list, k);
}

void SetResultMark(TMarkList list, int k) {
  if (std::uint8_t* slot = ResultMark(list, k)) *slot = MarkValue(list, k);
}

void UnlockAchievement(std::uint8_t no, std::uint8_t playMode) {
  if (playMode == kPlayModeReplay || no >= kAchievementCount) return;
  // Any non-zero byte, even a wrong one, counts as unlocked, so the count grows once per
  // achievement.
  if (Results.AchievementMarks[no] != 0) return;
  SetResultMark(mlAchievement, no);
  SetResultMark(mlAchievementNew, no);
  if (Results.AchievementPopupTimer == 0) Results.AchievementPopupTimer = kAchievementPopupFrames;
  // Raised before the save so that the written file includes it.
  ++Results.AchievementCount;
  SaveResultsFile();
  Results.HasNewAchievements = 1;
}

bool SaveResultsFile() {
  const auto bytes = ResultsToBytes(Results);
  if (WriteFileAtomic(ResultsPath(), bytes.data(), bytes.size())) return true;
  ShowFileError(kGameCaption, "リザルトファイルの書込に失敗しました。");
  return false;
}

// Only the file's fields are zeroed; the pop-up timer, icon frames and title variant keep their
// values.
void ResetResults() {
  ForEachField(Results, [](std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = 0;
  });
}

bool ValidateResults() {
  if (Results.AchievementCount > kAchievementCount) return false;
  for (TMarkList list : kAllLists) {
    for (int k = 0; k < MarkListLength(list); ++k) {
      const std::uint8_t v = *ResultMark(list, k);
      if (v != 0 && v != MarkValue(list, k)) return false;
    }
  }
  return true;
}

void UpdateNewAchievementFlag() {
  Results.HasNewAchievements = 0;
  for (std::uint8_t m : Results.AchievementNewMarks) {
    if (m != 0) Results.HasNewAchievements = 1;
  }
}

void ResetAchievementIconFrames() { Results.AchievementIconFrames.fill(0); }

TResultsLoad ReadResultsAtStartup() {
  std::vector<std::uint8_t> bytes;
  switch (ReadSaveFile(ResultsPath(), kResultsFileSize, bytes)) {
    case TSaveReadResult::Missing:
      ResetResults();
      SaveResultsFile();
      return TResultsLoad::Missing;
    // The unreadable file is not overwritten; only memory is reset.
    case TSaveReadResult::Failed:
      ShowFileError(kGameCaption, "リザルトファイルの読込に失敗しました。");
      ResetResults();
      return TResultsLoad::ReadFailed;
    case TSaveReadResult::Read: break;
  }
  ResultsFromBytes(Results, bytes.data(), bytes.size());
  if (ValidateResults()) return TResultsLoad::Valid;
  // A file with any stray mark is discarded whole rather than repaired.
  ShowFileError(kGameCaption, "リザルトデータが壊れているため、初期状態で再生成します。");
  ResetResults();
  SaveResultsFile();
  return TResultsLoad::Regenerated;
}
