// The built-in stages file, its builder and the stage model's two loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "content/stagebuild/stage_source.h"
#include "files/builtin_stages.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "helpers.h"
#include "model/stage_model.h"
#include "support/needs.h"

namespace {

// A random valid stage: border codes on the border, any interior code but
// start, goal and warp, then one start, one goal and sometimes two warps.
TFileMap RandomStage(std::mt19937& rng) {
  // The six codes a border cell may take here.
  static const std::uint8_t border[] = {1, 8, 9, 14, 15, 25};
  TFileMap m{};
  for (int y = 0; y < MapHeight; ++y) {
    for (int x = 0; x < MapWidth; ++x) {
      std::uint8_t v;
      if (IsBorderCell(x, y)) {
        v = border[rng() % 6];
      } else {
        // Redraws until the code is none of the three, so these are placed only below.
        do v = static_cast<std::uint8_t>(rng() % 34);
        while (v == tcStart || v == tcGoal || v == tcWarp);
      }
      m[FileIndex(x, y)] = v;
    }
  }
  // Interior cells are shuffled; the first two take start and goal and half the time the next two
  // become the warp pair, so a stage has exactly one start, one goal and zero or two warps, on
  // distinct cells.
  std::vector<int> interior;
  for (int y = 1; y < MapHeight - 1; ++y)
    for (int x = 1; x < MapWidth - 1; ++x) interior.push_back(FileIndex(x, y));
  std::shuffle(interior.begin(), interior.end(), rng);
  m[interior[0]] = tcStart;
  m[interior[1]] = tcGoal;
  if (rng() % 2) m[interior[2]] = m[interior[3]] = tcWarp;
  return m;
}

// Each attribute is drawn from 0 to its StageAttrMax; indices 3 and 4 are skipped, and the two
// variants are then drawn within the maximum for the back and block type already chosen.
TStageAttr RandomAttr(std::mt19937& rng) {
  TStageAttr a;
  for (int k = 0; k < TStageAttr::Count; ++k) {
    if (k == 3 || k == 4) continue;
    a[k] = static_cast<std::uint8_t>(rng() % (StageAttrMax[static_cast<std::size_t>(k)] + 1));
  }
  a.BackVariant = static_cast<std::uint8_t>(rng() % (BackVariantMax[a.BackType] + 1));
  a.BlockVariant = static_cast<std::uint8_t>(rng() % (BlockVariantMax[a.BlockType] + 1));
  return a;
}

// The same seed gives the same stages; every slot, the spare slot 55 too, gets a stage in cell
// order and attributes stored column-wise as Attrs[k][slot].
std::unique_ptr<TBuiltinStageData> RandomStages(unsigned seed) {
  std::mt19937 rng(seed);
  auto d = std::make_unique<TBuiltinStageData>();
  for (int s = 0; s < BuiltinStageSlots; ++s) {
    d->Stages[static_cast<std::size_t>(s)] = FileMapToCellMap(RandomStage(rng));
    const TStageAttr a = RandomAttr(rng);
    for (int k = 0; k < TStageAttr::Count; ++k)
      d->Attrs[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)] = a[k];
  }
  return d;
}

// Writes one text source per slot with the map turned back to file order; passing fewer slots
// leaves the spare slot's file out.
void WriteSources(const TBuiltinStageData& d, const TempDir& dir, int slots = BuiltinStageSlots) {
  for (int s = 0; s < slots; ++s) {
    TStageSource src;
    src.Slot = s;
    src.Map = CellMapToFileMap(d.Stages[static_cast<std::size_t>(s)]);
    for (int k = 0; k < TStageAttr::Count; ++k)
      src.Attr[k] = d.Attrs[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
    const std::string text = FormatStageSource(src);
    WriteBytes(dir.File(StageSourceFileName(s)), std::vector<std::uint8_t>(text.begin(), text.end()));
  }
}

// Only checked slots must match; slot 55's cells must come back empty whatever was encoded, while
// its attributes are compared with the rest.
void ExpectSameStages(const TBuiltinStageData& got, const TBuiltinStageData& want) {
  for (int s = 0; s < BuiltinStagesChecked; ++s)
    EXPECT_EQ(got.Stages[static_cast<std::size_t>(s)], want.Stages[static_cast<std::size_t>(s)]) << "slot " << s;
  EXPECT_EQ(got.Stages[55], TCellMap{}) << "slot 55 is never unscrambled";
  EXPECT_EQ(got.Attrs, want.Attrs);
}

// ---------------------------------------------------------------------------

TEST(MapData, RoundTripAndLayout) {
  const auto want = RandomStages(1);
  const std::vector<std::uint8_t> file = EncodeMapData(*want);
  // 56 slots of 300 cells take 16800 bytes, then 22 tables of 56 slot bytes take 1232, giving
  // 18032.
  ASSERT_EQ(file.size(), 18032u);
  // Attribute table j lies at 16800 + 56j; CloudVariant is the last table
  // and MusicNo the one before StartFacing.
  EXPECT_EQ(file[16800 + 56 * 0 + 7], want->Attrs[0][7]);
  // Tables are not in attribute order: table 19 holds attribute 20 and table 21 attribute 19, so
  // slot 7's attribute 20 is byte 16800 + 1064 + 7 = 17871.
  EXPECT_EQ(file[16800 + 56 * 19 + 7], want->Attrs[20][7]);
  EXPECT_EQ(file[16800 + 56 * 21 + 7], want->Attrs[19][7]);
  auto got = std::make_unique<TBuiltinStageData>();
  ASSERT_TRUE(DecodeMapData(file, *got));
  ExpectSameStages(*got, *want);
}

TEST(MapData, CellsAreStoredScrambled) {
  const auto want = RandomStages(2);
  const std::vector<std::uint8_t> file = EncodeMapData(*want);
  // Cell p = 300s + 20r + c sits at (p div 256)*256 + CheckTable[p mod 256]
  // as code * divisor + offset; the places, divisors and offsets worked out
  // by hand from the scramble's rules.
  const struct {
    int p;
    std::size_t at;
    int divisor, offset;
  } cells[] = {{0, 18, 1, 0},     {1, 0, 1, 23},     {9, 152, 1, 117},    {10, 195, 1, 99},
               {255, 115, 1, 47}, {256, 274, 1, 93}, {5000, 4908, 2, 78}, {16499, 16504, 2, 45}};
  for (const auto& cell : cells) {
    // For p = 5000 this gives slot 16, row 10, column 0, stored as the cell's code times 2 plus
    // 78.
    const int s = cell.p / 300, r = cell.p % 300 / 20, c = cell.p % 20;
    const int v = want->Stages[static_cast<std::size_t>(s)][static_cast<std::size_t>(CellIndex(c, r))];
    EXPECT_EQ(MapDataPosition(static_cast<std::size_t>(cell.p)), cell.at) << cell.p;
    EXPECT_EQ(file[cell.at], v * cell.divisor + cell.offset) << cell.p;
  }
}

TEST(MapData, FaultsAreFoundAndLeaveTheOutputAlone) {
  const auto want = RandomStages(3);
  const std::vector<std::uint8_t> good = EncodeMapData(*want);

  // A cell whose divisor is 2 or 3 changed by one no longer divides.
  int tested = 0;
  // Stepping by 97 from 7 samples cells across all checked slots; divisor-1 cells are skipped, as
  // a value changed by one can still read as a valid code there.
  for (int p = 7; p < 16500 && tested < 50; p += 97) {
    const int s = p / 300, r = p % 300 / 20, c = p % 20;
    if (MapDataDivisor(s, r, c) == 1) continue;
    std::vector<std::uint8_t> bad = good;
    bad[MapDataPosition(static_cast<std::size_t>(p))] ^= 1;
    auto out = std::make_unique<TBuiltinStageData>();
    TMapDataCheck fault;
    EXPECT_FALSE(DecodeMapData(bad, *out, &fault)) << p;
    EXPECT_EQ(fault.Slot, s);
    EXPECT_TRUE(fault.Remainder);
    // A failed decode leaves the output's stages as they were, here all zero.
    EXPECT_EQ(out->Stages[0], TCellMap{});
    ++tested;
  }
  // Fifty cells with divisor 2 or 3 must have been found and refused.
  EXPECT_EQ(tested, 50);

  // Attributes: out of range in a checked slot; anything in slot 55.
  auto attrs = std::make_unique<TBuiltinStageData>(*want);
  // Slot 54, the last checked slot, is refused for a MusicNo of 22.
  attrs->Attrs[20][54] = 22;  // MusicNo
  auto out = std::make_unique<TBuiltinStageData>();
  TMapDataCheck fault;
  EXPECT_FALSE(DecodeMapData(EncodeMapData(*attrs), *out, &fault));
  EXPECT_EQ(fault.Slot, 54);
  EXPECT_EQ(fault.Stage.Fault, TStageFault::Attribute);
  attrs = std::make_unique<TBuiltinStageData>(*want);
  attrs->Attrs[0][3] = 4;  // character 4 is fine in a built-in stage
  // Slot 55 is not checked: attributes of 255 and cells of 200 decode, and its attributes come
  // back as stored.
  for (int k = 0; k < TStageAttr::Count; ++k) attrs->Attrs[static_cast<std::size_t>(k)][55] = 255;
  attrs->Stages[55].fill(200);
  EXPECT_TRUE(DecodeMapData(EncodeMapData(*attrs), *out));
  EXPECT_EQ(out->Attrs[0][55], 255);

  // One byte short: slot 55's CloudVariant reads as 0 and the file loads.
  std::vector<std::uint8_t> shortFile = good;
  // The last byte is table 21's entry for slot 55, at 16800 + 56 × 21 + 55 = 18031.
  shortFile.pop_back();
  ASSERT_TRUE(DecodeMapData(shortFile, *out));
  EXPECT_EQ(out->Attrs[19][55], 0);
  // Cut into the cells: stages past the cut no longer decode.
  shortFile.resize(9000);
  EXPECT_FALSE(DecodeMapData(shortFile, *out));
}

// ---------------------------------------------------------------------------

class BuiltinFile : public ::testing::Test {
 protected:
  // Each test starts with an empty stage model and a program folder in a fresh temporary
  // directory, with its data folder created.
  void SetUp() override {
    Stage = {};
    SetProgramFolder(dir.Path().string());
    std::filesystem::create_directories(Paths.DataFolder);
  }
  TempDir dir;
  RecordingDialogs dialogs;
};

TEST_F(BuiltinFile, LoadsIntoTheStageModel) {
  const auto want = RandomStages(4);
  // A good file loads with no dialog and installs the checked stages and every attribute table.
  WriteBytes(Paths.DataFolder + "map.dat", EncodeMapData(*want));
  ASSERT_EQ(LoadBuiltinStagesFile(), TMapDataLoad::Loaded);
  EXPECT_TRUE(dialogs.texts.empty());
  for (int s = 0; s < BuiltinStagesChecked; ++s)
    EXPECT_EQ(Stage.BuiltinStages[static_cast<std::size_t>(s)], want->Stages[static_cast<std::size_t>(s)]);
  EXPECT_EQ(Stage.BuiltinStageAttrs, want->Attrs);
}

TEST_F(BuiltinFile, EachFailureShowsItsMessage) {
  const auto want = RandomStages(5);
  std::vector<std::uint8_t> broken = EncodeMapData(*want);
  // Setting byte 16856, table 1 for slot 0, to 20 makes the otherwise good file fail as broken.
  broken[16800 + 56 * 1 + 0] = 20;  // BackType of slot 0
  const struct {
    const char* what;
    int setup;  // 0 missing, 1 a folder in its place, 2 broken
    TMapDataLoad result;
    const char* text;
  } cases[] = {
      {"missing", 0, TMapDataLoad::Missing, "マップデータがbrimaxdataフォルダ内に存在しません。"},
      {"unreadable", 1, TMapDataLoad::ReadFailed, "マップデータの読込に失敗しました。"},
      {"broken", 2, TMapDataLoad::Broken, "マップデータが壊れています。"},
  };
  for (const auto& c : cases) {
    const std::string path = Paths.DataFolder + "map.dat";
    // The path is removed first so each case builds its own failure; a directory in the file's
    // place gives a read failure rather than a missing file.
    std::filesystem::remove_all(path);
    if (c.setup == 1) std::filesystem::create_directory(path);
    if (c.setup == 2) WriteBytes(path, broken);
    dialogs.texts.clear();
    dialogs.captions.clear();
    dialogs.icons.clear();
    // A marker value that each failure must leave untouched, showing no part of the data was
    // installed.
    Stage.BuiltinStageAttrs[1][0] = 7;
    EXPECT_EQ(LoadBuiltinStagesFile(), c.result) << c.what;
    ASSERT_EQ(dialogs.texts.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.texts[0], c.text);
    EXPECT_EQ(dialogs.captions[0], "Tovarinelle ver.Brimax");
    EXPECT_EQ(dialogs.icons[0], plat::MsgIcon::Error);
    EXPECT_EQ(Stage.BuiltinStageAttrs[1][0], 7) << "nothing installed";
  }
}

// ---------------------------------------------------------------------------

TEST(StageModel, LoadBuiltinStageFillsBothMapsAndTheAttributes) {
  Stage = {};
  const auto d = RandomStages(6);
  Stage.BuiltinStages = d->Stages;
  Stage.BuiltinStageAttrs = d->Attrs;
  Stage.StageNo = 12;
  Stage.StageMaker = "someone";
  Stage.StageMakerBytes.fill('x');
  Stage.ReplayPlayer = "player";
  Stage.ReplayPlayerBytes.fill('y');
  // StageNo 12 selects the slot; the map lands in WorkMap in cell order and in StageMap in file
  // order, and both names with their byte fields are cleared.
  LoadBuiltinStage();
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) ASSERT_EQ(Stage.StageMap[FileIndex(x, y)], Stage.WorkMap[CellIndex(x, y)]);
  EXPECT_EQ(Stage.WorkMap, d->Stages[12]);
  for (int k = 0; k < TStageAttr::Count; ++k) EXPECT_EQ(Stage.Attr[k], d->Attrs[static_cast<std::size_t>(k)][12]);
  EXPECT_EQ(Stage.CharacterNo, Stage.Attr.StageCharacter);
  EXPECT_TRUE(Stage.StageMaker.empty());
  EXPECT_EQ(Stage.StageMakerBytes, TNameField{});
  EXPECT_TRUE(Stage.ReplayPlayer.empty());
  EXPECT_EQ(Stage.ReplayPlayerBytes, TNameField{});

  // A character chosen by hand stays; the stage's own is still loaded.
  Stage.BuiltinStageAttrs[0][13] = 2;
  Stage.StageNo = 13;
  Stage.CharacterNo = 4;
  Stage.CharacterOverride = 1;
  LoadBuiltinStage();
  EXPECT_EQ(Stage.Attr.StageCharacter, 2);
  EXPECT_EQ(Stage.CharacterNo, 4);

  // A file stage: WorkMap from StageMap, attributes untouched.
  Stage.StageMap = ValidMap();
  const TStageAttr before = Stage.Attr;
  // CopyMapToWork converts StageMap, here with its start at (2, 12), into WorkMap and leaves Attr
  // as it was.
  CopyMapToWork();
  EXPECT_EQ(Stage.WorkMap, FileMapToCellMap(ValidMap()));
  EXPECT_EQ(Stage.WorkMap[CellIndex(2, 12)], tcStart);
  EXPECT_EQ(Stage.Attr, before);
}

// ---------------------------------------------------------------------------

TEST(StageSources, BuilderRoundTrip) {
  TempDir src;
  const auto want = RandomStages(7);
  WriteSources(*want, src);
  auto read = std::make_unique<TBuiltinStageData>();
  TSourceError error;
  // Reading the sources back gives every slot exactly, slot 55 included, unlike DecodeMapData.
  ASSERT_TRUE(ReadStageSources(src.Path().string(), *read, error)) << error.Text();
  EXPECT_EQ(read->Stages, want->Stages);
  EXPECT_EQ(read->Attrs, want->Attrs);

  // The tool itself: sources -> map.dat -> the game's reader.
  const char* bin = std::getenv("BRIMAX_BINARY_DIR");
  if (!bin) BRIMAX_MISSING(harness::Need::Data) << "BRIMAX_BINARY_DIR not set";
  TempDir out;
  const std::string mapDat = out.File("map.dat");
  const std::string cmd = std::string(bin) + "/stagebuild " + src.Path().string() + " " + mapDat;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<std::uint8_t> file = ReadAll(mapDat);
  EXPECT_EQ(file, EncodeMapData(*want)) << "the same sources give the same bytes";
  auto got = std::make_unique<TBuiltinStageData>();
  ASSERT_TRUE(DecodeMapData(file, *got));
  ExpectSameStages(*got, *want);
}

TEST(StageSources, SpareSlotMayBeLeftOut) {
  TempDir src;
  auto want = RandomStages(8);
  // Only the checked slots are written, so the spare slot reads as an empty stage with zero
  // attributes; removing stage54.txt then makes the read fail with a message naming that file.
  WriteSources(*want, src, BuiltinStagesChecked);
  auto read = std::make_unique<TBuiltinStageData>();
  TSourceError error;
  ASSERT_TRUE(ReadStageSources(src.Path().string(), *read, error)) << error.Text();
  EXPECT_EQ(read->Stages[55], TCellMap{});
  EXPECT_EQ(read->Attrs[19][55], 0);
  std::filesystem::remove(src.File("stage54.txt"));
  EXPECT_FALSE(ReadStageSources(src.Path().string(), *read, error));
  EXPECT_NE(error.Text().find("stage54.txt: missing stage source"), std::string::npos) << error.Text();
}

// A stage source as the content files write it.
std::string SourceText() {
  return "# a test stage\n"
         "stage 3\n"
         "StageCharacter 4\n"
         "BackType 7\n"
         "BackVariant 8\n"
         "MusicNo 21\n"
         "\n"
         "map\n"
         "########################################\n"
         "##..................................Fb##\n"
         "##..H=..KD..Bl..Js..k...o.G#G.Cl..GL..##\n"
         "##..........................Br..of..ON##\n"
         "##..H~..Sa..Sb..J1..^^..Rv..L0..L1..L2##\n"
         "##..L3..Hd..Wi..Wp..Wp..Ic..........##\n"
         "##....................................##\n"
         "##....................................##\n"
         "##....................................##\n"
         "##....................................##\n"
         "##....................................##\n"
         "##....................................##\n"
         "##....................................##\n"
         "##P>................................>>##\n"
         "##############<<######Sf##Ic##Fb######\n"
         "end\n";
}

TEST(StageSources, ParsesEveryTokenAndAttribute) {
  std::string text = SourceText();
  // Fix the two short rows written above for readability: pad to 20 cells.
  TSourceError error;
  std::optional<TStageSource> s = ParseStageSource(text, "stage03.txt", error);
  ASSERT_FALSE(s);
  EXPECT_EQ(error.Line, 14) << error.Text();  // the row of 19 cells

  // Both short rows are padded to 40 characters with empty or border cells.
  text.replace(text.find("##..L3..Hd..Wi..Wp..Wp..Ic..........##"), 38, "##..L3..Hd..Wi..Wp..Wp..Ic............##");
  text.replace(text.find("##############<<######Sf##Ic##Fb######"), 38, "##############<<######Sf##Ic##Fb########");
  s = ParseStageSource(text, "stage03.txt", error);
  ASSERT_TRUE(s) << error.Text();
  EXPECT_EQ(s->Slot, 3);
  EXPECT_EQ(s->Attr.StageCharacter, 4);
  EXPECT_EQ(s->Attr.BackVariant, 8);
  EXPECT_EQ(s->Attr.MusicNo, 21);
  // BlockType is not in the source and stays 0.
  EXPECT_EQ(s->Attr.BlockType, 0);
  const struct {
    int x, y;
    std::uint8_t code;
  } cells[] = {{2, 2, tcLadder},
               {4, 2, tcKeyDoor},
               {6, 2, tcBalloon},
               {8, 2, tcJumpStand},
               {10, 2, tcKey},
               {12, 2, tcMagicBall},
               {13, 2, tcGateClosed},
               {14, 2, tcGateOpen},
               {15, 2, tcCloud},
               {17, 2, tcGoal},
               {14, 3, tcBarrier},
               {16, 3, tcOffBlock},
               {18, 3, tcOnBlock},
               {2, 4, tcRopeLadder},
               {4, 4, tcSwitchA},
               {6, 4, tcSwitchB},
               {8, 4, tcOneShotStand},
               {10, 4, tcUpdraft},
               {12, 4, tcConveyorReverser},
               {14, 4, tcLift},
               {16, 4, tcLift1},
               {18, 4, tcLift2},
               {2, 5, tcLift3},
               {4, 5, tcHandle},
               {6, 5, tcInertWarp},
               {8, 5, tcWarp},
               {12, 5, tcIceBlock},
               {1, 13, tcStart},
               {18, 13, tcConveyorRight},
               {7, 14, tcConveyorLeft},
               {11, 14, tcSealedFloor},
               {18, 1, tcForbiddenFloor},
               {0, 0, tcBlock},
               {1, 1, tcEmpty}};
  // A token's x is its character offset over two: Fb at offsets 36-37 of row 1 is cell (18, 1).
  for (const auto& c : cells) EXPECT_EQ(s->Map[FileIndex(c.x, c.y)], c.code) << c.x << "," << c.y;
  EXPECT_TRUE(CheckStage(s->Map, s->Attr, ReplayCharacterMax).Valid());
  // Formatting, parsing and formatting again must give the same text.
  EXPECT_EQ(FormatStageSource(*s), FormatStageSource(*ParseStageSource(FormatStageSource(*s), "x", error)));
}

TEST(StageSources, RefusesMalformedSourcesWithFileAndLine) {
  TStageSource good;
  good.Slot = 3;
  good.Map = ValidMap();
  const std::string base = FormatStageSource(good);  // line 1 stage, 2-23 attributes, 24 map, 25-39 rows, 40 end
  // An interior row with one token at column x.
  const auto rowWith = [](int x, const std::string& token) {
    std::string row = "##" + std::string(36, '.') + "##";
    row.replace(static_cast<std::size_t>(2 * x), 2, token);
    return row;
  };
  const auto replaceLine = [&](int line, const std::string& with) {
    std::string out;
    std::istringstream in(base);
    std::string l;
    // Lines are numbered from 1, and each rebuilt line ends with a newline.
    for (int n = 1; std::getline(in, l); ++n) out += (n == line ? with : l) + "\n";
    return out;
  };
  const struct {
    const char* what;
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      {"no header", replaceLine(1, "stage"), 1, "stage number"},
      {"header not first", replaceLine(1, "MusicNo 3"), 1, "expected \"stage NN\""},
      {"unknown attribute", replaceLine(2, "Colour 3"), 2, "unknown attribute"},
      {"value too big", replaceLine(3, "BackType 256"), 3, "needs a value"},
      {"negative value", replaceLine(3, "BackType -1"), 3, "needs a value"},
      {"attribute twice", replaceLine(3, "StageCharacter 1"), 3, "given twice"},
      {"trailing words", replaceLine(4, "BlockType 1 2"), 4, "unexpected text"},
      {"unknown cell", replaceLine(30, rowWith(2, "zz")), 30, "unknown cell \"zz\""},
      {"short row", replaceLine(30, "##" + std::string(34, '.') + "##"), 30, "40 characters"},
      {"comment in the map", replaceLine(30, "# a comment"), 40, "14 rows"},
      {"missing row", replaceLine(30, ""), 40, "14 rows"},
      {"extra row", replaceLine(40, "########################################"), 40, "more than 15"},
      {"text after end", base + "MusicNo 2\n", 41, "after \"end\""},
      {"no end", replaceLine(40, ""), 0, "not closed"},
      {"no map", "stage 3\nMusicNo 1\n", 0, "no \"map\""},
      {"empty", "# nothing\n", 0, "empty source"},
      // Breaking the stage rules is refused with the line that breaks them.
      {"border cell 0", replaceLine(25, "..######################################"), 25, "border cell"},
      {"character 5", replaceLine(2, "StageCharacter 5"), 2, "StageCharacter out of range"},
      {"variant over its type", replaceLine(5, "BackVariant 3"), 5, "BackVariant out of range"},
      {"second start", replaceLine(30, rowWith(5, "P>")), 0, "2 start cells"},
      {"one warp", replaceLine(30, rowWith(5, "Wp")), 0, "1 warp cells"},
  };
  // Each case writes a full valid set of sources, then overwrites only stage03.txt, so the error
  // must name that file with the expected line and message.
  for (const auto& c : cases) {
    TempDir dir;
    auto d = RandomStages(10);
    WriteSources(*d, dir);
    WriteBytes(dir.File("stage03.txt"), std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
    auto out = std::make_unique<TBuiltinStageData>();
    TSourceError error;
    ASSERT_FALSE(ReadStageSources(dir.Path().string(), *out, error)) << c.what;
    EXPECT_EQ(error.Line, c.line) << c.what << ": " << error.Text();
    EXPECT_NE(error.Text().find("stage03.txt"), std::string::npos) << c.what;
    EXPECT_NE(error.Message.find(c.message), std::string::npos) << c.what << ": " << error.Text();
  }
}

TEST(StageSources, ToolRefusesWithStatusAndMessage) {
  const char* bin = std::getenv("BRIMAX_BINARY_DIR");
  if (!bin) BRIMAX_MISSING(harness::Need::Data) << "BRIMAX_BINARY_DIR not set";
  TempDir dir;
  auto d = RandomStages(11);
  d->Stages[7][CellIndex(0, 3)] = tcEmpty;  // an open border
  WriteSources(*d, dir);
  TempDir out;
  const std::string log = out.File("log.txt");
  const std::string cmd =
      std::string(bin) + "/stagebuild " + dir.Path().string() + " " + out.File("map.dat") + " 2> " + log;
  // The stderr redirect captures the tool's message; a refused build must exit nonzero and write
  // no map.dat.
  const int status = std::system(cmd.c_str());
  EXPECT_NE(status, 0);
  EXPECT_FALSE(std::filesystem::exists(out.File("map.dat")));
  const std::vector<std::uint8_t> text = ReadAll(log);
  const std::string message(text.begin(), text.end());
  EXPECT_NE(message.find("stage07.txt:28: stage 7: border cell"), std::string::npos) << message;
}

}  // namespace
