// Start-up and shut-down of the game against a temporary program folder
// holding the built game data: the order of the fatal checks and their
// messages, the command line and the start-up reload, the close question,
// and the whole program's exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "files/folder_memory.h"
#include "files/paths.h"
#include "files/settings.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/instance_lock.h"
#include "platform/keys.h"
#include "program/main_form.h"
#include "services/file_loading.h"
#include "services/fullscreen.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services_fixture.h"
#include "support/needs.h"

using plat::MsgResult;

namespace servicestest {
namespace {

// Every dialog these tests check is expected to carry this caption.
constexpr const char* kCaption = "Tovarinelle ver.Brimax";

// StartupTest skips when the game data is not built; otherwise it copies the data (small pictures
// unless a subclass says otherwise) into the session folder and points the program folder there.
class StartupTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    if (!GameDataBuilt())
      BRIMAX_MISSING(harness::Need::Data)
          << "the game data (brimaxdata, brimaxogg/zudovizi.so) is not built in " << harness::BinaryPath();
    CopyGameData(folder(), SmallPictures());
    MainForm.ProgramFolderOverride = folder().Path();
  }
  // The command-line, reload and close tests do not look at the pictures.
  virtual bool SmallPictures() const { return true; }

  const harness::RunFolder& folder() const { return session->folder; }
  harness::ScriptedDialogs& dialogs() { return session->dialogs; }

  // The settings file with the reload switched on or off.
  void WriteSettings(bool autoLoad) {
    TSettingsState s;
    SetDefaultSettings(s);
    s.AutoLoadLastFile = autoLoad ? 1 : 0;
    ASSERT_TRUE(WriteSettingsFile(s, folder().SavePath("brimax.cfg")));
  }
  // Of the three folder fields, the first two just hold the folder itself; the third is the path
  // the start-up reload tries.
  void WriteReloadPath(const std::string& path) {
    std::array<TFolderField, 3> fields{};
    ASSERT_TRUE(StoreFolderField(fields[0], folder().Path()));
    ASSERT_TRUE(StoreFolderField(fields[1], folder().Path()));
    ASSERT_TRUE(StoreFolderField(fields[2], path));
    ASSERT_TRUE(WriteFolderMemoryFile(folder().SavePath("brimax.str"), fields));
  }
  // Returns the full path, ready to pass on a command line or to the reload.
  std::string PutStage(const std::string& rel) {
    folder().PutFile(rel, ValidStageFileBytes());
    return folder().At(rel);
  }

  // A failed start asks to quit, suspends the loop, leaves sound mode at 2 and keeps a form that
  // was made but is not shown.
  void ExpectFailedStart() {
    EXPECT_EQ(MainUnit.QuitRequested, 1);
    EXPECT_EQ(MainUnit.Suspended, 1);
    EXPECT_EQ(MainUnit.SoundMode, 2);
    EXPECT_TRUE(MainForm.StartupFailed);
    ASSERT_TRUE(MainForm.Form);
    EXPECT_FALSE(MainForm.Form->Visible());
  }
};

// The whole start-up on the real pictures.
class RealDataStartupTest : public StartupTest {
  // Only the full start needs the real pictures; the other tests do not look at them.
  bool SmallPictures() const override { return false; }
};

// The start shows no dialog and leaves the window shown and active in the opening state, with a
// replay log of 100 entries. Joystick button numbers 1 to 4 become the masks 1, 2, 4 and 8.
TEST_F(RealDataStartupTest, CompleteStartLeavesTheGameReadyForTheOpening) {
  ASSERT_TRUE(FormCreate({}, false));
  EXPECT_EQ(dialogs().MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(MainUnit.GameState, gsOpening);
  EXPECT_EQ(MainUnit.QuitRequested, 0);
  EXPECT_EQ(MainUnit.Suspended, 0);
  EXPECT_EQ(MainUnit.SoundMode, 1);
  EXPECT_TRUE(MainForm.Form->Visible());
  EXPECT_TRUE(MainForm.Form->Active());
  EXPECT_FALSE(MainForm.Timer1Enabled);
  EXPECT_EQ(ReplayLog.ReplayKeys.size(), 100u);
  EXPECT_EQ(ReplayLog.ReplayRuns.size(), 100u);
  // Button numbers became masks.
  EXPECT_EQ(Settings.JoyButton, (std::array<std::uint8_t, 4>{1, 2, 4, 8}));
  EXPECT_EQ(MainUnit.AltChannel, 4);
  EXPECT_LE(MainUnit.NextDemoNo, 5);
  // Every effect is there and the music runs through the mixer.
  for (int n = 1; n <= SoundEffectCount; ++n) EXPECT_NE(SoundEffect(n), nullptr) << n;
  EXPECT_TRUE(Music.OggPlayer);
  EXPECT_TRUE(Music.MusicWave);
  // A missing results file is made; a missing settings file is not.
  EXPECT_TRUE(folder().Exists("savedata/brimax.rlt"));
  EXPECT_FALSE(folder().Exists("savedata/brimax.cfg"));
  EXPECT_EQ(MainUnit.StartupFileLoaded, 0);
}

// Each case removes paths, may put garbage at the first one, and lists the error messages expected
// in order.
struct FatalCase {
  const char* name;
  std::vector<std::string> remove;         // below the program folder
  std::optional<std::string> replaceWith;  // garbage put at remove[0] instead
  std::vector<std::string> messages;
};

class FatalStartupTest : public StartupTest, public ::testing::WithParamInterface<FatalCase> {};

// Each expected message is scripted with an Ok answer, and the seen messages must match the list
// exactly. The second argument is true and the opening step is hooked, so a start that got through
// would be caught entering the frame loop.
TEST_P(FatalStartupTest, ShowsItsMessagesAndEndsWithoutTheGame) {
  const FatalCase& c = GetParam();
  for (const auto& rel : c.remove) folder().Remove(rel);
  if (c.replaceWith) folder().PutFile(c.remove[0], *c.replaceWith);
  for (const auto& m : c.messages) dialogs().Answer(MsgResult::Ok, m);
  bool loopEntered = false;
  Screens.RunOpening = [&] {
    loopEntered = true;
    MainUnit.QuitRequested = 1;
  };

  EXPECT_FALSE(FormCreate({}, true));
  EXPECT_FALSE(loopEntered);
  EXPECT_EQ(dialogs().MessageTexts(), c.messages);
  for (const auto& seen : dialogs().Seen()) {
    EXPECT_EQ(seen.caption, kCaption);
    EXPECT_EQ(seen.icon, plat::MsgIcon::Error);
  }
  ExpectFailedStart();
  // The tear-down frees what was made, whatever the step that failed.
  FormDestroy();
  EXPECT_FALSE(MainForm.Form);
  EXPECT_FALSE(Music.OggPlayer);
}

// NoDecoderLibrary also removes the data folder yet expects only the library message, so the
// library is checked first and the start stops there. TwoPicturesMissing expects both messages,
// datatt.dat's first. An empty map.dat gives a different message from a missing one, and garbage
// that starts with "BM" counts as a picture that is not 8-bit.
INSTANTIATE_TEST_SUITE_P(
    Steps, FatalStartupTest,
    ::testing::Values(
        FatalCase{"NoDecoderLibrary",
                  {"brimaxogg/zudovizi.so", "brimaxdata"},
                  std::nullopt,
                  {"zudovizi.soがbrimaxoggフォルダ内に存在しません。"}},
        FatalCase{"BrokenDecoderLibrary",
                  {"brimaxogg/zudovizi.so"},
                  std::string("not a library"),
                  {"zudovizi.soの読込に失敗しました。"}},
        FatalCase{"NoDataFolder", {"brimaxdata"}, std::nullopt, {"brimaxdataフォルダがディレクトリ内に存在しません。"}},
        FatalCase{"NoShadeStrip",
                  {"brimaxdata/dataan.dat"},
                  std::nullopt,
                  {"dataan.datファイルがbrimaxdataフォルダ内に存在しません。"}},
        FatalCase{"TwoPicturesMissing",
                  {"brimaxdata/data37.dat", "brimaxdata/datatt.dat"},
                  std::nullopt,
                  {"datatt.datファイルがbrimaxdataフォルダ内に存在しません。",
                   "data37.datファイルがbrimaxdataフォルダ内に存在しません。"}},
        FatalCase{"PictureNot8Bit",
                  {"brimaxdata/data5.dat"},
                  std::string("BM not a picture at all"),
                  {"data5.datファイルが8bitBMP以外のファイルです。"}},
        FatalCase{
            "NoMapData", {"brimaxdata/map.dat"}, std::nullopt, {"マップデータがbrimaxdataフォルダ内に存在しません。"}},
        FatalCase{"EmptyMapData", {"brimaxdata/map.dat"}, std::string(), {"マップデータが壊れています。"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing effect archive is reported but is not fatal: the game reaches the opening with every
// effect null, and playing a null effect is accepted.
TEST_F(StartupTest, MissingEffectArchiveIsReportedAndTheGameStartsSilent) {
  folder().Remove("brimaxdata/dataw.dat");
  dialogs().Answer(MsgResult::Ok, "dataw.datファイルがbrimaxdataフォルダ内に存在しません。");
  ASSERT_TRUE(FormCreate({}, false));
  EXPECT_EQ(MainUnit.QuitRequested, 0);
  EXPECT_EQ(MainUnit.GameState, gsOpening);
  for (int n = 1; n <= SoundEffectCount; ++n) EXPECT_EQ(SoundEffect(n), nullptr) << n;
  // Music still goes.
  EXPECT_TRUE(Music.OggPlayer);
  EXPECT_TRUE(Music.MusicWave);
  PlaySoundEffect(SoundEffect(SndSelect));  // nothing to play: no harm
}

// --- The command line and the start-up reload -------------------------------

TEST_F(StartupTest, OneFileOnTheCommandLineIsLoaded) {
  // The file's map holds a balloon, yet BalloonObjects stays empty after the load while StageNo is
  // 0.
  const std::string path = PutStage("stages/mine.tvm");
  ASSERT_TRUE(FormCreate({path}, false));
  EXPECT_EQ(dialogs().MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(MainUnit.StartupFileLoaded, 1);
  EXPECT_EQ(Stage.StageNo, 0);
  EXPECT_EQ(Stage.BalloonObjects.Count, 0);
  EXPECT_EQ(MainUnit.FileLoaded, 1);
}

// The broken stage is 418 filler bytes.
TEST_F(StartupTest, CommandLineFailuresAreReportedAndLoadNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  };
  folder().PutFile("broken.tvm", std::string(418, '\x7f'));
  const std::vector<Case> cases = {
      {"two files", {PutStage("a.tvm"), PutStage("b.tvm")}, "複数のファイルはロードできません。"},
      {"missing stage", {folder().At("gone.tvm")}, "起動時読み込み対象のステージファイルが存在しません。"},
      {"missing replay", {folder().At("gone.rpy")}, "起動時読み込み対象のリプレイファイルが存在しません。"},
      {"broken stage", {folder().At("broken.tvm")}, "ステージデータが壊れています。"},
  };
  // Each case starts from reset modules, so the folder override is set again. Every failure shows
  // one Ok-only message, loads nothing and still lets the start reach the opening.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetServiceModules();
    MainForm.ProgramFolderOverride = folder().Path();
    dialogs().ClearSeen();
    dialogs().Answer(MsgResult::Ok, c.message);
    ASSERT_TRUE(FormCreate(c.args, false));
    EXPECT_EQ(dialogs().MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(dialogs().Seen().at(0).buttons, plat::MsgButtons::Ok);
    EXPECT_EQ(MainUnit.StartupFileLoaded, 0);
    EXPECT_EQ(MainUnit.FileLoaded, 0);
    EXPECT_EQ(MainUnit.GameState, gsOpening);
  }
}

// The command line loaded nothing, because two files are refused, so the reload still runs and
// loads the remembered file.
TEST_F(StartupTest, ReloadLoadsTheLastFileWhenNothingCameFromTheCommandLine) {
  const std::string last = PutStage("stages/last.tvm");
  WriteSettings(true);
  WriteReloadPath(last);
  // Two arguments are refused; the reload still runs and loads.
  dialogs().Answer(MsgResult::Ok, "複数のファイルはロードできません。");
  ASSERT_TRUE(FormCreate({PutStage("a.tvm"), PutStage("b.tvm")}, false));
  EXPECT_EQ(MainUnit.StartupFileLoaded, 1);
  EXPECT_EQ(MainUnit.LoadedFileName, last);
}

// With the reload switched off nothing loads. With it on, a file given on the command line is
// loaded instead of the remembered one.
TEST_F(StartupTest, ReloadIsNotTriedWhenSwitchedOffOrWhenTheCommandLineLoaded) {
  const std::string last = PutStage("stages/last.tvm");
  WriteReloadPath(last);
  WriteSettings(false);
  ASSERT_TRUE(FormCreate({}, false));
  EXPECT_EQ(MainUnit.StartupFileLoaded, 0);

  ResetServiceModules();
  MainForm.ProgramFolderOverride = folder().Path();
  WriteSettings(true);
  const std::string given = PutStage("given.tvm");
  ASSERT_TRUE(FormCreate({given}, false));
  EXPECT_EQ(MainUnit.LoadedFileName, given);
}

// The second start runs without ClearSeen and expects the total to stay at one message, which
// shows the path was also cleared in the stored file.
TEST_F(StartupTest, MissingReloadFileIsReportedAndForgotten) {
  WriteSettings(true);
  WriteReloadPath(folder().At("moved.tvm"));
  dialogs().Answer(MsgResult::Ok, "起動時読み込み対象のステージファイルが存在しません。");
  ASSERT_TRUE(FormCreate({}, false));
  EXPECT_EQ(MainUnit.StartupFileLoaded, 0);
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "");
  // Forgotten in the file too: the next start tries nothing.
  ResetServiceModules();
  MainForm.ProgramFolderOverride = folder().Path();
  ASSERT_TRUE(FormCreate({}, false));
  EXPECT_EQ(dialogs().MessageTexts().size(), 1u);
}

// --- The close question -------------------------------------------------------

TEST_F(StartupTest, CloseQuestionNoKeepsPlayingAndYesQuits) {
  // CopyGameData leaves the music out, so the real track is copied in for this test.
  folder().CopyIn(harness::BinaryPath("brimaxogg/brimax.ogg"), "brimaxogg/brimax.ogg");
  ASSERT_TRUE(FormCreate({}, false));
  PlayMusic("brimax.mid");
  ASSERT_TRUE(Music.OggData);
  Music.OggPlayer->PlaySlot(0, true);
  ASSERT_EQ(Music.OggData->GetState(), 3);
  MainUnit.GameState = gsTitle;

  // No, with Z held: the key latch holds Z off the game; nothing else changes.
  plat::InjectKey(plat::vk::Z, true);
  Input.InputZ = 1;  // the frame saw Z down
  dialogs().Answer(MsgResult::No, "終了しますか？");
  EXPECT_FALSE(OnCloseQuery());
  EXPECT_EQ(dialogs().Seen().at(0).buttons, plat::MsgButtons::YesNo);
  EXPECT_EQ(dialogs().Seen().at(0).caption, kCaption);
  EXPECT_EQ(Input.KeyLatch, 1);
  EXPECT_EQ(MainUnit.QuitRequested, 0);
  EXPECT_EQ(MainUnit.Suspended, 0);
  EXPECT_TRUE(MainForm.Form->Visible());
  EXPECT_EQ(MainUnit.GameState, gsTitle);
  EXPECT_EQ(Music.OggData->GetState(), 3);
  // No with every key up: the latch is released at once.
  plat::InjectKey(plat::vk::Z, false);
  plat::QueryKey(plat::vk::Z);
  Input.InputZ = 0;
  dialogs().Answer(MsgResult::No, "終了しますか？");
  EXPECT_FALSE(OnCloseQuery());
  EXPECT_EQ(Input.KeyLatch, 0);

  // Yes: quit, the music stopped, the window gone.
  dialogs().Answer(MsgResult::Yes, "終了しますか？");
  EXPECT_TRUE(OnCloseQuery());
  EXPECT_EQ(MainUnit.QuitRequested, 1);
  EXPECT_EQ(MainUnit.Suspended, 1);
  EXPECT_EQ(Music.OggData->GetState(), 1);  // stopped
  EXPECT_EQ(Music.MusicState, 0);
  EXPECT_FALSE(MainForm.Form->Visible());
}

// Besides going full screen, the start sets the full-screen key latch and DisableComposition to 2.
TEST_F(StartupTest, SettingsAskForFullScreenAtStart) {
  TSettingsState s;
  SetDefaultSettings(s);
  s.FullScreenAtStart = 1;
  ASSERT_TRUE(WriteSettingsFile(s, folder().SavePath("brimax.cfg")));
  ASSERT_TRUE(FormCreate({}, false));
  EXPECT_EQ(FullScreenState.FullScreen, 1);
  // An F held at start does not switch straight back.
  EXPECT_EQ(FullScreenState.FullScreenKeyLatch, 1);
  EXPECT_EQ(Settings.DisableComposition, 2);
}

// --- The whole program -----------------------------------------------------------

class ProgramTest : public StartupTest {
 protected:
  // When StartupTest has skipped, the environment is left alone. Otherwise XDG_RUNTIME_DIR points
  // into the session folder, and the old value is kept for TearDown.
  void SetUp() override {
    StartupTest::SetUp();
    if (IsSkipped()) return;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) savedRuntimeDir_ = old;
    setenv("XDG_RUNTIME_DIR", folder().Path().c_str(), 1);
  }
  // The old value is put back, or the variable is unset if there was none, before the fixture's
  // own tear-down.
  void TearDown() override {
    if (savedRuntimeDir_)
      setenv("XDG_RUNTIME_DIR", savedRuntimeDir_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    StartupTest::TearDown();
  }
  std::optional<std::string> savedRuntimeDir_;
};

// The opening step asks to quit on its third frame. The whole program then returns 0 and leaves no
// form, while a missing map file makes it return non-zero.
TEST_F(ProgramTest, ExitStatusIsZeroAfterAQuitAndNonZeroAfterAFailedStart) {
  int openingFrames = 0;
  Screens.RunOpening = [&] {
    if (++openingFrames == 3) MainUnit.QuitRequested = 1;
  };
  EXPECT_EQ(RunGameProgram({}), 0);
  EXPECT_EQ(openingFrames, 3);
  EXPECT_FALSE(MainForm.Form);  // torn down

  ResetServiceModules();
  MainForm.ProgramFolderOverride = folder().Path();
  folder().Remove("brimaxdata/map.dat");
  dialogs().Answer(MsgResult::Ok, "マップデータがbrimaxdataフォルダ内に存在しません。");
  EXPECT_NE(RunGameProgram({}), 0);
}

// With a track waiting to start, the hold count must drop while the open dialog, answered with a
// cancel, is shown.
TEST_F(ProgramTest, MusicKeepsGoingWhileAFileDialogIsOpen) {
  int heldBefore = -1, heldAfter = -1;
  Screens.RunOpening = [&] {
    // A track waiting to start: every music-keeper call counts one down.
    Music.MusicStartPhase = 0;
    Music.MusicHoldFrames = 50;
    heldBefore = Music.MusicHoldFrames;
    dialogs().AnswerOpen(std::nullopt);
    OpenStageOrReplay();
    heldAfter = Music.MusicHoldFrames;
    MainUnit.QuitRequested = 1;
  };
  EXPECT_EQ(RunGameProgram({}), 0);
  EXPECT_LT(heldAfter, heldBefore);
}

// The test holds the instance lock under the same name first, so the program shows an error
// dialog, returns non-zero and never reaches the opening or makes a form.
TEST_F(ProgramTest, SecondCopyIsRefused) {
  plat::InstanceLock first("tovrinbrimax");
  ASSERT_TRUE(first.Held()) << first.Error();
  dialogs().Answer(MsgResult::Ok, "二重起動はできません。");
  bool started = false;
  Screens.RunOpening = [&] {
    started = true;
    MainUnit.QuitRequested = 1;
  };
  EXPECT_NE(RunGameProgram({}), 0);
  EXPECT_FALSE(started);
  EXPECT_FALSE(MainForm.Form);
  EXPECT_EQ(dialogs().Seen().at(0).icon, plat::MsgIcon::Error);
}

}  // namespace
}  // namespace servicestest
