// The built-in stages: every source parses and passes the rules the game
// checks at start-up, the built map.dat reads back as the sources, and the
// set as a whole gives the game what it needs.
#include <gtest/gtest.h>

#ifdef CONTENT_AUDIO_HAVE_STAGE_READER

#include <memory>
#include <set>

#include "content/stagebuild/stage_source.h"
#include "shell/files/builtin_stages.h"
#include "test_paths.h"

namespace {

std::unique_ptr<TBuiltinStageData> ReadSources() {
  auto data = std::make_unique<TBuiltinStageData>();
  TSourceError error;
  bool ok = ReadStageSources(SourceDir() + "/content/stages", *data, error);
  EXPECT_TRUE(ok) << error.Text();
  return ok ? std::move(data) : nullptr;
}

uint8_t Cell(const TCellMap& m, int x, int y) { return m[static_cast<size_t>(CellIndex(x, y))]; }

TEST(Stages, SourcesParseAndPassTheStartUpRules) { EXPECT_NE(ReadSources(), nullptr); }

TEST(Stages, TheBuiltFileReadsBackAsTheSources) {
  auto src = ReadSources();
  ASSERT_NE(src, nullptr);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadAll(DataDir() + "/map.dat", bytes)) << "map.dat missing: build the game data first";
  EXPECT_EQ(bytes.size(), MapDataSize);
  auto built = std::make_unique<TBuiltinStageData>();
  TMapDataCheck fault;
  ASSERT_TRUE(DecodeMapData(bytes, *built, &fault)) << "slot " << fault.Slot;
  for (int s = 0; s < BuiltinStagesChecked; ++s)
    EXPECT_EQ(built->Stages[static_cast<size_t>(s)], src->Stages[static_cast<size_t>(s)]) << "stage " << s;
  EXPECT_EQ(built->Attrs, src->Attrs);
}

TEST(Stages, TheSetCoversWhatTheGameNeeds) {
  auto src = ReadSources();
  ASSERT_NE(src, nullptr);
  const auto& attrs = src->Attrs;
  const int character = 0, music = 20;  // memory order of the attributes
  ASSERT_EQ(StageAttrNames[character], std::string("StageCharacter"));
  ASSERT_EQ(StageAttrNames[music], std::string("MusicNo"));

  std::set<int> codes, characters, tracks;
  for (int s = 0; s < BuiltinStagesChecked; ++s) {
    SCOPED_TRACE("stage " + std::to_string(s));
    const TCellMap& m = src->Stages[static_cast<size_t>(s)];
    int startX = -1, startY = -1;
    for (int x = 0; x < MapWidth; ++x)
      for (int y = 0; y < MapHeight; ++y) {
        codes.insert(Cell(m, x, y));
        if (Cell(m, x, y) == tcStart) startX = x, startY = y;
      }
    ASSERT_GE(startX, 0);
    // The player starts standing on something, not in mid-air.
    const std::set<int> fallThrough{0, 7, 10, 16, 18, 21, 32, 33};
    EXPECT_EQ(fallThrough.count(Cell(m, startX, startY + 1)), 0u);
    characters.insert(attrs[character][static_cast<size_t>(s)]);
    tracks.insert(attrs[music][static_cast<size_t>(s)]);
  }
  // Every object kind appears somewhere in the 55 stages.
  for (int code = 0; code <= MaxTileCode; ++code) EXPECT_EQ(codes.count(code), 1u) << "tile code " << code;
  EXPECT_EQ(characters, (std::set<int>{0, 1, 2, 3, 4}));
  for (int t = 0; t <= 21; ++t) EXPECT_EQ(tracks.count(t), 1u) << "music " << t;
}

}  // namespace

#endif
