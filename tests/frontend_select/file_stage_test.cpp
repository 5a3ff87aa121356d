// The file-stage screen: loading through the open dialog, the corner marks
// of a loaded file's clear state, playing it, the way back to the title, and
// the reset of a cleared stage file to clearable.
#include "frontend/file_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/integrity.h"
#include "files/stage_files.h"
#include "frontend/front_state.h"
#include "model/stage_model.h"
#include "platform/keys.h"
#include "select_fixture.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"

namespace selecttest {
namespace {

namespace vk = plat::vk;

constexpr const char* kResetQuestion = "このステージを未クリア(クリア可能)の状態に変更しますか？";

class FileStageTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    if (IsSkipped()) return;
    MainUnit.GameState = gsFileStage;
    MainUnit.SavedStageNo = 9;
    Stage.StageNo = 9;
    LoadBuiltinStage();
  }
  // A stage file in the run folder; cleared with its certificate or not.
  std::string PutStageFile(const std::string& name, bool cleared, std::uint8_t character = 2) {
    TStageFileData d;
    d.Map = MakeMap(tcKey);
    d.Attr.StageCharacter = character;
    if (cleared) {
      d.ClearCert = ComputeClearCert(d.Map);
      d.ClearableMark = ClearableMarkOf(d.Map);
    }
    session->folder.PutFile(name, EncodeStageFile(d, TMarkByte::Always));
    return session->folder.Path() + name;
  }
  std::string PutVdmFile(const std::string& name) {
    TVdmFileData v;
    v.Map = MakeMap(tcKey);
    v.ClearedFlag = 1;
    session->folder.PutFile(name, EncodeVdmFile(v));
    return session->folder.Path() + name;
  }
  // Runs the screen; a late Esc makes sure it ends.
  void Run() {
    session->input.Press(vk::Escape, std::max(session->input.LastFrame(), Frames()) + 4);
    RunFileStageScreen();
  }
  // Loads `path` with the load item.
  void Load(const std::string& path) {
    MainUnit.GameState = gsFileStage;
    MainUnit.StageMenuCursor = fsLoad;
    Input.KeyLatch = 0;
    session->dialogs.AnswerOpen(path);
    session->input.Press(vk::Z, Frames() + 1);
    Run();
  }
  // The source row of the cleared badges drawn in the corners, -1 for the
  // clearable mark, -2 for none.
  static int CornerLook() {
    const auto badges = Draws("BlitMasked", 16);
    if (!badges.empty()) return badges.back().args[1];
    return Draws("BlitMaskedX", 22).empty() ? -2 : -1;
  }
};

TEST_F(FileStageTest, LoadingAClearedStageFileShowsItsBadgeAndPlaysIt) {
  const std::string path = PutStageFile("cleared.tvm", true, 3);
  plat::EnableDrawLog();
  Load(path);
  plat::DisableDrawLog();
  EXPECT_EQ(MainUnit.LoadResult, 1);
  EXPECT_EQ(MainUnit.StartupFileLoaded, 1);
  EXPECT_EQ(ReplayLog.Recording, 1);
  EXPECT_EQ(CornerLook(), 0);
  EXPECT_EQ(MainUnit.GameState, gsTitle);  // the closing Esc
  EXPECT_EQ(Stage.StageNo, 9);

  // Play: the file stage with its own character.
  MainUnit.GameState = gsFileStage;
  MainUnit.StageMenuCursor = fsPlay;
  Input.KeyLatch = 0;
  Stage.CharacterNo = 0;
  session->input.Press(vk::Z, Frames() + 1);
  Run();
  EXPECT_EQ(MainUnit.GameState, gsStartStage);
  EXPECT_EQ(Stage.StageNo, FileStageNo);
  EXPECT_EQ(Stage.CharacterNo, 3);
  EXPECT_EQ(Stage.StageMap[FileIndex(10, 5)], tcKey);
  EXPECT_EQ(stageMusic, 1);
}

TEST_F(FileStageTest, CancelledLoadPlaysThePauseSoundAndKeepsTheStage) {
  session->dialogs.AnswerOpen(std::nullopt);
  MainUnit.StageMenuCursor = fsLoad;
  ForgetEffects();
  session->input.Press(vk::Z, Frames() + 1);
  plat::EnableDrawLog();
  Run();
  plat::DisableDrawLog();
  EXPECT_EQ(MainUnit.LoadResult, 0);
  EXPECT_EQ(MainUnit.StartupFileLoaded, 0);
  EXPECT_EQ(CornerLook(), -2);
  const auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "STAGE E"), texts.end());
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Maker", 0) == 0; }),
            0);
}

TEST_F(FileStageTest, CornersByEditionAndClearState) {
  struct Case {
    std::string name;
    bool vdm;
    bool cleared;
    int look;
  };
  const Case cases[] = {{"a.tvm", false, true, 0}, {"b.vdm", true, true, 128}, {"c.tvm", false, false, -2}};
  for (const Case& c : cases) {
    const std::string path = c.vdm ? PutVdmFile(c.name) : PutStageFile(c.name, c.cleared);
    Load(path);
    ASSERT_EQ(MainUnit.LoadResult, 1) << c.name;
    MainUnit.GameState = gsFileStage;
    Input.KeyLatch = 0;
    plat::EnableDrawLog();
    Run();
    plat::DisableDrawLog();
    EXPECT_EQ(CornerLook(), c.look) << c.name;
  }
  // A stage that carries only its clearable mark.
  Stage.ClearCert = 0;
  Stage.ClearableMark = 1;
  MainUnit.GameState = gsFileStage;
  plat::EnableDrawLog();
  Run();
  plat::DisableDrawLog();
  EXPECT_EQ(CornerLook(), -1);
}

TEST_F(FileStageTest, CResetsOnlyACleared_tvmFile) {
  // A cleared .vdm: C is not offered (an unexpected box would fail).
  Load(PutVdmFile("old.vdm"));
  MainUnit.GameState = gsFileStage;
  Input.KeyLatch = 0;
  session->input.Press(vk::C, Frames() + 1);
  Run();
  EXPECT_TRUE(session->dialogs.MessageTexts().empty());

  // A cleared .tvm: asked once per press; No keeps it, Yes rewrites it.
  const std::string path = PutStageFile("done.tvm", true);
  Load(path);
  for (auto answer : {plat::MsgResult::No, plat::MsgResult::Yes}) {
    MainUnit.GameState = gsFileStage;
    Input.KeyLatch = 0;
    session->dialogs.Answer(answer, kResetQuestion);
    session->input.Hold(vk::C, Frames() + 1, Frames() + 4);
    Run();
  }
  EXPECT_EQ(session->dialogs.MessageTexts().size(), 2u);
  EXPECT_EQ(Stage.ClearCert, 0);
  EXPECT_NE(Stage.ClearableMark, 0);
  TStageFileData onDisk;
  ASSERT_EQ(ReadStageFile(path, onDisk), TFileRead::Ok);
  EXPECT_EQ(onDisk.ClearCert, 0);
  EXPECT_EQ(onDisk.ClearableMark, ClearableMarkOf(onDisk.Map));

  // Now only clearable: C asks nothing.
  MainUnit.GameState = gsFileStage;
  Input.KeyLatch = 0;
  session->input.Press(vk::C, Frames() + 1);
  Run();
  EXPECT_EQ(session->dialogs.MessageTexts().size(), 2u);
}

TEST_F(FileStageTest, EscGoesBackToTheTitleWithTheKeptStageNumber) {
  Stage.StageNo = FileStageNo;
  MainUnit.TitleCursor = tiPlay;
  Front.PanelSlide = 50.0f;
  Run();
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(Stage.StageNo, 9);
  EXPECT_EQ(MainUnit.TitleCursor, tiFileStage);
  EXPECT_EQ(Front.PanelSlide, 0.0f);
  EXPECT_EQ(Music.MusicState, 2);
}

TEST_F(FileStageTest, HiddenCharacterChoiceWithTwoDigitsKeepsThePreviousCharacter) {
  Load(PutStageFile("s.tvm", false, 1));
  for (const auto& [digits, expected] : std::vector<std::pair<std::vector<int>, int>>{{{4}, 3}, {{2, 5}, 3}}) {
    MainUnit.GameState = gsFileStage;
    MainUnit.StageMenuCursor = fsPlay;
    Input.KeyLatch = 0;
    const int f = Frames();
    session->input.Hold(vk::Shift, f + 1, f + 3).Hold(vk::M, f + 1, f + 3).Hold(vk::P, f + 1, f + 3);
    for (int d : digits) session->input.Hold(vk::Digit(d), f + 1, f + 3);
    Run();
    EXPECT_EQ(MainUnit.GameState, gsStartStage);
    EXPECT_EQ(Stage.StageNo, FileStageNo);
    EXPECT_EQ(Stage.CharacterNo, expected);
  }
}

}  // namespace
}  // namespace selecttest
