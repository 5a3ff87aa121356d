#include "support/game_loop_test.h"

#include <string>

#include "media/component_load.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/file_loading.h"
#include "shell/files/paths.h"
#include "shell/main_form.h"
#include "shell/main_loop.h"
#include "shell/main_unit.h"
#include "shell/music.h"
#include "shell/surfaces.h"
#include "stage/setup.h"
#include "stage/stage_model.h"
#include "support/game_reset.h"
#include "support/test_sound.h"

namespace harness {

void GameLoopTest::SetUp() {
  ResetGameModules();
  session = std::make_unique<Session>(1000);
  SetProgramFolder(session->folder.Path());
  CreateSurfaces();
  // The shade strip of the wipes and the pause darkening; every other sheet
  // stays empty.
  Surfaces.AssetBitmaps[2] = plat::Bitmap(288, 32, plat::kWhite);
  // The tracks the sequences ask for exist; the music objects do not, so a
  // request is only checked for its name.
  for (const char* track : {"fun.ogg", "s_select.ogg", "chihei.ogg", "brimax.ogg"})
    session->folder.PutFile(std::string("brimaxogg/") + track, "x");

  LoadTestSound(sound);

  MainForm.Form = std::make_unique<plat::Window>();
  if (MainForm.Form->Create("Tovarinelle ver.Brimax", 640, 480)) {
    MainForm.Form->Show();
    MainForm.Form->Activate();
    windowShown = MainForm.Form->Active();
  }

  plat::SetFrameHook([this] {
    const int turn = turns++;
    NoteTurn(turn);
    session->input.Apply(turn);
    if (onTurn) onTurn(turn);
  });
  MainUnit.GameState = gsStartStage;
}

void GameLoopTest::TearDown() {
  plat::SetFrameHook(nullptr);
  ResetGameModules();
  ComponentLoad = TComponentLoadState{};
  session.reset();
}

void GameLoopTest::BuildStage(const TRows& rows, int stageNo) {
  FillStageMap(rows);
  Stage.StageNo = static_cast<std::uint8_t>(stageNo);
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  Stage.CreaturePresent = 0;
  Stage.FrameEventFlags = {};
  TakeEffects();
}

void GameLoopTest::FillBuiltinSlot(int slot, const TRows& rows) {
  auto& map = Stage.BuiltinStages[static_cast<std::size_t>(slot)];
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x)
      map[CellIndex(x, y)] =
          TokenCode(rows[static_cast<std::size_t>(y)].substr(static_cast<std::size_t>(2 * x), 2));
}

void GameLoopTest::NextRandomGives(int value) {
  for (int s = 0; s < 256; ++s) {
    if ((37 * s + 9) % 256 == value) {
      MainUnit.RandomState = s;
      return;
    }
  }
  FAIL() << "no state gives " << value;
}

std::vector<int> GameLoopTest::TakeEffects() {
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

}  // namespace harness
