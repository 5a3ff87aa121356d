#include "files/title_choice.h"

#include "files/progress.h"
#include "files/results.h"

void ChooseTitlePicture(int x) {
  auto mark = [](int k) { return MarkIsSet(mlTitleVariant, k); };
  // How many pictures progress allows beyond the first (0-4): a row of the
  // choice table.
  int level = 0;
  const int last = Progress.LastOpenStage;
  const int cleared = Progress.ClearCount;
  if (last >= 43 && cleared >= 22) {
    level = 4;
  } else if (last >= 27 && cleared >= 14) {
    level = 3;
  } else if (last >= 15 && cleared >= 8) {
    level = 2;
  } else if (last >= 7 && cleared >= 3) {
    level = 1;
  }
  // Thresholds of x for pictures 1..level: 100 * v / (level + 1), as the
  // table's rows give them (20/40/60/80, 25/50/75, 33/66, 50).
  static constexpr int kThreshold[5][5] = {
      {0, 0, 0, 0, 0}, {0, 50, 0, 0, 0}, {0, 33, 66, 0, 0}, {0, 25, 50, 75, 0}, {0, 20, 40, 60, 80}};
  int count = 0;
  for (int v = level; v >= 1; --v) {
    if (mark(v - 1)) {
      count = v;
      break;
    }
  }
  int variant = 0;
  for (int v = level; v >= 1; --v) {
    if (x >= kThreshold[level][v] && mark(v - 1)) {
      variant = v;
      break;
    }
  }
  Results.TitleVariantCount = static_cast<std::uint8_t>(count);
  Results.TitleVariant = static_cast<std::uint8_t>(variant);
  if (!MarkIsSet(mlTitleVariant, variant)) {
    SetResultMark(mlTitleVariant, variant);
    SaveResultsFile();
  }
}
