/*
 * A fixture for stage-clear banner tests that builds a small walled stage and records the draw
 * calls and sound effects of each game-loop turn so tests can look them up by banner frame. SetUp
 * prepares the session, surfaces, music files, test sound and a window, then installs a frame
 * hook. Each hook call notes where the turn's drawing starts in the draw log and the ClearFrame at
 * that moment, and files the effects played by the previous turn. It then applies the scripted
 * input and calls onTurn. Tests call BuildGoalStage, then Record around the clear sequence, then
 * query with DrawsIn, EffectsIn, BannerDraws and BannerRanWhole.
 */
#include "banner_fixture.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "clear/goal_phase.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "platform/clock.h"
#include "platform/raster.h"
#include "render/demo_overlay.h"
#include "render/stage_frame.h"
#include "shell/demo_play.h"
#include "shell/file_loading.h"
#include "shell/files/paths.h"
#include "shell/files/progress.h"
#include "shell/files/results.h"
#include "shell/files/settings.h"
#include "shell/input.h"
#include "shell/program/main_form.h"
#include "shell/program/main_loop.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/overlay.h"
#include "shell/pause_menu.h"
#include "shell/replay_log.h"
#include "shell/replay_writer.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"
#include "stage/setup.h"
#include "stage/model/stage_model.h"
#include "support/game_reset.h"
#include "support/media_fixtures.h"
#include "support/test_sound.h"

namespace clear23test {

namespace {

void ResetModules() {
  harness::ResetGameModules();
}

// Walls all round, empty inside, the start in the bottom row and the goal.
std::array<std::uint8_t, MapWidth * MapHeight> GoalField(int gx, int gy) {
  // Every cell starts zero-initialised, so only the border, the start and the goal are set; the
  // index is y * MapWidth + x.
  std::array<std::uint8_t, MapWidth * MapHeight> cells{};  // row-major
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x)
      if (x == 0 || y == 0 || x == MapWidth - 1 || y == MapHeight - 1)
        cells[static_cast<std::size_t>(y * MapWidth + x)] = tcBlock;
  // The start is placed in row 13 at column 3 when the goal column is 2, and at column 2
  // otherwise, so that a goal at (2, 13) does not overwrite the start.
  cells[static_cast<std::size_t>(13 * MapWidth + (gx == 2 ? 3 : 2))] = tcStart;
  // The goal is written last, so it replaces a wall or the start if it lands on one.
  cells[static_cast<std::size_t>(gy * MapWidth + gx)] = tcGoal;
  return cells;
}

}  // namespace

void BannerTest::SetUp() {
  ResetModules();
  session = std::make_unique<harness::Session>(1000);
  SetProgramFolder(session->folder.Path());
  CreateSurfaces();
  Surfaces.AssetBitmaps[2] = plat::Bitmap(288, 32, plat::kWhite);  // the shade strip
  for (const char* track : {"fun.ogg", "s_select.ogg", "chihei.ogg", "brimax.ogg"})
    session->folder.PutFile(std::string("brimaxogg/") + track, "x");

  harness::LoadTestSound(sound);

  // windowShown stays at its default unless Create succeeds and the window reports itself active
  // after Show and Activate.
  MainForm.Form = std::make_unique<plat::Window>();
  if (MainForm.Form->Create("Tovarinelle ver.Brimax", 640, 480)) {
    MainForm.Form->Show();
    MainForm.Form->Activate();
    windowShown = MainForm.Form->Active();
  }

  // Stage music is not played; each request only bumps the counter that the tests compare.
  Screens.PlayStageMusic = [this] { ++stageMusicRequests; };
  plat::SetFrameHook([this] {
    // The post-increment makes the first hook call turn 0, matching the indices of turnStart and
    // turnClearFrame.
    const int turn = turns++;
    // What the previous turn played, then where this turn's drawing starts.
    if (turn > 0) turnEffects.push_back(TakeEffects());
    turnStart.push_back(plat::DrawLog.Records.size());
    // ClearFrame is sampled before this turn's input and onTurn run, so BannerRanWhole sees the
    // value each turn began with.
    turnClearFrame.push_back(Clear.ClearFrame);
    session->input.Apply(turn);
    if (onTurn) onTurn(turn);
  });
  MainUnit.GameState = gsStartStage;
}

void BannerTest::TearDown() {
  // The hook is removed before the modules and the session go, so no later frame can run a lambda
  // that captures this fixture.
  plat::SetFrameHook(nullptr);
  ResetModules();
  ComponentLoad = TComponentLoadState{};
  session.reset();
}

void BannerTest::BuildGoalStage(int character, int gx, int gy, int slot) {
  const auto cells = GoalField(gx, gy);
  auto& S = Stage;
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x)
      S.StageMap[FileIndex(x, y)] = cells[static_cast<std::size_t>(y * MapWidth + x)];
  // A built-in slot and the next one (for a retry and for the hand-over)
  // hold the same field.
  for (int n = slot; n <= slot + 1 && slot != FileStageNo; ++n) {
    // Stops at the end of BuiltinStages, so the last built-in slot is filled alone.
    if (n >= static_cast<int>(S.BuiltinStages.size())) break;
    auto& map = S.BuiltinStages[static_cast<std::size_t>(n)];
    for (int y = 0; y < MapHeight; ++y)
      for (int x = 0; x < MapWidth; ++x)
        map[CellIndex(x, y)] = cells[static_cast<std::size_t>(y * MapWidth + x)];
  }
  // StageNo is set before ResetPlayState, CopyMapToWork and SetupStage, which run in that order on
  // the chosen slot.
  S.StageNo = static_cast<std::uint8_t>(slot);
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  // The player fields below are set after SetupStage, so they override its placement and put the
  // player on the goal cell facing right.
  S.CreaturePresent = 0;
  S.FrameEventFlags = {};
  S.CharacterNo = static_cast<std::uint8_t>(character);
  S.PlayerX = static_cast<float>(gx);
  S.PlayerY = static_cast<float>(gy);
  S.PlayerFacing = fcRight;
  S.LastSideFacing = fcRight;
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
  // Discards effects started during set-up, so that turn 0's effects hold nothing from building
  // the stage.
  TakeEffects();
}

void BannerTest::Record(const std::function<void()>& sequence) {
  plat::EnableDrawLog();
  sequence();
  plat::DisableDrawLog();
  // The hook files each turn's effects only when the next turn begins, so the final turn's effects
  // are collected here; after this, turnEffects has one entry per turnStart entry.
  turnEffects.push_back(TakeEffects());  // the last turn's
}

::testing::AssertionResult BannerTest::BannerRanWhole(int length) const {
  // Banner frame f is turn kGoalTurns + f, so a full banner needs at least kGoalTurns + length
  // recorded turns.
  if (static_cast<int>(turnClearFrame.size()) < kGoalTurns + length)
    return ::testing::AssertionFailure() << "only " << turnClearFrame.size() << " turns";
  for (int f = 0; f < length; ++f)
    if (turnClearFrame[static_cast<std::size_t>(kGoalTurns + f)] != f)
      return ::testing::AssertionFailure() << "turn " << kGoalTurns + f << " began with ClearFrame "
                                           << turnClearFrame[static_cast<std::size_t>(kGoalTurns + f)];
  // After the last frame, ClearFrame must equal length; for example, a 220-frame banner ends with
  // ClearFrame 220.
  if (Clear.ClearFrame != length)
    return ::testing::AssertionFailure() << "ended with ClearFrame " << Clear.ClearFrame;
  return ::testing::AssertionSuccess();
}

std::vector<plat::DrawRecord> BannerTest::DrawsIn(int turn) const {
  std::vector<plat::DrawRecord> out;
  if (turn < 0 || turn >= static_cast<int>(turnStart.size())) return out;
  const std::size_t from = turnStart[static_cast<std::size_t>(turn)];
  // The last recorded turn runs to the end of the log, because no later turn start bounds it.
  const std::size_t to = turn + 1 < static_cast<int>(turnStart.size())
                             ? turnStart[static_cast<std::size_t>(turn + 1)]
                             : plat::DrawLog.Records.size();
  for (std::size_t i = from; i < to && i < plat::DrawLog.Records.size(); ++i)
    out.push_back(plat::DrawLog.Records[i]);
  return out;
}

std::vector<int> BannerTest::EffectsIn(int turn) const {
  if (turn < 0 || turn >= static_cast<int>(turnEffects.size())) return {};
  return turnEffects[static_cast<std::size_t>(turn)];
}

std::vector<plat::DrawRecord> BannerTest::BannerDraws(int f, const char* primitive,
                                                      int sheet) const {
  // A sheet of 0 or less selects shape primitives, whose records carry a null source; otherwise
  // records must point at that exact sheet bitmap.
  const plat::Bitmap* src = sheet > 0 ? &DataSheet(sheet) : nullptr;
  std::vector<plat::DrawRecord> out;
  for (auto& r : BannerDraws(f))
    if (r.primitive == primitive && r.src == src) out.push_back(r);
  return out;
}

// Checks channels 1 to 7 and lists the number of each sound effect whose wave is loaded on a
// channel, in channel order. Every channel's wave data is then cleared, whether or not it matched,
// so one effect is not counted again in a later turn.
std::vector<int> BannerTest::TakeEffects() {
  std::vector<int> out;
  for (int ch = 1; ch <= 7; ++ch) {
    TSorvelChannel* channel = sound.GetChannel(ch);
    if (!channel) continue;
    const TSorvelGenWave* wave = channel->WaveData();
    for (int n = 1; n <= SoundEffectCount; ++n)
      if (wave && Music.SoundEffects[n].get() == wave) out.push_back(n);
    channel->setWaveData(nullptr);
  }
  return out;
}

}  // namespace clear23test
