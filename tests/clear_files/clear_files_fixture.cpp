/*
 * Implements the shared fixture. Every test begins and ends by putting the game modules back to
 * their start values. Each test runs inside a headless session whose temporary folder becomes the
 * program folder. Tests can also ask for the back buffer plus white sheets sized like the game's
 * pictures, or those and a shown window.
 */
#include "clear_files_fixture.h"

#include "files/folder_memory.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/pelnix9.h"
#include "media/sorvel.h"
#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "platform/window.h"
#include "program/main_form.h"
#include "services/file_loading.h"
#include "services/fullscreen.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/replay_writer.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/game_reset.h"
#include "support/headless_game.h"

namespace clearfiles {

void ResetModules() { harness::ResetGameModules(); }

TStageFileData SmallStage() {
  TStageFileData d;
  d.Map = harness::StartGoalMap();
  // One balloon and nonzero attribute values, so a file round trip that dropped a field would show
  // a difference.
  d.Map[FileIndex(6, 13)] = tcBalloon;
  d.Attr.StageCharacter = 1;
  d.Attr.BackType = 3;
  d.Attr.MusicNo = 5;
  d.Attr.StartFacing = 1;
  d.Attr.CloudVariant = 4;
  return d;
}

void ClearFilesTest::SetUp() {
  ResetModules();
  // The program folder is taken from the session, so it can only be set once the session exists.
  session = std::make_unique<harness::Session>(1000);
  SetProgramFolder(session->folder.Path());
}

void ClearFilesTest::TearDown() {
  // Modules are reset first, while the session and its folder still exist.
  ResetModules();
  session.reset();
}

void ClearFilesTest::MakeSurfaces() {
  CreateSurfaces();
  // The sheets of the scene, at the sizes the game's pictures have.
  struct Size {
    int sheet, w, h;
  };
  for (Size s : {Size{5, 256, 512}, Size{13, 128, 260}, Size{19, 256, 704}, Size{34, 512, 472}, Size{43, 384, 404},
                 Size{2, 288, 32}})
    Surfaces.AssetBitmaps[s.sheet] = plat::Bitmap(s.w, s.h, plat::kWhite);
}

bool ClearFilesTest::MakeScreen() {
  MakeSurfaces();
  // The surfaces are made either way; false only means no window could be shown.
  return harness::MakeShownWindow();
}

}  // namespace clearfiles
