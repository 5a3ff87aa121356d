// The built-in stages: every source parses and passes the rules the game
// checks at start-up, the game loads the built map.dat as the sources say,
// and the set as a whole gives the game what it needs.
#include <gtest/gtest.h>

#ifdef CONTENT_AUDIO_HAVE_STAGE_READER

#include <memory>
#include <set>

#include "content/stagebuild/stage_source.h"
#include "files/builtin_stages.h"
#include "files/paths.h"
#include "model/stage_model.h"
#include "platform/dialogs.h"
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

// Counts the message boxes the start-up would show.
class CountingDialogs : public plat::DialogBackend {
 public:
  int messages = 0;
  plat::MsgResult Message(const std::string&, const std::string&, plat::MsgButtons, plat::MsgIcon) override {
    ++messages;
    return plat::MsgResult::Ok;
  }
  std::optional<std::string> OpenFile(const plat::FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const plat::FileDialogRequest&) override { return std::nullopt; }
};

TEST(Stages, TheGameLoadsTheBuiltFileWithoutAMessage) {
  auto src = ReadSources();
  ASSERT_NE(src, nullptr);
  CountingDialogs dialogs;
  plat::SetDialogBackend(&dialogs);
  const TPathsState savedPaths = Paths;
  SetProgramFolder(EnvDir("BRIMAX_BINARY_DIR"));
  Stage = {};
  TMapDataLoad result = LoadBuiltinStagesFile();
  Paths = savedPaths;
  plat::SetDialogBackend(nullptr);
  EXPECT_EQ(result, TMapDataLoad::Loaded);
  EXPECT_EQ(dialogs.messages, 0);
  // What the game holds after start-up is exactly what the sources say.
  for (int s = 0; s < BuiltinStagesChecked; ++s)
    EXPECT_EQ(Stage.BuiltinStages[static_cast<size_t>(s)], src->Stages[static_cast<size_t>(s)]) << "stage " << s;
  EXPECT_EQ(Stage.BuiltinStageAttrs, src->Attrs);
  Stage = {};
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
