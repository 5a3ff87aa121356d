/*
 * Implements the banner fixture on the harness game-loop test. The harness calls NoteTurn once per
 * loop turn, and each call files the previous turn's effects, the draw-log position where this
 * turn starts and the ClearFrame at that moment. BuildGoalStage lays out a walled field with the
 * harness helpers and stands the chosen character on the goal. Record switches the draw log on
 * only around the sequence, and the query methods slice the log and the effects by turn, with
 * banner frame f at turn kGoalTurns + f.
 */
#include "banner_fixture.h"

#include "clear/goal_phase.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "render/stage_frame.h"
#include "services/screens.h"

namespace classicchibivatest {

void BannerTest::SetUp() {
  GameLoopTest::SetUp();
  // Stage music is replaced by a counter that the tests read to count requests.
  Screens.PlayStageMusic = [this] { ++stageMusicRequests; };
}

void BannerTest::NoteTurn(int turn) {
  // What the previous turn played, then where this turn's drawing starts.
  if (turn > 0) turnEffects.push_back(TakeEffects());
  turnStart.push_back(plat::DrawLog.Records.size());
  turnClearFrame.push_back(Clear.ClearFrame);
}

void BannerTest::BuildGoalStage(int character, int gx, int gy, int slot) {
  // Walls all round, empty inside, the start in the bottom row and the goal.
  harness::TRows rows = harness::Walled();
  // The start goes to column 3 of row 13 when the goal column is 2, and to column 2 otherwise, so
  // a goal at (2, 13) does not land on it.
  harness::Put(rows, gx == 2 ? 3 : 2, 13, "P>");
  harness::Put(rows, gx, gy, "GL");
  // A built-in slot and the next one (for a retry and for the hand-over)
  // hold the same field.
  for (int n = slot; n <= slot + 1 && slot != FileStageNo; ++n)
    if (n < static_cast<int>(Stage.BuiltinStages.size())) FillBuiltinSlot(n, rows);
  // The built-in slots are filled before BuildStage, so a retry or the hand-over loads the same
  // field.
  BuildStage(rows, slot);
  Stage.CharacterNo = static_cast<std::uint8_t>(character);
  StandPlayerAt(gx, gy, fcRight, fcRight);
}

void BannerTest::Record(const std::function<void()>& sequence) {
  plat::EnableDrawLog();
  sequence();
  plat::DisableDrawLog();
  turnEffects.push_back(TakeEffects());  // the last turn's
}

::testing::AssertionResult BannerTest::BannerRanWhole(int length) const {
  if (static_cast<int>(turnClearFrame.size()) < kGoalTurns + length)
    return ::testing::AssertionFailure() << "only " << turnClearFrame.size() << " turns";
  for (int f = 0; f < length; ++f)
    if (turnClearFrame[static_cast<std::size_t>(kGoalTurns + f)] != f)
      return ::testing::AssertionFailure() << "turn " << kGoalTurns + f << " began with ClearFrame "
                                           << turnClearFrame[static_cast<std::size_t>(kGoalTurns + f)];
  // ClearFrame must equal length at the end, because the last banner frame advances it once more.
  if (Clear.ClearFrame != length) return ::testing::AssertionFailure() << "ended with ClearFrame " << Clear.ClearFrame;
  return ::testing::AssertionSuccess();
}

std::vector<plat::DrawRecord> BannerTest::DrawsIn(int turn) const {
  std::vector<plat::DrawRecord> out;
  if (turn < 0 || turn >= static_cast<int>(turnStart.size())) return out;
  const std::size_t from = turnStart[static_cast<std::size_t>(turn)];
  const std::size_t to = turn + 1 < static_cast<int>(turnStart.size()) ? turnStart[static_cast<std::size_t>(turn + 1)]
                                                                       : plat::DrawLog.Records.size();
  for (std::size_t i = from; i < to && i < plat::DrawLog.Records.size(); ++i) out.push_back(plat::DrawLog.Records[i]);
  return out;
}

std::vector<int> BannerTest::EffectsIn(int turn) const {
  if (turn < 0 || turn >= static_cast<int>(turnEffects.size())) return {};
  return turnEffects[static_cast<std::size_t>(turn)];
}

std::vector<plat::DrawRecord> BannerTest::BannerDraws(int f, const char* primitive, int sheet) const {
  // Shape primitives (sheet 0) have a null source, so they are matched by their primitive with a
  // null pointer.
  const plat::Bitmap* src = sheet > 0 ? &Surfaces.AssetBitmaps[sheet] : nullptr;
  std::vector<plat::DrawRecord> out;
  for (auto& r : BannerDraws(f))
    if (r.primitive == primitive && r.src == src) out.push_back(r);
  return out;
}

}  // namespace classicchibivatest
