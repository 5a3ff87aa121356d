// The window's handlers: files dropped on it (accepted only on the
// file-stage screen) and the repaint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/stage_model.h"
#include "platform/draw_log.h"
#include "program/main_form.h"
#include "services/main_unit.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "services_fixture.h"
#include "support/needs.h"

namespace servicestest {
namespace {

// The refusal message for drops away from the accepted screen; each refused case queues an Ok
// answer for it and expects it as the only dialog text.
constexpr const char* kRefusal = "エディットステージ選択画面以外では、ファイル読込処理は実行されません。";

// Each test starts on the file-stage screen with three balloons and two magic balls, so a load
// shows by resetting both to zero and a refusal by leaving them.
class DropTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    MakeSurfacesWithStrip();
    MainUnit.GameState = gsFileStage;
    // The preview hook just counts calls, so previews tells how often the drop handling asked for
    // a preview.
    Screens.DrawStagePreview = [this] { ++previews; };
    Stage.BalloonObjects.Count = 3;
    Stage.MagicBallTotal = 2;
  }
  // Returns the full path, the form FilesDropped receives and LoadedFileName is compared against.
  std::string PutStage(const std::string& rel) {
    session->folder.PutFile(rel, ValidStageFileBytes());
    return session->folder.At(rel);
  }
  // Drops the files; true when the preview was shown on the back buffer.
  bool Drop(const std::vector<std::string>& files) {
    // Logging only around the call keeps other drawing out of the records that the loop below
    // searches.
    plat::EnableDrawLog();
    FilesDropped(files);
    plat::DisableDrawLog();
    // A preview counts as shown only for a BlitCopy from StaticLayer with exactly these arguments.
    for (const auto& r : plat::DrawLog.Records)
      if (r.primitive == "BlitCopy" && r.src == &Surfaces.StaticLayer &&
          r.args == std::vector<int>{0, 0, 646, 466, 8, 6})
        return true;
    return false;
  }
  int previews = 0;
};

TEST_F(DropTest, OneStageFileOnTheFileStageScreenIsLoadedAndPreviewed) {
  const std::string path = PutStage("drop/one.tvm");
  EXPECT_TRUE(Drop({path}));
  EXPECT_EQ(session->dialogs.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(MainUnit.LoadedFileName, path);
  EXPECT_EQ(Stage.BalloonObjects.Count, 0);
  EXPECT_EQ(Stage.MagicBallTotal, 0);
}

TEST_F(DropTest, RefusedDropsLoadNothing) {
  struct Case {
    const char* name;
    std::uint8_t state;
    int wipeOutFrame;
    int wipeInRunning;
    int files;
    std::vector<std::string> messages;
    bool countsCleared;
  };
  const std::vector<Case> cases = {
      {"title screen", gsTitle, 0, 0, 1, {kRefusal}, false},
      {"closing wipe done, opening not begun", gsFileStage, 31, 0, 1, {kRefusal}, false},
      {"two files", gsFileStage, 0, 0, 2, {"複数のファイルはロードできません。"}, true},
  };
  // State carries from case to case, so each case sets the screen and both wipe fields, puts the
  // balloon count back to 3 and queues its expected answers before dropping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainUnit.GameState = c.state;
    Wipes.WipeOutFrame = c.wipeOutFrame;
    Wipes.WipeInRunning = static_cast<std::uint8_t>(c.wipeInRunning);
    Stage.BalloonObjects.Count = 3;
    session->dialogs.ClearSeen();
    for (const auto& m : c.messages) session->dialogs.Answer(plat::MsgResult::Ok, m);
    std::vector<std::string> files = {PutStage("a.tvm")};
    if (c.files == 2) files.push_back(PutStage("b.tvm"));
    EXPECT_FALSE(Drop(files));
    EXPECT_EQ(session->dialogs.MessageTexts(), c.messages);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(MainUnit.FileLoaded, 0);
    // The two-file refusal still clears the counts though nothing is loaded; the screen and wipe
    // refusals leave them at 3.
    EXPECT_EQ(Stage.BalloonObjects.Count, c.countsCleared ? 0 : 3);
  }
  // While the opening wipe runs a drop is taken.
  MainUnit.GameState = gsFileStage;
  // The same closing-wipe frame as the second case, but with the opening wipe running, is
  // accepted.
  Wipes.WipeOutFrame = 31;
  Wipes.WipeInRunning = 1;
  EXPECT_TRUE(Drop({PutStage("c.tvm")}));
}

TEST_F(DropTest, BrokenFileIsReportedWithoutPreview) {
  // Bytes that are not a stage: one dialog is expected, the counts are still cleared and nothing
  // is marked loaded.
  session->folder.PutFile("bad.tvm", std::string(418, '\x7f'));
  session->dialogs.Answer(plat::MsgResult::Ok, "ステージデータが壊れています。");
  EXPECT_FALSE(Drop({session->folder.At("bad.tvm")}));
  EXPECT_EQ(previews, 0);
  EXPECT_EQ(MainUnit.FileLoaded, 0);
  EXPECT_EQ(Stage.BalloonObjects.Count, 0);
}

TEST_F(DropTest, RepaintShowsTheBackBuffer) {
  if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
  // One marked pixel in the back buffer must appear at the same coordinates in the read-back
  // window after FormPaint.
  Surfaces.BackBuffer.At(10, 20) = plat::Rgb(1, 2, 3);
  FormPaint();
  const auto shown = MainForm.Form->ReadPixels();
  if (!shown) BRIMAX_MISSING(harness::Need::Display) << "this window cannot be read back";
  ASSERT_EQ(shown->width, 640);
  EXPECT_EQ(shown->At(10, 20), plat::Rgb(1, 2, 3));
}

}  // namespace
}  // namespace servicestest
