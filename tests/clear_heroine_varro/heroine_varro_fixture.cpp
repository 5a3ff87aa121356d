/*
 * Sets up goal stages on walled rows and files, by frame, the draw records and sound effects of a
 * banner. Record must be called before the banner loop: it clears the store and enables the draw
 * log. After that, each turn's NoteTurn calls NoteFrame, which files the records and effects that
 * are new since the last call. Flush files the final frame after the loop returns, and the DrawnIn
 * and Effects methods then read the store.
 */
#include "heroine_varro_fixture.h"

#include <string>

#include "clear/goal_phase.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "render/stage_frame.h"
#include "services/surfaces.h"

namespace heroinevarrotest {

void HeroineVarroClearTest::BuildGoalStage(int character, int gx, int gy, std::uint8_t facing, std::uint8_t side) {
  harness::TRows rows = harness::Walled();
  // The start sits in column 1 on row 13, moving to column 2 when the goal is in column 1.
  harness::Put(rows, gx == 1 ? 2 : 1, 13, "P>");
  harness::Put(rows, gx, gy, "GL");
  BuildStage(rows);
  Stage.CharacterNo = static_cast<std::uint8_t>(character);
  StandPlayerAt(gx, gy, facing, side);
}

void HeroineVarroClearTest::FillBuiltinStage(int slot) {
  harness::TRows rows = harness::Walled();
  harness::Put(rows, 2, 13, "P>");
  harness::Put(rows, 17, 13, "GL");
  FillBuiltinSlot(slot, rows);
}

void HeroineVarroClearTest::Record() {
  recording_ = true;
  drawn_.clear();
  effects_.clear();
  // Effects started before recording are taken and discarded.
  TakeEffects();
  plat::EnableDrawLog();
  seen_ = 0;
}

void HeroineVarroClearTest::NoteFrame() {
  if (!recording_) return;
  // The loop advances ClearFrame after drawing, so a frame drawn at ClearFrame 0 is filed as 0
  // once the counter reads 1.
  const int frame = Clear.ClearFrame - 1;
  for (int e : TakeEffects()) effects_.emplace_back(frame, e);
  auto& records = plat::DrawLog.Records;
  // seen_ persists between calls, so each record is filed under one frame only.
  for (; seen_ < records.size(); ++seen_) drawn_[frame].push_back(records[seen_]);
}

std::vector<plat::DrawRecord> HeroineVarroClearTest::DrawnIn(int frame) const {
  auto it = drawn_.find(frame);
  return it == drawn_.end() ? std::vector<plat::DrawRecord>{} : it->second;
}

std::vector<plat::DrawRecord> HeroineVarroClearTest::DrawnIn(int frame, int dataN) const {
  std::vector<plat::DrawRecord> out;
  const plat::Bitmap* sheet = nullptr;
  for (const TSheetFile& s : kSheetFiles)
    if (s.File == "data" + std::to_string(dataN) + ".dat") sheet = &AssetSheet(s.Sheet);
  for (const auto& r : DrawnIn(frame))
    if (r.src == sheet) out.push_back(r);
  return out;
}

std::vector<int> HeroineVarroClearTest::EffectsIn(int frame) const {
  std::vector<int> out;
  for (const auto& [f, e] : effects_)
    if (f == frame) out.push_back(e);
  return out;
}

// Also takes effects started since the last NoteFrame, which is why this method is not const.
std::vector<int> HeroineVarroClearTest::AllEffects() {
  std::vector<int> out;
  for (const auto& [f, e] : effects_) out.push_back(e);
  for (int e : TakeEffects()) out.push_back(e);
  return out;
}

}  // namespace heroinevarrotest
