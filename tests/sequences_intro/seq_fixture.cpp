#include "seq_fixture.h"

#include <stdexcept>

#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/raster.h"
#include "platform/window.h"
#include "program/main_form.h"
#include "render/demo_overlay.h"
#include "sequences/intro.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/game_reset.h"
#include "support/media_fixtures.h"
#include "support/test_sound.h"

namespace seqtest {

namespace {

template <typename Table>
int Append(Table& t, int x, int y) {
  // Object tables are filled from slot 1: Count is raised before it is used, so with Count 2 the
  // object goes to slot 3 and 3 is returned.
  const int i = ++t.Count;
  t.X[i] = static_cast<decltype(t.X[i] + 0)>(x);
  t.Y[i] = static_cast<decltype(t.Y[i] + 0)>(y);
  return i;
}

}  // namespace

std::vector<TOutlined> OutlinedTexts(const std::vector<plat::DrawRecord>& records) {
  std::vector<TOutlined> out;
  std::vector<const plat::DrawRecord*> texts;
  for (const auto& r : records)
    if (r.primitive == "DrawText") texts.push_back(&r);
  // Looks for five DrawText records in a row with the same text. The fifth gives the position,
  // size and text colour, and the first gives the outline colour. With texts A,A,A,A,A,B there is
  // one entry, and then i=5 ends the loop because 5+4 is not below 6. When a run is not a group,
  // the search moves on by only one record.
  for (std::size_t i = 0; i + 4 < texts.size();) {
    bool group = true;
    for (std::size_t k = 1; k <= 4; ++k) group = group && texts[i + k]->text == texts[i]->text;
    if (!group) {
      ++i;
      continue;
    }
    const plat::DrawRecord& main = *texts[i + 4];
    out.push_back({main.text, main.args[0], main.args[1], main.size, main.colour, texts[i]->colour});
    i += 5;
  }
  return out;
}

std::vector<plat::DrawRecord> Of(const std::vector<plat::DrawRecord>& records, const std::string& primitive) {
  std::vector<plat::DrawRecord> out;
  for (const auto& r : records)
    if (r.primitive == primitive) out.push_back(r);
  return out;
}

void SetFieldWithStart(int x, int y) {
  auto& S = Stage;
  for (int cx = 0; cx < MapWidth; ++cx)
    for (int cy = 0; cy < MapHeight; ++cy) S.WorkMap[CellIndex(cx, cy)] = IsBorderCell(cx, cy) ? tcBlock : tcEmpty;
  S.WorkMap[CellIndex(x, y)] = tcStart;
  // BaseMap is copied after the start cell is set, so it also holds tcStart.
  S.BaseMap = S.WorkMap;
  for (int cx = 0; cx < MapWidth; ++cx)
    for (int cy = 0; cy < MapHeight; ++cy) S.StageMap[FileIndex(cx, cy)] = S.WorkMap[CellIndex(cx, cy)];
  S.PlayerX = static_cast<float>(x);
  S.PlayerY = static_cast<float>(y);
}

int PlaceCell(std::uint8_t code, int x, int y) {
  auto& S = Stage;
  S.WorkMap[CellIndex(x, y)] = code;
  switch (code) {
    case tcMagicBall: return Append(S.MagicBallObjects, x, y);
    case tcBarrier: return Append(S.BarrierObjects, x, y);
    case tcGateClosed:
    case tcGateOpen: return Append(S.GateObjects, x, y);
    case tcKey: return Append(S.KeyObjects, x, y);
    case tcBalloon: return Append(S.BalloonObjects, x, y);
    // Codes with no object table only change the map cell, and 0 marks that no slot was taken.
    default: return 0;
  }
}

std::uint8_t CellAt(int x, int y) { return Stage.WorkMap[CellIndex(x, y)]; }

void SequenceTest::SetUp() {
  GameLoopTest::SetUp();
  Intro = TIntroState{};
  MainUnit.GameState = TMainUnitState{}.GameState;
  // No music folder is needed: track requests load nothing.
  MainUnit.SoundMode = 2;
  harness::MarkShadeStrip();
  harness::MakePauseMenuSheets();
  // The player is drawn in every frame that draws the stage: a stand-in
  // notes the counters that frame drew with.
  Screens.DrawPlayer = [this] {
    drawnPhase_ = Stage.SequencePhase;
    drawnF_ = Stage.MagicBallsDoneFrame;
  };
}

void SequenceTest::TearDown() {
  GameLoopTest::TearDown();
  Intro = TIntroState{};
}

void SequenceTest::CloseFrame() {
  TFrameRecord f;
  // The hook calls CloseFrame before it raises next_, so next_ - 1 is the frame that has just
  // ended.
  f.Index = next_ - 1;
  f.DrawnPhase = drawnPhase_;
  f.DrawnF = drawnF_;
  drawnPhase_ = drawnF_ = -1;
  f.MagicBallsDoneFrame = Stage.MagicBallsDoneFrame;
  f.SequencePhase = Stage.SequencePhase;
  f.IntroStep = Intro.IntroStep;
  f.IntroFrame = Intro.IntroFrame;
  f.PauseMenuOpen = MainUnit.PauseMenuOpen;
  f.GameState = MainUnit.GameState;
  for (auto& r : plat::DrawLog.Records)
    if (r.dest == &Surfaces.BackBuffer) f.Draws.push_back(std::move(r));
  // Draws on other surfaces are dropped too, so the next frame starts with an empty log.
  plat::DrawLog.Records.clear();
  for (int ch = 1; ch <= 3; ++ch) {
    TSorvelChannel* channel = sound.GetChannel(ch);
    const TSorvelGenWave* wave = channel ? channel->WaveData() : nullptr;
    if (!wave) continue;
    for (int n = 1; n <= SoundEffectCount; ++n)
      if (Music.SoundEffects[n].get() == wave) f.Effects.push_back(n);
    channel->setWaveData(nullptr);
  }
  Frames.push_back(std::move(f));
}

void SequenceTest::Run(const std::function<void()>& routine, std::function<void(int)> onFrame) {
  Frames.clear();
  onFrame_ = std::move(onFrame);
  next_ = 0;
  // Waves left on the channels from before the run are cleared, so they do not appear in frame 0's
  // effects.
  for (int ch = 1; ch <= 3; ++ch) sound.GetChannel(ch)->setWaveData(nullptr);
  plat::EnableDrawLog();
  plat::SetFrameHook([this] {
    if (next_ > 0) CloseFrame();
    const int n = next_++;
    session->input.Apply(n);
    if (onFrame_) onFrame_(n);
  });
  routine();
  // The last frame has no following hook call, so it is closed here.
  if (next_ > 0) CloseFrame();
  plat::SetFrameHook(nullptr);
  plat::DisableDrawLog();
}

const TFrameRecord* SequenceTest::FrameWith(std::uint8_t phase, std::int32_t f) const {
  // Returns the first frame that drew with both counters, or nullptr if none did.
  for (const auto& r : Frames)
    if (r.DrawnPhase == phase && r.DrawnF == f) return &r;
  return nullptr;
}

std::vector<int> SequenceTest::AllEffects() const {
  std::vector<int> out;
  for (const auto& r : Frames) out.insert(out.end(), r.Effects.begin(), r.Effects.end());
  return out;
}

}  // namespace seqtest
