/*
 * Prepares and tears down the ending tests: module resets, sized sheet bitmaps, a headless session
 * and a per-frame hook. SetUp starts the game, clears the ending's state, puts two ogg files in
 * the session folder and builds the sheets. It then installs a hook that runs at each frame: it
 * collects effects, applies the scripted input for that frame number, calls onFrame if set and
 * then advances `frame`. Collected effects are stamped with MainUnit.FrameCounter as it stands
 * when they are taken.
 */
#include "ending_fixture.h"

#include <stdexcept>

#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "frontend/ending.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "program/main_form.h"
#include "program/main_loop.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/game_reset.h"
#include "support/media_fixtures.h"
#include "support/test_sound.h"

namespace endingtest {

namespace {

// The ending's own state, beside what the headless game resets.
void ResetEnding() { Ending = TEndingState{}; }

}  // namespace

void ResetModules() {
  harness::ResetGameModules();
  ResetEnding();
}

void MakeSheets() {
  CreateSurfaces();
  const struct {
    int sheet, w, h;
  } sizes[] = {{2, 288, 32},   {3, 416, 800},  {11, 288, 480},  {16, 160, 192}, {19, 256, 704},
               {21, 128, 240}, {24, 256, 248}, {27, 576, 256},  {28, 256, 416}, {31, 160, 64},
               {32, 160, 128}, {33, 320, 736}, {34, 512, 472},  {35, 96, 160},  {36, 384, 448},
               {38, 256, 640}, {39, 192, 104}, {42, 444, 1176}, {43, 384, 404}, {58, 1000, 416}};
  // Each listed sheet is replaced by a fresh bitmap of its width and height, so pixels left over
  // from an earlier test are gone.
  for (const auto& s : sizes) Surfaces.AssetBitmaps[s.sheet] = plat::Bitmap(s.w, s.h);
  // Set after the loop, so this white bitmap wins even if shShades shares an index with the table.
  Surfaces.AssetBitmaps[shShades] = plat::Bitmap(288, 32, plat::kWhite);
}

void EndingTest::SetUp() {
  StartGame();
  ResetEnding();
  session->folder.PutFile("brimaxogg/brimax.ogg", "x");
  session->folder.PutFile("brimaxogg/chihei.ogg", "x");
  MakeSheets();

  plat::SetFrameHook([this] {
    Collect();
    session->input.Apply(frame);
    if (onFrame) onFrame(frame);
    ++frame;
  });
}

void EndingTest::TearDown() {
  StopGame();
  ResetEnding();
}

void EndingTest::EnterAsCaller(int stageNo) {
  // The cast wraps numbers above 255; SavedStageNo copies the cast value, so the two always agree.
  Stage.StageNo = static_cast<std::uint8_t>(stageNo);
  MainUnit.SavedStageNo = Stage.StageNo;
  MainUnit.GameState = gsEnding;
  // The title track counts as loaded, so that a request for it is noticed
  // (MusicState 2) without decoding anything.
  Music.CurrentMusicFile = "brimax.ogg";
  Music.MusicState = 9;
}

void EndingTest::Run() {
  RunEnding();
  // The hook only collects at the start of a frame, so effects from the final frame are taken
  // here.
  Collect();
}

void EndingTest::Collect() {
  for (const harness::TPlayedEffect& e : harness::TakePlayedEffects(sound))
    effects.push_back({e.Effect, MainUnit.FrameCounter});
}

std::vector<int> EndingTest::Effects() const {
  // Keeps the collection order and drops the frame counters.
  std::vector<int> out;
  for (const auto& e : effects) out.push_back(e.effect);
  return out;
}

std::vector<plat::DrawRecord> RecordsOf(const std::string& primitive) {
  std::vector<plat::DrawRecord> out;
  // Scans every logged record in order; returns empty if logging was off or the primitive never
  // drew.
  for (const auto& r : plat::DrawLog.Records)
    if (r.primitive == primitive) out.push_back(r);
  return out;
}

std::vector<std::string> TextsDrawn() {
  std::vector<std::string> out;
  for (const auto& r : plat::DrawLog.Records)
    if (r.primitive == "DrawText") out.push_back(r.text);
  return out;
}

}  // namespace endingtest
