/*
 * Checks the test harness itself. RunFolder makes a throwaway game folder with its subfolders and
 * deletes it at the end of its scope. Session replays scripted input and message-box answers frame
 * by frame, and on destruction turns off the test clock, drops held keys and clears the frame
 * hook.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "support/session.h"

namespace {

// A failed stat gives false, so a missing path counts as no folder.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(RunFolder, HoldsTheGameFoldersAndGoesAway) {
  std::string path;
  {
    harness::RunFolder run;
    path = run.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    for (const char* sub : {"brimaxdata", "brimaxogg", "savedata"}) EXPECT_TRUE(IsFolder(path + sub)) << sub;

    // The length is passed explicitly so the zero byte and the byte after it are kept.
    run.PutFile("savedata/brimax.cfg", std::string("\x01\x02\x00\x04", 4));
    EXPECT_EQ(run.ReadFile("savedata/brimax.cfg"), std::string("\x01\x02\x00\x04", 4));
    EXPECT_EQ(run.SavePath("brimax.cfg"), path + "savedata/brimax.cfg");
    run.PutFile("deeper/folder/x.bin", std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_TRUE(run.Exists("deeper/folder/x.bin"));
    run.Remove("deeper");
    EXPECT_FALSE(run.Exists("deeper"));
    EXPECT_EQ(run.ReadFile("missing"), std::nullopt);
  }
  EXPECT_FALSE(IsFolder(path)) << "the run folder was left behind";
}

TEST(Session, FeedsEachFrameItsScriptedInputAndCleansUp) {
  {
    harness::Session session(1000);
    session.input.Hold(plat::vk::Right, 1, 2).Tap(plat::vk::Z, 3);
    session.dialogs.Answer(plat::MsgResult::Yes, "終了しますか？");

    std::string seen;
    // Hold(Right, 1, 2) marks frames 1 and 2 and Tap(Z, 3) marks frame 3, so five BeginFrame calls
    // build the string checked below.
    for (int f = 0; f < 5; ++f) {
      plat::BeginFrame();
      seen += plat::QueryKey(plat::vk::Right) ? 'R' : '.';
      seen += plat::QueryKey(plat::vk::Z) ? 'Z' : '.';
      seen += ' ';
    }
    EXPECT_EQ(seen, ".. R. R. .Z .. ");
    EXPECT_EQ(session.Frame(), 5);
    EXPECT_TRUE(plat::TestClockActive());
    EXPECT_EQ(plat::MessageBox("Tovarinelle ver.Brimax", "終了しますか？", plat::MsgButtons::YesNo),
              plat::MsgResult::Yes);
    plat::JoyInfo joy;
    EXPECT_EQ(plat::ReadJoystick(joy), plat::kJoyUnplugged);
    // Checked after the scope: ending the session must release this key.
    plat::InjectKey(plat::vk::X, true);  // left down at the end
  }
  EXPECT_FALSE(plat::TestClockActive());
  EXPECT_FALSE(plat::QueryKey(plat::vk::X));
  EXPECT_FALSE(plat::Clock.FrameHook);
}

}  // namespace
