/*
 * Gives every services test the same start: all game modules reset, halts turned into throws, a
 * fresh session and its temporary folder set as the program and log folder. The helpers then build
 * what a test needs on top of that: the surfaces with a shade strip of known colours, a white back
 * buffer, the built game data copied into the session folder (optionally with tiny pictures), and
 * the bytes of a valid stage file. SetUp and TearDown both reset the modules, so no test sees
 * another's state.
 */
#include "services_fixture.h"

#include <filesystem>
#include <set>

#include "files/asset_pictures.h"
#include "files/folder_memory.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "files/stage_files.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "media/pelnix9.h"
#include "media/sorvel.h"
#include "model/stage_model.h"
#include "platform/bmp.h"
#include "platform/dialogs.h"
#include "platform/draw_log.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "program/main_form.h"
#include "services/file_loading.h"
#include "services/fullscreen.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/game_reset.h"
#include "support/headless_game.h"
#include "support/media_fixtures.h"

namespace fs = std::filesystem;

namespace servicestest {

void ResetServiceModules() {
  harness::ResetGameModules();
  // The hook is set again after each reset, so a halt in the code under test goes to ThrowOnHalt.
  ComponentLoad.HaltHook = harness::ThrowOnHalt;
}

// White with bit k cleared: tile 0 is 0xFFFFFE and tile 3 is 0xFFFFF7.
plat::Colour StripColour(int k) { return 0xFFFFFFu & ~(1u << k); }

void MakeSurfacesWithStrip() {
  CreateSurfaces();
  plat::Bitmap& strip = Surfaces.AssetBitmaps[shShades];
  strip = plat::Bitmap(320, 32, plat::kWhite);
  // The strip is made white first, then ten 32-pixel tiles are painted across its 320 pixels.
  for (int k = 0; k < 10; ++k) plat::FillRect(strip, 32 * k, 0, 32 * k + 32, 32, StripColour(k));
}

void FillBackBufferWhite() {
  // This covers the whole 640 by 480 frame.
  plat::FillRect(Surfaces.BackBuffer, 0, 0, 640, 480, plat::kWhite);
  // As the previous frame's overlay would have kept it.
  plat::FillRect(Surfaces.OverlaySaveUnder, 0, 0, 100, 100, plat::kWhite);
}

bool GameDataBuilt() {
  // All three data files and the decoder library must be in the build tree; otherwise the callers
  // skip.
  const std::string data = harness::BinaryPath("brimaxdata/");
  return fs::exists(data + "map.dat") && fs::exists(data + "dataw.dat") && fs::exists(data + "dataan.dat") &&
         fs::exists(harness::BinaryPath("brimaxogg/zudovizi.so"));
}

void CopyGameData(const harness::RunFolder& folder, bool smallPictures) {
  // Every asset name but the first counts as a picture. The tiny one is a 16 by 16 8-bit BMP, all
  // pixels index 1, with a 256-entry palette. Files not in the set are copied as built.
  const std::set<std::string> pictures(kAssetFileNames.begin() + 1, kAssetFileNames.end());
  plat::IndexedBitmap tiny;
  tiny.width = tiny.height = 16;
  tiny.pixels.assign(256, 1);
  tiny.palette.resize(256);
  const std::vector<std::uint8_t> tinyBytes = plat::EncodeBmp8(tiny);
  for (const auto& e : fs::directory_iterator(harness::BinaryPath("brimaxdata"))) {
    const std::string name = e.path().filename().string();
    if (smallPictures && pictures.count(name))
      folder.PutFile("brimaxdata/" + name, tinyBytes);
    else
      folder.CopyIn(e.path().string(), "brimaxdata/" + name);
  }
  folder.CopyIn(harness::BinaryPath("brimaxogg/zudovizi.so"), "brimaxogg/zudovizi.so");
}

bool MakeShownWindow() { return harness::MakeShownWindow(); }

// The certificate and the low byte of the clearable mark are computed from the finished map, after
// the balloon at (5,12) is placed, so they match the map the file holds.
std::vector<std::uint8_t> ValidStageFileBytes() {
  TStageFileData d;
  d.Map = harness::StartGoalMap();
  d.Map[FileIndex(5, 12)] = tcBalloon;
  d.Attr.StartFacing = 1;
  d.ClearCert = ComputeClearCert(d.Map);
  d.ClearableMark = static_cast<std::uint8_t>(ComputeClearableMark(d.Map) & 0xFF);
  return EncodeStageFile(d, TMarkByte::Always);
}

// The reset comes before the new session, and the program and log folders are then pointed into
// that session's folder.
void ServicesTest::SetUp() {
  ResetServiceModules();
  session = std::make_unique<harness::Session>(1000);
  SetProgramFolder(session->folder.Path());
  PelnixUnit.LogFolder = session->folder.Path();
}

// Modules are reset while the session and its folder still exist; only then is the session
// dropped.
void ServicesTest::TearDown() {
  ResetServiceModules();
  session.reset();
}

}  // namespace servicestest
