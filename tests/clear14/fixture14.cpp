/*
 * Implements the Clear14Test fixture. SetUp resets the game modules, then creates the session
 * folder, surfaces, test sound and window, and installs a frame hook that counts turns, records
 * the frame, applies session input and calls onTurn. Tests build a stage from a walled text grid
 * with BuildGoalStage or FillBuiltinStage, choose the next random value with NextRandomGives, and
 * then call Record. From then on each frame hook files new draw records and sound effects under
 * Clear.ClearFrame - 1, and DrawnIn, EffectsIn and AllEffects read them back. TakeEffects empties
 * the channels it reads, so each effect played is reported once.
 */
#include "fixture14.h"

#include <stdexcept>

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

namespace clear14test {

namespace {

void ResetModules() {
  harness::ResetGameModules();
}

using TRows = std::array<std::string, 15>;

// A 20 x 15 grid with a wall all round; rows 1..13 are open inside columns 1..18.
TRows Walled() {
  TRows rows;
  rows[0] = std::string(20, '#');
  rows[14] = std::string(20, '#');
  for (int y = 1; y < 14; ++y) rows[static_cast<std::size_t>(y)] = "#" + std::string(18, '.') + "#";
  return rows;
}

// '#' block, '.' empty, 'P' start, 'G' goal.
std::uint8_t CodeOf(char c) {
  // Any other character, '.' included, maps to 0.
  switch (c) {
    case '#': return 1;
    case 'P': return 4;
    case 'G': return 16;
    default: return 0;
  }
}

}  // namespace

void Clear14Test::SetUp() {
  ResetModules();
  session = std::make_unique<harness::Session>(1000);
  SetProgramFolder(session->folder.Path());
  CreateSurfaces();
  // The asset in slot 2 is a plain white 288 x 32 bitmap.
  Surfaces.AssetBitmaps[2] = plat::Bitmap(288, 32, plat::kWhite);  // the shade strip
  // Placeholder track files, so that loading music finds a file under brimaxogg for each name.
  for (const char* track : {"fun.ogg", "s_select.ogg", "chihei.ogg", "brimax.ogg"})
    session->folder.PutFile(std::string("brimaxogg/") + track, "x");

  harness::LoadTestSound(sound);

  MainForm.Form = std::make_unique<plat::Window>();
  if (MainForm.Form->Create("Tovarinelle ver.Brimax", 640, 480)) {
    MainForm.Form->Show();
    MainForm.Form->Activate();
    // windowShown stays false if Create fails, and tests can check it.
    windowShown = MainForm.Form->Active();
  }

  plat::SetFrameHook([this] {
    // turns++ hands out 0, 1, 2... NoteFrame runs before the input for that turn is applied.
    const int turn = turns++;
    NoteFrame();
    session->input.Apply(turn);
    if (onTurn) onTurn(turn);
  });
  MainUnit.GameState = gsStartStage;
}

void Clear14Test::TearDown() {
  plat::SetFrameHook(nullptr);
  ResetModules();
  // ComponentLoad is reset here, after ResetModules.
  ComponentLoad = TComponentLoadState{};
  session.reset();
}

void Clear14Test::BuildGoalStage(int character, int gx, int gy, std::uint8_t facing,
                                 std::uint8_t side) {
  TRows rows = Walled();
  // Puts the start at (1, 13), or at (2, 13) when the goal is in column 1.
  rows[13][gx == 1 ? 2 : 1] = 'P';
  rows[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] = 'G';
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x)
      Stage.StageMap[FileIndex(x, y)] =
          CodeOf(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
  // The order counts: the raw map and stage number come first, then the play state is reset, the
  // map is copied to the work grid, and the stage is set up. The fields after SetupStage override
  // what it chose.
  Stage.StageNo = FileStageNo;
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
  auto& S = Stage;
  S.CreaturePresent = 0;
  S.FrameEventFlags = {};
  S.CharacterNo = static_cast<std::uint8_t>(character);
  S.PlayerX = static_cast<float>(gx);
  S.PlayerY = static_cast<float>(gy);
  S.PlayerFacing = facing;
  S.LastSideFacing = side;
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
  // Drops any effects played while building, so later records start empty.
  TakeEffects();
}

void Clear14Test::FillBuiltinStage(int slot) {
  TRows rows = Walled();
  rows[13][2] = 'P';
  rows[13][17] = 'G';
  auto& map = Stage.BuiltinStages[static_cast<std::size_t>(slot)];
  // Uses CellIndex here, where BuildGoalStage uses FileIndex for StageMap.
  for (int y = 0; y < MapHeight; ++y)
    for (int x = 0; x < MapWidth; ++x)
      map[CellIndex(x, y)] = CodeOf(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
}

void Clear14Test::NextRandomGives(int value) {
  // Looks for the state s with (37 * s + 9) % 256 == value. Because 37 is odd, each value 0..255
  // has exactly one s: value 9 gives s = 0 and value 46 gives s = 1. Any value outside that range
  // fails the test.
  for (int s = 0; s < 256; ++s) {
    if ((37 * s + 9) % 256 == value) {
      MainUnit.RandomState = s;
      return;
    }
  }
  FAIL() << "no state gives " << value;
}

void Clear14Test::Record() {
  recording_ = true;
  drawn_.clear();
  effects_.clear();
  // Discards effects queued before recording, so frame keys begin at this point.
  TakeEffects();
  plat::EnableDrawLog();
  seen_ = 0;
}

void Clear14Test::NoteFrame() {
  if (!recording_) return;
  // Files the records under the frame just drawn, one less than the current ClearFrame.
  const int frame = Clear.ClearFrame - 1;
  for (int e : TakeEffects()) effects_.emplace_back(frame, e);
  auto& records = plat::DrawLog.Records;
  // seen_ marks how much of the shared draw log has already been filed, so each record goes to
  // exactly one frame.
  for (; seen_ < records.size(); ++seen_) drawn_[frame].push_back(records[seen_]);
}

std::vector<plat::DrawRecord> Clear14Test::DrawnIn(int frame) const {
  auto it = drawn_.find(frame);
  return it == drawn_.end() ? std::vector<plat::DrawRecord>{} : it->second;
}

std::vector<plat::DrawRecord> Clear14Test::DrawnIn(int frame, int dataN) const {
  std::vector<plat::DrawRecord> out;
  // Keeps only the records whose source pointer is that data sheet's bitmap.
  const plat::Bitmap* sheet = &DataSheet(dataN);
  for (const auto& r : DrawnIn(frame))
    if (r.src == sheet) out.push_back(r);
  return out;
}

std::vector<int> Clear14Test::EffectsIn(int frame) const {
  std::vector<int> out;
  for (const auto& [f, e] : effects_)
    if (f == frame) out.push_back(e);
  return out;
}

std::vector<int> Clear14Test::AllEffects() {
  std::vector<int> out;
  for (const auto& [f, e] : effects_) out.push_back(e);
  // Also drains effects played since the last hook, which have no frame number yet.
  for (int e : TakeEffects()) out.push_back(e);
  return out;
}

std::vector<int> Clear14Test::TakeEffects() {
  std::vector<int> out;
  // Checks channels 1..7 against every loaded effect by wave pointer, then clears the channel's
  // wave so the same play is not counted twice.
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

}  // namespace clear14test
