// Writes the kept files of tests/kept_files/files with the game's own file
// code, as the game wrote them on 2026-12-14: progress after nine clears,
// results with marks of every list, settings, folder memory, a cleared and a
// clearable stage file, a stage file of the other edition, a replay, and the
// built-in stages file as the content tools built it.
//
// It was run once; the files are kept in the repository and must never be
// made again by a later build (a later build that reads them differently
// breaks the players' own files). It is not part of the build: to run it,
// build it beside the game's libraries, e.g. as a test program, with
//   make_kept_files <output folder> <built brimaxdata/map.dat>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "files/builtin_stages.h"
#include "files/folder_memory.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "files/stage_files.h"

namespace fs = std::filesystem;

namespace {

template <std::size_t N>
void SetField(std::array<std::uint8_t, N>& field, const std::string& utf8) {
  const std::vector<std::uint8_t> bytes = TextToField(utf8, N);
  std::copy(bytes.begin(), bytes.end(), field.begin());
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_kept_files <output folder> <map.dat>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out / "savedata");
  SetProgramFolder(out.string());

  // Progress: area 0 whole, two stages of area 1 and three of area 2, cleared
  // in this order.
  SetDefaultProgress(Progress);
  ResetResults();
  for (int s : {0, 1, 2, 3, 4, 5, 9, 10, 11}) SaveStageCleared(static_cast<std::uint8_t>(s + 1), 0);

  // Results: the area achievement above, two more, marks of every list; the
  // viewer has shown the first achievement (its new mark is gone).
  UnlockAchievement(acDemoPlayed, 0);
  UnlockAchievement(acCreatureFound, 0);
  Results.AchievementNewMarks[acReviewArea] = 0;
  for (int k : {0, 2, 5}) SetResultMark(mlDemoWatched, k);
  SetResultMark(mlClearVariant0, 1);
  SetResultMark(mlClearVariant4, 2);
  for (int k : {0, 7, 12}) SetResultMark(mlLogoChara, k);
  for (int k : {0, 1}) SetResultMark(mlTitleVariant, k);
  SaveResultsFile();

  // Settings: every field away from its default.
  TSettingsState settings;
  settings.JoyButton = {2, 1, 4, 3};
  settings.UseJoystick = 0;
  settings.ReplayAskOption = 1;
  settings.SoundMode = 1;  // the only mode there is
  settings.FullScreenAtStart = 1;
  settings.AutoLoadLastFile = 1;
  settings.EditorAutoLoad = 1;
  settings.DisableComposition = 0;
  settings.FullScreenByDisplayMode = 0;
  settings.UseStoredName = 1;
  SetField(settings.PlayerName, "トヴァリア");
  WriteSettingsFile(settings, Paths.SaveFolder + "brimax.cfg");

  // Folder memory: the reload path was forgotten after a failed reload, its
  // old text stays behind the terminator.
  StoreFolderField(FolderMemory.ReplayFolder, "/home/player/リプレイ");
  StoreFolderField(FolderMemory.OpenFolder, "/home/player/stages");
  StoreFolderField(FolderMemory.ReloadPath, "/home/player/stages/はじめて.tvm");
  ClearFolderField(FolderMemory.ReloadPath);
  WriteGameFolderMemory();

  // Stage files from built-in stage 0.
  std::ifstream mapFile(argv[2], std::ios::binary);
  const std::vector<std::uint8_t> mapBytes{std::istreambuf_iterator<char>(mapFile), {}};
  auto builtin = std::make_unique<TBuiltinStageData>();
  if (!DecodeMapData(mapBytes, *builtin)) {
    std::fprintf(stderr, "map.dat does not decode\n");
    return 1;
  }
  Write(out / "map.dat", mapBytes);
  TStageFileData stage;
  stage.Map = CellMapToFileMap(builtin->Stages[0]);
  for (int k = 0; k < TStageAttr::Count; ++k) stage.Attr[k] = builtin->Attrs[static_cast<std::size_t>(k)][0];
  stage.Attr.StageCharacter = 1;
  stage.Attr.MusicNo = 14;
  SetField(stage.StagePhrase, "はじめの一歩");
  SetField(stage.Maker, "ぺコー");
  stage.ClearableMark = ClearableMarkOf(stage.Map);
  stage.ClearCert = 0;
  Write(out / "clearable.tvm", EncodeStageFile(stage, TMarkByte::Always));
  stage.ClearCert = ComputeClearCert(stage.Map);
  Write(out / "cleared.tvm", EncodeStageFile(stage, TMarkByte::Always));
  Write(out / "cleared.vdm", EncodeVdmFile(GameStageToVdm(stage.Map, stage.Attr, 1)));

  // A replay of that stage: a short log ending in the end mark.
  TReplayFileData replay;
  replay.Keys = {0x00, 0x02, 0x12, 0x00, 0x00};  // still, Right, Right with Z, still
  replay.Runs = {3, 40, 12, 25, ReplayEndMark};
  replay.LastEntry = static_cast<std::int32_t>(replay.Keys.size()) - 1;
  replay.RandomSeed = 173;
  replay.Map = stage.Map;
  replay.Attr = stage.Attr;
  replay.Attr.StageCharacter = 4;
  replay.ReplayCert = ComputeReplayCert(stage.Map);
  SetField(replay.Caption, "はじめの一歩");
  replay.StartLatch = 1;
  SetField(replay.Maker, "ぺコー");
  SetField(replay.Player, "トヴァリア");
  Write(out / "replay.rpy", EncodeReplayFile(replay));

  for (const char* name : {"brimax.sav", "brimax.rlt", "brimax.cfg", "brimax.str"})
    fs::copy_file(out / "savedata" / name, out / name, fs::copy_options::overwrite_existing);
  fs::remove_all(out / "savedata");
  return 0;
}
