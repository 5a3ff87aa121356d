/*
 * Checks the remembered-folder file. On first start it is made holding the program folder. Its
 * fields survive a restart, stored as Shift-JIS, and paths of 1024 bytes or more or with no
 * Shift-JIS form are refused. Read and write failures show their messages, and the game's file of
 * three 1024-byte fields and the converter's of two both read even when short or corrupt. Tests
 * share the global FolderMemory and the fixture's Recorder of shown messages.
 */
#include "save_fixture.h"

#include "platform/sjis.h"

namespace {

// In these tests the program folder is the fixture's root, so the expected text is just that path.
std::string ProgramFolder(const SaveFilesTest&, const std::filesystem::path& root) { return root.string(); }

// Returns the raw bytes of the field-th 1024-byte field, up to its first zero or the field's end,
// with no conversion; the caller must make sure the file reaches that far.
std::string FieldText(const std::vector<std::uint8_t>& file, std::size_t field) {
  std::string s;
  for (std::size_t i = field * 1024; i < (field + 1) * 1024 && file[i] != 0; ++i) s += char(file[i]);
  return s;
}

TEST_F(SaveFilesTest, FirstStartCreatesFolderMemoryWithTheProgramFolder) {
  EXPECT_EQ(ReadFolderMemoryAtStartup(), TFolderMemoryLoad::Read);
  EXPECT_TRUE(Recorder.Messages.empty());
  const auto file = ReadBytes(Save("brimax.str"));
  // Three fields of 1024 bytes each.
  ASSERT_EQ(file.size(), 3072u);
  const std::string root = ProgramFolder(*this, Root);
  EXPECT_EQ(FieldText(file, 0), root);
  EXPECT_EQ(FieldText(file, 1), root);
  EXPECT_EQ(FieldText(file, 2), "");
  EXPECT_EQ(FolderMemory.ReplayFolder.Text, root);
  EXPECT_EQ(FolderMemory.OpenFolder.Text, root);
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "");
}

TEST_F(SaveFilesTest, RememberedFoldersSurviveARestart) {
  ReadFolderMemoryAtStartup();
  SaveOpenFolder("/stages", "/stages/a.tvm");
  SaveOpenFolder("/replays/ステージ", "/replays/ステージ/b.rpy");
  SaveReplayFolder("/out");
  const TFolderMemoryState before = FolderMemory;
  FolderMemory = {};
  EXPECT_EQ(ReadFolderMemoryAtStartup(), TFolderMemoryLoad::Read);
  EXPECT_EQ(FolderMemory.OpenFolder.Text, "/replays/ステージ");
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "/replays/ステージ/b.rpy");
  EXPECT_EQ(FolderMemory.ReplayFolder.Text, "/out");
  // The stored bytes, not only the text, come back as they were.
  EXPECT_EQ(FolderMemory.OpenFolder.Bytes, before.OpenFolder.Bytes);
  // The file holds Shift-JIS.
  const auto file = ReadBytes(Save("brimax.str"));
  // The bytes on disk are the converted form, not the UTF-8 text.
  EXPECT_EQ(FieldText(file, 1), *plat::Utf8ToCp932("/replays/ステージ"));

  // A failed reload is forgotten; the folders stay.
  ClearReloadPath();
  FolderMemory = {};
  ReadFolderMemoryAtStartup();
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "");
  EXPECT_EQ(FolderMemory.OpenFolder.Text, "/replays/ステージ");
  EXPECT_TRUE(Recorder.Messages.empty());
}

TEST_F(SaveFilesTest, PathsThatDoNotFitAreNotRemembered) {
  ReadFolderMemoryAtStartup();
  SaveOpenFolder("/a", "/a/x.tvm");
  const std::string fits(1023, 'f');
  const std::string tooLong(1024, 'l');
  // A 1024-byte path leaves no room for the terminator, so neither the folder nor the reload path
  // changes.
  SaveOpenFolder(tooLong, tooLong + "/x.tvm");
  EXPECT_EQ(FolderMemory.OpenFolder.Text, "/a");
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "/a/x.tvm");
  TFolderField field;
  EXPECT_TRUE(StoreFolderField(field, fits));
  // Each refused store leaves the field as the last one that fitted: 1023 letters, then the zero
  // at index 1023.
  EXPECT_FALSE(StoreFolderField(field, tooLong));
  EXPECT_FALSE(StoreFolderField(field, "/bad\xff"));  // no Shift-JIS form
  EXPECT_EQ(field.Text, fits);
  EXPECT_EQ(field.Bytes[1022], 'f');
  EXPECT_EQ(field.Bytes[1023], 0);
}

TEST_F(SaveFilesTest, FolderMemoryFailures) {
  // Unreadable: the message, the program's folder in strings and bytes.
  std::filesystem::create_directory(Save("brimax.str"));
  // Set beforehand so that the reset of both the text and the bytes can be seen.
  FolderMemory.ReloadPath.Text = "/old/x.tvm";
  FolderMemory.ReloadPath.Bytes[0] = 'x';
  EXPECT_EQ(ReadFolderMemoryAtStartup(), TFolderMemoryLoad::ReadFailed);
  EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"ディレクトリ記憶用ファイルの読込に失敗しました。"});
  EXPECT_EQ(FolderMemory.ReloadPath.Text, "");
  EXPECT_EQ(FolderMemory.ReloadPath.Bytes, (std::array<std::uint8_t, 1024>{}));
  EXPECT_EQ(FolderMemory.OpenFolder.Text, Root.string());

  // Unwritable: reported, memory keeps the new values.
  Recorder.Messages.clear();
  // With the save folder gone the write fails, but the new value stays in memory.
  RemoveSaveFolder();
  SaveReplayFolder("/r");
  EXPECT_EQ(FolderMemory.ReplayFolder.Text, "/r");
  EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{"ディレクトリ記憶用ファイルの書込に失敗しました。"});
}

TEST_F(SaveFilesTest, FolderMemoryWithTwoFieldsAndShortFiles) {
  // The converter's file holds two fields.
  std::array<TFolderField, 2> fields;
  StoreFolderField(fields[0], "/save");
  StoreFolderField(fields[1], "/open");
  const std::string path = Save("rpy_to_tvm.str").string();
  ASSERT_TRUE(WriteFolderMemoryFile(path, fields));
  EXPECT_EQ(ReadBytes(path).size(), 2048u);
  std::array<TFolderField, 2> back;
  EXPECT_EQ(ReadFolderMemoryFile(path, back), TFolderMemoryLoad::Read);
  EXPECT_EQ(back[0].Text, "/save");
  EXPECT_EQ(back[1].Text, "/open");

  // A short file: what is there, the rest empty; a field without a
  // terminator ends at the field's end.
  std::vector<std::uint8_t> shortFile(1030, 'z');
  WriteBytes(path, shortFile);
  EXPECT_EQ(ReadFolderMemoryFile(path, back), TFolderMemoryLoad::Read);
  EXPECT_EQ(back[0].Text, std::string(1024, 'z'));
  EXPECT_EQ(back[1].Text, std::string(6, 'z'));
  std::filesystem::remove(path);
  EXPECT_EQ(ReadFolderMemoryFile(path, back), TFolderMemoryLoad::Missing);
}

TEST_F(SaveFilesTest, DialogsStartInARememberedFolderOnlyWhenItExists) {
  TFolderField field;
  StoreFolderField(field, (Root / "savedata").string());
  EXPECT_EQ(DialogStartFolder(field), (Root / "savedata").string());
  StoreFolderField(field, (Root / "gone").string());
  EXPECT_EQ(DialogStartFolder(field), Root.string());
  ClearFolderField(field);
  EXPECT_EQ(DialogStartFolder(field), Root.string());
}

TEST_F(SaveFilesTest, FolderMemoryReaderSurvivesCorruptFiles) {
  TFuzzRandom rnd{4};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> b(rnd.Below(3200));
    // About one byte in three is zero, so fields end at random places.
    for (auto& v : b) v = static_cast<std::uint8_t>(rnd.Below(3) == 0 ? 0 : rnd.Next());
    WriteBytes(Save("brimax.str"), b);
    FolderMemory = {};
    ASSERT_EQ(ReadFolderMemoryAtStartup(), TFolderMemoryLoad::Read);
    for (const TFolderField* f : {&FolderMemory.ReplayFolder, &FolderMemory.OpenFolder, &FolderMemory.ReloadPath}) {
      // The bound allows three bytes of text for each of the field's 1024 stored bytes.
      ASSERT_LE(f->Text.size(), 3u * 1024u);
    }
  }
}

}  // namespace
