/*
 * Sets up the game state shared by the select-screen tests. SetUp starts the game, clears folder
 * memory and the front state, and gives the screens the sheets they draw from. It counts
 * stage-music requests, presents the title track as already loaded and fills every built-in stage
 * slot. TearDown stops the game and clears the same state again. Draws and Texts read
 * plat::DrawLog, so a test enables the log around the calls it wants to inspect.
 */
#include "select_fixture.h"

#include <stdexcept>

#include "files/folder_memory.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "frontend/front_state.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "program/main_form.h"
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
#include "support/needs.h"
#include "support/test_sound.h"

namespace selecttest {

namespace {

// Sheets the select screens, the viewer's icons and the preview read, at
// the sizes of the game's pictures.
constexpr int kSheetSizes[][3] = {
    {2, 288, 32},    {3, 416, 800},  {4, 320, 64},   {5, 256, 512},  {6, 160, 192},  {7, 128, 80},   {8, 128, 640},
    {9, 128, 608},   {10, 256, 128}, {11, 288, 480}, {12, 128, 32},  {13, 128, 260}, {16, 160, 192}, {19, 256, 704},
    {21, 128, 240},  {22, 224, 32},  {23, 640, 144}, {25, 256, 90},  {26, 200, 128}, {28, 256, 416}, {30, 448, 64},
    {32, 160, 128},  {33, 320, 736}, {35, 96, 160},  {36, 384, 448}, {37, 1086, 96}, {38, 256, 640}, {39, 192, 104},
    {42, 444, 1176}, {43, 384, 404}, {47, 280, 56},  {48, 364, 700}, {49, 504, 896}, {50, 336, 56},  {51, 168, 112},
    {52, 252, 56},   {53, 364, 112}, {54, 224, 56},  {55, 84, 84},   {56, 28, 56},   {57, 64, 64},   {58, 1000, 416}};

}  // namespace

// StartGame runs first, so the resets and sheet assignments below replace whatever the game start
// left in those globals.
void SelectTest::SetUp() {
  StartGame();
  FolderMemory = TFolderMemoryState{};
  Front = TFrontState{};
  // Each row is sheet index, width, height; for example {2, 288, 32} makes asset sheet 2 a 288x32
  // bitmap.
  for (const auto& s : kSheetSizes) Surfaces.AssetBitmaps[s[0]] = plat::Bitmap(s[1], s[2]);
  Surfaces.AssetBitmaps[shShades] = plat::Bitmap(288, 32, plat::kWhite);

  // Each stage-music request only bumps stageMusic, which the file-stage tests check after Play.
  Screens.PlayStageMusic = [this] { ++stageMusic; };
  // The title track counts as loaded: asking for it again leaves
  // MusicState 2 (another track would need its file).
  session->folder.PutFile("brimaxogg/brimax.ogg", std::string("x"));
  Music.CurrentMusicFile = "brimax.ogg";
  Music.MusicState = 9;
  SetDefaultProgress(Progress);
  // Slot markers cycle 0, 1, 2 by n % 3, and every slot gets character 0.
  for (int n = 0; n < BuiltinStageSlots; ++n) SetBuiltinStage(n, static_cast<std::uint8_t>(n % 3), 0);

  windowShown = MakeShownWindow();
  // Without a shown window, the test is reported as needing a display rather than as failing.
  if (!windowShown) BRIMAX_MISSING(harness::Need::Display) << "no window here";
}

void SelectTest::TearDown() {
  StopGame();
  FolderMemory = TFolderMemoryState{};
  Front = TFrontState{};
}

// Cell (x, y) of the file map lands at x * MapHeight + y, so each column is stored contiguously;
// the character goes in attribute row 0.
void SelectTest::SetBuiltinStage(int n, std::uint8_t marker, std::uint8_t character) {
  const TFileMap m = MakeMap(marker);
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) Stage.BuiltinStages[n][x * MapHeight + y] = m[FileIndex(x, y)];
  Stage.BuiltinStageAttrs[0][n] = character;
}

// Only channels 1 to 7 that exist lose their wave data; any other channel is left untouched.
void SelectTest::ForgetEffects() {
  for (int ch = 1; ch <= 7; ++ch)
    if (sound.GetChannel(ch)) sound.GetChannel(ch)->setWaveData(nullptr);
}

// A negative sheet matches any source, so Draws("DrawBox", -1) returns every box.
std::vector<plat::DrawRecord> SelectTest::Draws(const std::string& primitive, int sheet) {
  std::vector<plat::DrawRecord> out;
  for (const auto& r : plat::DrawLog.Records)
    if (r.primitive == primitive && (sheet < 0 || r.src == &Surfaces.AssetBitmaps[sheet])) out.push_back(r);
  return out;
}

// Consecutive records with the same text collapse into one entry, so a caption redrawn on every
// frame is listed once per run; empty texts are skipped.
std::vector<std::string> SelectTest::Texts() {
  std::vector<std::string> out;
  for (const auto& r : plat::DrawLog.Records)
    if (!r.text.empty() && (out.empty() || out.back() != r.text)) out.push_back(r.text);
  return out;
}

}  // namespace selecttest
