// The temporary files of saves cut short: which names are a save's
// leftovers, and their removal, which takes only regular files of those
// names (a link is not followed, a folder or a FIFO is left).
#include "save_fixture.h"

#include <sys/stat.h>

#include <array>

#include "files/leftovers.h"

namespace {

namespace fs = std::filesystem;

TEST(Leftovers, OnlyTheNamesASaveMakesAreLeftovers) {
  struct Row {
    const char* file;
    bool leftover;
  };
  const Row rows[] = {
      {"brimax.sav.tmpA1b2C3", true},  {"brimax.sav.tmp000000", true},   {"brimax.sav.tmpzzzzzz", true},
      {"brimax.sav.tmpA1b2C", false},  {"brimax.sav.tmpA1b2C3x", false}, {"brimax.sav.tmpA1b2-3", false},
      {"brimax.sav.tmpA1b.C3", false}, {"brimax.sav.TMPA1b2C3", false},  {"brimax.sav", false},
      {"brimax.rlt.tmpA1b2C3", false}, {"xbrimax.sav.tmpA1b2C3", false}, {"brimax.sav.tmp", false},
      {"brimax.savXtmpA1b2C3", false}, {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(IsLeftoverOf(r.file, "brimax.sav"), r.leftover) << r.file;
}

TEST_F(SaveFilesTest, RemovingLeftoversTakesOnlyRegularFilesOfTheGivenSaves) {
  const fs::path dir = Root / "savedata";
  WriteBytes(dir / "brimax.sav.tmpAAAAAA", {1});
  WriteBytes(dir / "brimax.rlt.tmpBBBBBB", {1});
  WriteBytes(dir / "brimax.cfg.tmpCCCCCC", {1});  // not asked for
  WriteBytes(dir / "brimax.sav", {7});
  // A link of a leftover's name is not followed: what it names stays, and
  // so does the link.
  WriteBytes(Root / "precious", {9});
  fs::create_symlink(Root / "precious", dir / "brimax.sav.tmpLINKED");
  fs::create_directory(dir / "brimax.sav.tmpFOLDER");
  ASSERT_EQ(mkfifo((dir / "brimax.rlt.tmpAFIFO0").c_str(), 0644), 0);

  const std::array<const char*, 2> saves = {"brimax.sav", "brimax.rlt"};
  EXPECT_EQ(RemoveLeftovers(dir.string(), saves), 2);
  EXPECT_FALSE(fs::exists(dir / "brimax.sav.tmpAAAAAA"));
  EXPECT_FALSE(fs::exists(dir / "brimax.rlt.tmpBBBBBB"));
  for (const char* kept : {"brimax.cfg.tmpCCCCCC", "brimax.sav", "brimax.sav.tmpFOLDER", "brimax.rlt.tmpAFIFO0"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / kept))) << kept;
  EXPECT_TRUE(fs::is_symlink(dir / "brimax.sav.tmpLINKED"));
  EXPECT_EQ(ReadBytes(Root / "precious"), std::vector<std::uint8_t>{9});
  // A missing folder is nothing to do.
  EXPECT_EQ(RemoveLeftovers((Root / "none").string(), saves), 0);
}

}  // namespace
