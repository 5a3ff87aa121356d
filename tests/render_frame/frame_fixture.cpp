/*
 * Gives the frame tests a known world. Each test starts with every global module state reset. The
 * real sheets are loaded once per suite, and each test gets its own session folder, surfaces, a
 * walled empty field and a test sound before the draw log is switched on. Place writes a tile code
 * and appends the object to its kind's table, and the record helpers filter the log to the back
 * buffer and one sheet and turn records into comparable strings.
 */
#include "frame_fixture.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "files/asset_pictures.h"
#include "files/paths.h"
#include "files/results.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "program/main_form.h"
#include "render/stage_frame.h"
#include "services/demo_play.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/media_fixtures.h"
#include "support/real_sheets.h"
#include "support/run_folder.h"
#include "support/test_sound.h"

namespace fs = std::filesystem;

namespace frametest {
namespace {

bool g_loaded = false;

// Every global is replaced by a default-built value. The draw log is switched off and emptied, so
// no records survive from one test into the next.
void ResetModules() {
  MainForm.Form.reset();
  for (auto& e : Music.SoundEffects) e.reset();
  Music = TMusicState{};
  MainUnit = TMainUnitState{};
  Input = TInputState{};
  ReplayLog = TReplayLogState{};
  Wipes = TWipesState{};
  Overlay = TOverlayState{};
  Screens = TScreenHooks{};
  Results = TResultsState{};
  DemoPlay = TDemoPlayState{};
  DemoOverlay = TDemoOverlayState{};
  static const TStageState kCleanStage{};
  Stage = kCleanStage;
  Paths = {};
  plat::DisableDrawLog();
  plat::DrawLog.Records.clear();
}

}  // namespace

bool SheetsLoaded() { return g_loaded; }

const plat::Bitmap* Sheet(TSheet sheet) { return &AssetSheet(sheet); }
// Looks the number up by file name, e.g. 3 matches "data3.dat"; a number that no sheet file has
// gives nullptr.
const plat::Bitmap* SheetOfFile(int n) {
  for (const TSheetFile& s : kSheetFiles)
    if (s.File == "data" + std::to_string(n) + ".dat") return &AssetSheet(s.Sheet);
  return nullptr;
}
const plat::Bitmap* SheetM1() { return &AssetSheet(shFixtures); }

// Border cells become blocks and all others empty; BaseMap is then copied from the result, so both
// maps start alike.
void SetWalledField() {
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) Stage.WorkMap[CellIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  Stage.BaseMap = Stage.WorkMap;
}

namespace {

// Count is raised before use, so the first object takes slot 1 and slot 0 stays unused. The +0 in
// decltype turns the element reference into a value type for the cast.
template <typename Table>
int Append(Table& t, int x, int y) {
  const int i = ++t.Count;
  t.X[i] = static_cast<decltype(t.X[i] + 0)>(x);
  t.Y[i] = static_cast<decltype(t.Y[i] + 0)>(y);
  return i;
}

}  // namespace

// Returns the new slot. It returns 0 for the goal, which only sets GoalX and GoalY, and for codes
// that have no table.
int Place(std::uint8_t code, int x, int y) {
  auto& S = Stage;
  S.WorkMap[CellIndex(x, y)] = code;
  switch (code) {
    case tcKeyDoor: return Append(S.KeyDoorObjects, x, y);
    case tcBalloon: return Append(S.BalloonObjects, x, y);
    case tcJumpStand: return Append(S.JumpStandObjects, x, y);
    case tcKey: return Append(S.KeyObjects, x, y);
    case tcMagicBall: return Append(S.MagicBallObjects, x, y);
    case tcGateClosed:
    case tcGateOpen: return Append(S.GateObjects, x, y);
    case tcCloud: return Append(S.CloudObjects, x, y);
    case tcConveyorRight: return Append(S.ConveyorRightObjects, x, y);
    case tcConveyorLeft: return Append(S.ConveyorLeftObjects, x, y);
    case tcGoal: S.GoalX = x, S.GoalY = y; return 0;
    case tcBarrier: return Append(S.BarrierObjects, x, y);
    case tcOffBlock:
    case tcOnBlock: {
      const int i = Append(S.OnOffBlockObjects, x, y);
      S.OnOffBlockObjects.State[i] = code == tcOnBlock ? 7 : 0;
      return i;
    }
    case tcRopeLadder: return Append(S.RopeLadderObjects, x, y);
    case tcWarp: return Append(S.WarpObjects, x, y);
    case tcSwitchA:
    case tcSwitchB: {
      const int i = Append(S.SwitchObjects, x, y);
      S.SwitchObjects.SwitchIsA[i] = code == tcSwitchA ? 1 : 0;
      return i;
    }
    case tcOneShotStand: return Append(S.OneShotStandObjects, x, y);
    case tcUpdraft: return Append(S.UpdraftObjects, x, y);
    case tcConveyorReverser: return Append(S.ConveyorReverserObjects, x, y);
    case tcLift:
    case tcLift1:
    case tcLift2:
    case tcLift3: {
      const int i = Append(S.LiftObjects, x, y);
      // Each lift variant is stored in LiftType as its distance from tcLift, while the cell itself
      // is written back as plain tcLift.
      S.LiftObjects.LiftType[i] = static_cast<std::uint8_t>(code - tcLift);
      S.WorkMap[CellIndex(x, y)] = tcLift;
      return i;
    }
    case tcHandle: return Append(S.HandleObjects, x, y);
    case tcInertWarp: return Append(S.InertWarpObjects, x, y);
    default: return 0;
  }
}

// An empty primitive keeps every kind of draw onto the back buffer; draws onto other targets are
// always left out.
std::vector<plat::DrawRecord> BackRecords(const std::string& primitive) {
  std::vector<plat::DrawRecord> out;
  for (const auto& r : plat::DrawLog.Records)
    if (r.dest == &Surfaces.BackBuffer && (primitive.empty() || r.primitive == primitive)) out.push_back(r);
  return out;
}

std::vector<plat::DrawRecord> RecordsFrom(const plat::Bitmap* src, const std::string& primitive) {
  std::vector<plat::DrawRecord> out;
  for (const auto& r : BackRecords(primitive))
    if (r.src == src) out.push_back(r);
  return out;
}

// Writes the primitive, a space, then the arguments joined by commas. Silhouettes and the two
// shapes add the colour as its three low bytes, lowest first; shapes then add ring for brush style
// 1, or disc otherwise.
std::string Describe(const plat::DrawRecord& r) {
  std::ostringstream o;
  o << r.primitive;
  for (std::size_t i = 0; i < r.args.size(); ++i) o << (i ? "," : " ") << r.args[i];
  const bool shape = r.primitive == "DrawEllipse" || r.primitive == "DrawRoundBox";
  if (r.primitive.find("Silhouette") != std::string::npos || shape) {
    o << " c" << (r.colour & 255) << "/" << ((r.colour >> 8) & 255) << "/" << ((r.colour >> 16) & 255);
  }
  if (shape) o << (r.brushStyle == 1 ? " ring" : " disc");
  return o.str();
}

std::vector<std::string> Describe(const std::vector<plat::DrawRecord>& rs) {
  std::vector<std::string> out;
  for (const auto& r : rs) out.push_back(Describe(r));
  return out;
}

void ForgetDraws() { plat::DrawLog.Records.clear(); }

void FrameTest::SetUpTestSuite() { g_loaded = harness::LoadRealSheetsOnce(); }

// The draw log is enabled last, so creating the surfaces, the field and loading the sound leave no
// records.
void FrameTest::SetUp() {
  ResetModules();
  session = std::make_unique<harness::Session>(1000);
  SetProgramFolder(session->folder.Path());
  CreateSurfaces();
  SetWalledField();

  harness::LoadTestSound(sound);
  plat::EnableDrawLog();
}

// ComponentLoad is reset here, which ResetModules leaves alone, and the session is dropped last.
void FrameTest::TearDown() {
  ResetModules();
  ComponentLoad = TComponentLoadState{};
  session.reset();
}

// Goes through channels 1 to 3 in turn and lists the number of each sound effect whose wave sits
// on that channel; a channel without a wave adds nothing. GetChannel needs a non-const sound,
// hence the const_cast.
std::vector<int> FrameTest::EffectsOnChannels() const {
  std::vector<int> out;
  for (int ch = 1; ch <= 3; ++ch) {
    TSorvelChannel* channel = const_cast<TSorvel&>(sound).GetChannel(ch);
    const TSorvelGenWave* wave = channel ? channel->WaveData() : nullptr;
    for (int n = 1; n <= SoundEffectCount; ++n)
      if (wave && Music.SoundEffects[n].get() == wave) out.push_back(n);
  }
  return out;
}

void FrameTest::ForgetEffects() {
  for (int ch = 1; ch <= 3; ++ch) sound.GetChannel(ch)->setWaveData(nullptr);
  Music.EffectChannel = 1;
}

bool FrameTest::MakeWindow() {
  MainForm.Form = std::make_unique<plat::Window>();
  if (!MainForm.Form->Create("Tovarinelle ver.Brimax", 640, 480)) return false;
  MainForm.Form->Show();
  return true;
}

}  // namespace frametest
