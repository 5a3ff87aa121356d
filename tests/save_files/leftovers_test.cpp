// The temporary files of saves cut short: which names are a save's
// leftovers (only the shape the writer gives them, which no user gives a
// file), and their removal, which takes only regular files of those names
// (a link is not followed, a folder or a FIFO is left).
#include "save_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "files/atomic_write.h"
#include "files/leftovers.h"

namespace {

namespace fs = std::filesystem;

// The name a save's temporary file gets: the save's, the writer's infix
// and six letters or digits.
std::string Temp(const std::string& save, const std::string& suffix) {
  return save + std::string(SaveTempInfix) + suffix;
}

TEST(Leftovers, OnlyTheNamesASaveMakesAreLeftovers) {
  struct Row {
    std::string file;
    bool leftover;
  };
  const Row rows[] = {
      {Temp("brimax.sav", "A1b2C3"), true},
      {Temp("brimax.sav", "000000"), true},
      {Temp("brimax.sav", "zzzzzz"), true},
      {Temp("brimax.sav", "A1b2C"), false},
      {Temp("brimax.sav", "A1b2C3x"), false},
      {Temp("brimax.sav", "A1b2-3"), false},
      {Temp("brimax.sav", "A1b.C3"), false},
      {Temp("brimax.rlt", "A1b2C3"), false},
      {"x" + Temp("brimax.sav", "A1b2C3"), false},
      {Temp("brimax.sav", ""), false},
      {"brimax.sav", false},
      {"", false},
      // A user's own file, and the temporary files of older builds: none is
      // the writer's now.
      {"brimax.sav.tmpbackup", false},
      {"brimax.sav.tmpA1b2C3", false},
      {"brimax.sav.tmp000000", false},
  };
  for (const Row& r : rows) EXPECT_EQ(IsLeftoverOf(r.file, "brimax.sav"), r.leftover) << r.file;
  EXPECT_FALSE(IsLeftoverOf(Temp("", "A1b2C3"), ""));
}

// What the writer leaves when it is cut short is a leftover by name.
TEST_F(SaveFilesTest, AWriteCutShortLeavesALeftoverOfItsSave) {
  const fs::path dir = Root / "savedata";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Killed between the write and the rename (as a power cut or a kill
    // would leave it): the writer's temporary file stays.
    AtomicWriteCalls.Rename = [](const char*, const char*) -> int { _exit(0); };
    const std::uint8_t b = 1;
    WriteFileAtomic((dir / "brimax.sav").string(), &b, 1);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(IsLeftoverOf(names[0], "brimax.sav")) << names[0];
}

TEST_F(SaveFilesTest, RemovingLeftoversTakesOnlyRegularFilesOfTheGivenSaves) {
  const fs::path dir = Root / "savedata";
  WriteBytes(dir / Temp("brimax.sav", "AAAAAA"), {1});
  WriteBytes(dir / Temp("brimax.rlt", "BBBBBB"), {1});
  WriteBytes(dir / Temp("brimax.cfg", "CCCCCC"), {1});  // not asked for
  WriteBytes(dir / "brimax.sav", {7});
  // The user's own copy, and what an older build left: not ours to take.
  WriteBytes(dir / "brimax.sav.tmpbackup", {8});
  WriteBytes(dir / "brimax.sav.tmpAAAAAA", {8});
  // A link of a leftover's name is not followed: what it names stays, and
  // so does the link.
  WriteBytes(Root / "precious", {9});
  fs::create_symlink(Root / "precious", dir / Temp("brimax.sav", "LINKED"));
  fs::create_directory(dir / Temp("brimax.sav", "FOLDER"));
  ASSERT_EQ(mkfifo((dir / Temp("brimax.rlt", "AFIFO0")).c_str(), 0644), 0);

  const std::array<const char*, 2> saves = {"brimax.sav", "brimax.rlt"};
  EXPECT_EQ(RemoveLeftovers(dir.string(), saves), 2);
  EXPECT_FALSE(fs::exists(dir / Temp("brimax.sav", "AAAAAA")));
  EXPECT_FALSE(fs::exists(dir / Temp("brimax.rlt", "BBBBBB")));
  for (const std::string& kept :
       {Temp("brimax.cfg", "CCCCCC"), std::string("brimax.sav"), Temp("brimax.sav", "FOLDER"),
        Temp("brimax.rlt", "AFIFO0"), std::string("brimax.sav.tmpbackup"), std::string("brimax.sav.tmpAAAAAA")})
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / kept))) << kept;
  EXPECT_TRUE(fs::is_symlink(dir / Temp("brimax.sav", "LINKED")));
  EXPECT_EQ(ReadBytes(Root / "precious"), std::vector<std::uint8_t>{9});
  // A missing folder is nothing to do.
  EXPECT_EQ(RemoveLeftovers((Root / "none").string(), saves), 0);
}

}  // namespace
