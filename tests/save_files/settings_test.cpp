/*
 * Tests the 44-byte settings file: four joystick buttons at offsets 0 to 3, nine one-byte flags at
 * offsets 4 to 12, and a 31-byte player name at offsets 13 to 43. Files are planted by hand and
 * read through ReadSettingsAtStartup or LoadSettingsFile. Those functions must either accept a
 * file unchanged or report Regenerated, show one error message and replace the file with the
 * defaults. A table tries allowed and rejected values of single fields, a layout test pins each
 * field to its offset, and further tests cover missing, unreadable, short, name-filled, unwritable
 * and random files.
 */
#include "save_fixture.h"

namespace {

const char* kBroken = "コンフィグデータが壊れているため、初期状態で再生成します。";

// The first 13 bytes of the default file. A file holding only these bytes is also valid, with its
// name read as empty.
std::vector<std::uint8_t> DefaultBytes() { return {1, 2, 3, 4, 1, 0, 1, 0, 0, 0, 1, 1, 1}; }

// A valid file that differs from the defaults in every field, with the name "AB" ended by the zero
// at byte 15.
std::vector<std::uint8_t> ValidFile() {
  std::vector<std::uint8_t> b = {8, 7, 6, 5, 0, 2, 1, 1, 1, 1, 0, 0, 0};
  b.resize(44, 0);
  b[13] = 'A';
  b[14] = 'B';
  return b;
}

struct SettingsCase {
  const char* Name;
  std::vector<std::uint8_t> File;
  TSettingsLoad Expected;
};

class SettingsFile : public SaveFilesTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsFile, ChecksEveryByteAndRegeneratesBrokenFiles) {
  const SettingsCase& c = GetParam();
  WriteBytes(Save("brimax.cfg"), c.File);
  EXPECT_EQ(ReadSettingsAtStartup(), c.Expected);
  EXPECT_TRUE(SettingsValid(Settings));
  const auto onDisk = ReadBytes(Save("brimax.cfg"));
  if (c.Expected == TSettingsLoad::Valid) {
    EXPECT_TRUE(Recorder.Messages.empty());
    EXPECT_EQ(onDisk, c.File) << "a valid file is never rewritten";
    // The ReplayAskOption at byte 5 must be read as it is in the file, and as 0 for a file too
    // short to hold it.
    EXPECT_EQ(SettingsToBytes(Settings)[5], c.File.size() > 5 ? c.File[5] : 0);
  } else {
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Caption, "Tovarinelle ver.Brimax");
    EXPECT_EQ(Recorder.Messages[0].Text, kBroken);
    EXPECT_EQ(Recorder.Messages[0].Icon, plat::MsgIcon::Error);
    ASSERT_EQ(onDisk.size(), 44u);
    EXPECT_EQ(std::vector<std::uint8_t>(onDisk.begin(), onDisk.begin() + 13), DefaultBytes());
    EXPECT_EQ(onDisk[13], 0) << "the name is emptied";
  }
}

// Copies the valid file and changes one byte, for the single-field cases.
std::vector<std::uint8_t> With(std::size_t at, std::uint8_t v) {
  auto b = ValidFile();
  b[at] = v;
  return b;
}

// The table shows buttons accept 8 but not 0 or 9, ReplayAskOption accepts 2 but not 3, SoundMode
// 0 and 2 are rejected, and flags at offsets 4, 10 and 12 reject 2. A 13-byte file is valid, while
// an empty or 5-byte file is regenerated.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFile,
    ::testing::Values(SettingsCase{"Full", ValidFile(), TSettingsLoad::Valid},
                      SettingsCase{"NoName", {1, 2, 3, 4, 1, 0, 1, 0, 0, 0, 1, 1, 1}, TSettingsLoad::Valid},
                      SettingsCase{"Empty", {}, TSettingsLoad::Regenerated},
                      SettingsCase{"Button8", With(0, 8), TSettingsLoad::Valid},
                      SettingsCase{"Button9", With(3, 9), TSettingsLoad::Regenerated},
                      SettingsCase{"Button0", With(1, 0), TSettingsLoad::Regenerated},
                      SettingsCase{"AskOption2", With(5, 2), TSettingsLoad::Valid},
                      SettingsCase{"AskOption3", With(5, 3), TSettingsLoad::Regenerated},
                      SettingsCase{"SoundMode0", With(6, 0), TSettingsLoad::Regenerated},
                      SettingsCase{"SoundMode2", With(6, 2), TSettingsLoad::Regenerated},
                      SettingsCase{"JoystickFlag2", With(4, 2), TSettingsLoad::Regenerated},
                      SettingsCase{"CompositionFlag2", With(10, 2), TSettingsLoad::Regenerated},
                      SettingsCase{"StoredNameFlag2", With(12, 2), TSettingsLoad::Regenerated},
                      SettingsCase{"ShortBeforeSoundMode", {1, 2, 3, 4, 1}, TSettingsLoad::Regenerated}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each one-byte field at its offset: a reader or writer that swaps two
// fields is caught, even when the two agree with each other.
TEST(SettingsLayout, EveryFieldLiesAtItsOffset) {
  using F = std::uint8_t TSettingsState::*;
  const struct {
    std::size_t At;
    F Field;
  } fields[] = {
      {4, &TSettingsState::UseJoystick},         {5, &TSettingsState::ReplayAskOption},
      {6, &TSettingsState::SoundMode},           {7, &TSettingsState::FullScreenAtStart},
      {8, &TSettingsState::AutoLoadLastFile},    {9, &TSettingsState::EditorAutoLoad},
      {10, &TSettingsState::DisableComposition}, {11, &TSettingsState::FullScreenByDisplayMode},
      {12, &TSettingsState::UseStoredName},
  };
  for (const auto& f : fields) {
    std::array<std::uint8_t, kSettingsFileSize> b{};
    b[0] = 5, b[1] = 6, b[2] = 7, b[3] = 8;
    // Only the tested field holds 2 and every other flag holds 0, so reading or writing at a
    // swapped offset puts the 2 in the wrong member. The name's bytes at offsets 13 and 43 check
    // that it spans the whole field.
    b[f.At] = 2;
    b[13] = 'N', b[43] = 'e';
    // SettingsFromBytes keeps a value such as 2 that validation would reject, so the layout can be
    // tested apart from the checks.
    const TSettingsState s = SettingsFromBytes(b.data(), b.size());
    EXPECT_EQ(s.JoyButton, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
    for (const auto& other : fields) EXPECT_EQ(s.*other.Field, other.At == f.At ? 2 : 0) << f.At << " " << other.At;
    EXPECT_EQ(s.PlayerName[0], 'N');
    EXPECT_EQ(s.PlayerName[30], 'e');
    EXPECT_EQ(SettingsToBytes(s), b) << f.At;
  }
}

TEST_F(SaveFilesTest, MissingSettingsGiveDefaultsWithoutAFile) {
  // Unlike a broken file, a missing one leaves the defaults in memory and creates no file.
  EXPECT_EQ(ReadSettingsAtStartup(), TSettingsLoad::Missing);
  EXPECT_TRUE(Recorder.Messages.empty());
  EXPECT_FALSE(std::filesystem::exists(Save("brimax.cfg")));
  EXPECT_EQ(Settings.FullScreenByDisplayMode, 1);
  EXPECT_EQ(Settings.DisableComposition, 1);
  EXPECT_EQ(Settings.UseStoredName, 1);
  EXPECT_EQ(PlayerNameText(Settings), "");
}

TEST_F(SaveFilesTest, UnreadableSettingsGiveDefaultsAndAreNotRewritten) {
  // A directory at the path makes the read fail. The defaults are used, and the directory is left
  // in place.
  std::filesystem::create_directory(Save("brimax.cfg"));
  EXPECT_EQ(ReadSettingsAtStartup(), TSettingsLoad::ReadFailed);
  EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"コンフィグファイルの読込に失敗しました。"});
  EXPECT_TRUE(std::filesystem::is_directory(Save("brimax.cfg")));
  EXPECT_TRUE(SettingsValid(Settings));
}

TEST_F(SaveFilesTest, ShortSettingsFileNeverKeepsAnEarlierName) {
  WriteBytes(Save("brimax.cfg"), ValidFile());
  ASSERT_EQ(ReadSettingsAtStartup(), TSettingsLoad::Valid);
  EXPECT_EQ(PlayerNameText(Settings), "AB");
  // A 13-byte file holds no name bytes, and the read must still clear the whole earlier state:
  // JoyButton[0] goes back to 1 from the earlier 8.
  WriteBytes(Save("brimax.cfg"), DefaultBytes());
  ASSERT_EQ(ReadSettingsAtStartup(), TSettingsLoad::Valid);
  EXPECT_EQ(PlayerNameText(Settings), "");
  EXPECT_EQ(Settings.JoyButton[0], 1);
}

TEST_F(SaveFilesTest, NameFillingItsFieldIsReadToTheFieldEnd) {
  auto b = ValidFile();
  // With no zero byte anywhere in the field, the name runs to byte 43: two Shift-JIS bytes plus 29
  // 'n' make the 31 bytes.
  for (std::size_t i = 13; i < 44; ++i) b[i] = 'n';
  b[13] = 0x82;  // Shift-JIS "あ"
  b[14] = 0xA0;
  WriteBytes(Save("brimax.cfg"), b);
  ASSERT_EQ(ReadSettingsAtStartup(), TSettingsLoad::Valid);
  EXPECT_EQ(PlayerNameText(Settings), "あ" + std::string(29, 'n'));
}

TEST_F(SaveFilesTest, RegeneratedSettingsAreTheDefaultsToTheLastByte) {
  // A broken file with a name whose bytes run on after its terminator: none
  // of them survives into the regenerated file.
  auto b = With(6, 0);
  b[15] = 'C';
  WriteBytes(Save("brimax.cfg"), b);
  ASSERT_EQ(ReadSettingsAtStartup(), TSettingsLoad::Regenerated);
  const auto onDisk = ReadBytes(Save("brimax.cfg"));
  // The expected bytes come from SettingsToBytes of SetDefaultSettings, so all 44 bytes are
  // compared and not only the first 13.
  TSettingsState defaults;
  SetDefaultSettings(defaults);
  const auto expected = SettingsToBytes(defaults);
  EXPECT_EQ(onDisk, std::vector<std::uint8_t>(expected.begin(), expected.end()));
  for (std::size_t i = 13; i < onDisk.size(); ++i) EXPECT_EQ(onDisk[i], 0) << "byte " << i;
}

TEST_F(SaveFilesTest, SettingsWriteFailureIsReportedAndDefaultsStay) {
  const std::string path = (Root / "nowhere" / "brimax.cfg").string();
  std::filesystem::create_directories(Root / "nowhere");
  WriteBytes(path, {});
  // A folder without write permission stops the regenerated file from being written, so a second
  // message is expected only when the mode is enforced. The mode is restored right after loading
  // so TearDown can delete the folder.
  std::filesystem::permissions(Root / "nowhere",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool canStillWrite = ::access((Root / "nowhere").c_str(), W_OK) == 0;  // root ignores modes
  TSettingsState s;
  // Loading with EditorSettingsMessages must give every message the editor's caption and still
  // leave valid defaults in s.
  EXPECT_EQ(LoadSettingsFile(s, path, EditorSettingsMessages()), TSettingsLoad::Regenerated);
  std::filesystem::permissions(Root / "nowhere", std::filesystem::perms::owner_all);
  std::vector<std::string> expected = {kBroken};
  if (!canStillWrite) expected.push_back("コンフィグデータの書込に失敗しました。");
  EXPECT_EQ(Recorder.Texts(), expected);
  for (const auto& m : Recorder.Messages) EXPECT_EQ(m.Caption, "ver.Brimaxステージエディタ");
  EXPECT_TRUE(SettingsValid(s));
}

TEST_F(SaveFilesTest, SettingsReaderSurvivesCorruptFiles) {
  TFuzzRandom rnd{1};
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> b(rnd.Below(60));
    // Three bytes in four are 0 to 2, so many files come close to valid and both outcomes get
    // exercised; lengths up to 59 include files longer than 44 bytes. Exactly one message must
    // appear, and only when the file is regenerated.
    for (auto& v : b) v = static_cast<std::uint8_t>(rnd.Below(4) == 0 ? rnd.Next() : rnd.Below(3));
    WriteBytes(Save("brimax.cfg"), b);
    Recorder.Messages.clear();
    const TSettingsLoad r = ReadSettingsAtStartup();
    ASSERT_TRUE(r == TSettingsLoad::Valid || r == TSettingsLoad::Regenerated);
    ASSERT_TRUE(SettingsValid(Settings));
    ASSERT_EQ(Recorder.Messages.size(), r == TSettingsLoad::Valid ? 0u : 1u);
  }
}

}  // namespace
