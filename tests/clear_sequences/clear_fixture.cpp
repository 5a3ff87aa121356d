#include "clear_fixture.h"

#include <stdexcept>

#include "clear/goal_phase.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/raster.h"
#include "render/demo_overlay.h"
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

namespace cleartest {

namespace {

void ResetModules() {
  harness::ResetGameModules();
}

}  // namespace

void ClearTest::SetUp() {
  ResetModules();
  session = std::make_unique<harness::Session>(1000);
  SetProgramFolder(session->folder.Path());
  CreateSurfaces();
  // The shade strip; every other sheet stays empty.
  Surfaces.AssetBitmaps[2] = plat::Bitmap(288, 32, plat::kWhite);
  // The tracks the clear sequences ask for exist; the music objects do not,
  // so a request is only checked for its name.
  for (const char* track : {"fun.ogg", "s_select.ogg", "chihei.ogg", "brimax.ogg"})
    session->folder.PutFile(std::string("brimaxogg/") + track, "x");

  harness::LoadTestSound(sound);

  MainForm.Form = std::make_unique<plat::Window>();
  if (MainForm.Form->Create("Tovarinelle ver.Brimax", 640, 480)) {
    MainForm.Form->Show();
    MainForm.Form->Activate();
    windowShown = MainForm.Form->Active();
  }

  plat::SetFrameHook([this] {
    const int turn = turns++;
    for (int e : TakeEffects()) effects.emplace_back(Clear.ClearFrame - 1, e);
    session->input.Apply(turn);
    if (onTurn) onTurn(turn);
  });
  MainUnit.GameState = gsStartStage;
}

void ClearTest::TearDown() {
  plat::SetFrameHook(nullptr);
  ResetModules();
  ComponentLoad = TComponentLoadState{};
  session.reset();
}

void ClearTest::Build(const TRows& rows) {
  harness::FillStageMap(rows);
  Stage.StageNo = FileStageNo;
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  Stage.CreaturePresent = 0;
  Stage.FrameEventFlags = {};
  TakeEffects();
}

void ClearTest::BuildGoalStage(int gx, int gy, std::uint8_t facing, std::uint8_t side) {
  TRows rows = Walled();
  Put(rows, gx == 1 ? 2 : 1, 13, "P>");
  Put(rows, gx, gy, "GL");
  Build(rows);
  auto& S = Stage;
  S.PlayerX = static_cast<float>(gx);
  S.PlayerY = static_cast<float>(gy);
  S.PlayerFacing = facing;
  S.LastSideFacing = side;
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
}

void ClearTest::FillBuiltinStage(int slot) {
  TRows rows = Walled();
  Put(rows, 2, 13, "P>");
  Put(rows, 17, 13, "GL");
  auto& map = Stage.BuiltinStages[static_cast<std::size_t>(slot)];
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x)
      map[CellIndex(x, y)] =
          TokenCode(rows[static_cast<std::size_t>(y)].substr(static_cast<std::size_t>(2 * x), 2));
}

void ClearTest::NextRandomGives(int value) {
  for (int s = 0; s < 256; ++s) {
    if ((37 * s + 9) % 256 == value) {
      MainUnit.RandomState = s;
      return;
    }
  }
  FAIL() << "no state gives " << value;
}

std::vector<int> ClearTest::TakeEffects() {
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

std::vector<int> ClearTest::EffectsIn(int frame) const {
  std::vector<int> out;
  for (const auto& [f, e] : effects)
    if (f == frame) out.push_back(e);
  return out;
}

}  // namespace cleartest
