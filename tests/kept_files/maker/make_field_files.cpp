// Writes the second set of kept files of tests/kept_files/files with the
// game's own file code, as the game wrote them on 2026-12-15: settings, a
// stage file, a stage file of the other edition and a replay in which
// neighbouring fields hold different values wherever their ranges allow, so
// that a reader and writer that both swap two neighbouring fields cannot
// read and write the files back unchanged. The map is that of the first
// set's cleared.tvm.
//
// It was run once; the files are kept in the repository and must never be
// made again by a later build. It is not part of the build: to run it,
// build it beside the game's libraries, e.g. as a test program, with
//   make_field_files <output folder> <kept cleared.tvm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/integrity.h"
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
    std::fprintf(stderr, "usage: make_field_files <output folder> <cleared.tvm>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);

  // Settings: the flags alternate, the reply option is 2 between two 1s.
  TSettingsState settings;
  settings.JoyButton = {5, 8, 3, 6};
  settings.UseJoystick = 1;
  settings.ReplayAskOption = 2;
  settings.SoundMode = 1;  // the only mode there is
  settings.FullScreenAtStart = 0;
  settings.AutoLoadLastFile = 1;
  settings.EditorAutoLoad = 0;
  settings.DisableComposition = 1;
  settings.FullScreenByDisplayMode = 0;
  settings.UseStoredName = 1;
  SetField(settings.PlayerName, "ぺコー");
  if (!SettingsValid(settings) || !WriteSettingsFile(settings, (out / "fields.cfg").string())) return 1;

  std::ifstream kept(argv[2], std::ios::binary);
  const std::vector<std::uint8_t> keptBytes{std::istreambuf_iterator<char>(kept), {}};
  const TFileMap map = DecodeStageFile(keptBytes).Map;

  // A cleared stage file: every attribute of bytes 300-309 and 314-324
  // differs from the attributes beside it (and within each run of bytes
  // from every other, where the ranges allow).
  TStageFileData stage;
  stage.Map = map;
  TStageAttr& a = stage.Attr;
  a.BackType = 9, a.BackVariant = 10;
  a.BlockType = 5, a.BlockVariant = 11;
  a.LadderVariant = 6, a.IceVariant = 4, a.ForbiddenFloorVariant = 1, a.KeyVariant = 3;
  a.BalloonVariant = 5, a.BarrierVariant = 2, a.MusicNo = 19, a.StartFacing = 1;
  a.StageCharacter = 3, a.ConveyorVariant = 8, a.MagicBallVariant = 4, a.OnOffVariant = 12;
  a.RopeLadderVariant = 6, a.SwitchVariant = 2, a.SealedFloorVariant = 1, a.UpdraftVariant = 17;
  a.ConveyorReverserVariant = 0, a.CloudVariant = 7;
  SetField(stage.StagePhrase, "となりどうし");
  SetField(stage.Maker, "ぺコー");
  stage.ClearableMark = ClearableMarkOf(stage.Map);
  stage.ClearCert = ComputeClearCert(stage.Map);
  if (!CheckStage(stage.Map, stage.Attr, StageFileCharacterMax).Valid()) return 1;
  Write(out / "fields.tvm", EncodeStageFile(stage, TMarkByte::Always));

  // The other edition's file: its ten attributes within its own ranges
  // (background and block type 0; block variant 3 is block type 7).
  TStageAttr v;
  v.BackVariant = 2, v.BlockType = 7, v.BlockVariant = 0, v.LadderVariant = 6, v.IceVariant = 4;
  v.ForbiddenFloorVariant = 1, v.KeyVariant = 3, v.BalloonVariant = 5, v.BarrierVariant = 2;
  v.MusicNo = 19, v.StartFacing = 0;
  Write(out / "fields.vdm", EncodeVdmFile(GameStageToVdm(map, v, 1)));

  // A replay of the stage file's stage, played with character 4.
  TReplayFileData replay;
  replay.Keys = {0x00, 0x02, 0x12, 0x10};  // still, Right, Right with Z, Z
  replay.Runs = {4, 37, 9, ReplayEndMark};
  replay.LastEntry = static_cast<std::int32_t>(replay.Keys.size()) - 1;
  replay.RandomSeed = 0x1234567;
  replay.Map = map;
  replay.Attr = stage.Attr;
  replay.Attr.StageCharacter = 4;
  replay.ReplayCert = ComputeReplayCert(map);
  SetField(replay.Caption, "となりどうし");
  replay.StartLatch = 1;
  SetField(replay.Maker, "ぺコー");
  SetField(replay.Player, "トヴァリア");
  if (!CheckReplay(replay).Valid()) return 1;
  Write(out / "fields.rpy", EncodeReplayFile(replay));
  return 0;
}
