// Stage files in the editor: validation, loading, saving with the clear
// state, and the folder memory.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "editor_test_util.h"
#include "files/integrity.h"

using harness::ScriptedDialogs;
using plat::MsgResult;

namespace {

// A valid stage in file order: start (2, 12), goal (17, 12).
TStageFileData ValidStage() {
  TStageFileData d;
  // Every border cell becomes a block and every inner cell empty, so the start and goal set below
  // are the only parts; a case that needs a different stage changes this one.
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) d.Map[FileIndex(x, y)] = IsBorderCell(x, y) ? tcBlock : tcEmpty;
  d.Map[FileIndex(2, 12)] = tcStart;
  d.Map[FileIndex(17, 12)] = tcGoal;
  return d;
}

// Builds the raw bytes of a .vdm stage through EncodeVdmFile, so that a test can store music
// numbers, block variants and cleared flags that the editor would never write itself.
std::vector<std::uint8_t> VdmBytes(const TFileMap& map, std::uint8_t music, std::uint8_t blockVariant,
                                   std::int32_t flag) {
  TVdmFileData v;
  v.Map = map;
  v.Attr.MusicNo = music;
  v.Attr.BlockVariant = blockVariant;
  v.ClearedFlag = flag;
  return EncodeVdmFile(v);
}

// Every file read here is well under the 4096-byte limit: a stage is 417 or 418 bytes and the
// folder memory 3072.
std::vector<std::uint8_t> ReadAll(const std::string& path) { return *ReadFileBytes(path, 4096); }

}  // namespace

class EditorFilesTest : public EditorTest {
 protected:
  // Writes under the run folder's stages subfolder and returns the full path that the loaders are
  // given; a later call with the same name gives the file new contents.
  std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    folder.PutFile("stages/" + name, bytes);
    return folder.At("stages/" + name);
  }
  // Encodes with TMarkByte::WhenValid. The wrong-mark case in the load test uses Always instead,
  // so that a mismatching mark byte is actually stored.
  std::string PutStage(const std::string& name, const TStageFileData& d) {
    return Put(name, EncodeStageFile(d, TMarkByte::WhenValid));
  }
};

TEST_F(EditorFilesTest, ValidationRefusesBrokenStages) {
  struct Case {
    const char* what;
    std::function<void(TStageFileData&)> change;
    TStageLoadResult expected;
  };
  // Each case changes one thing in a valid stage. Both "two warps" and code 33 still load, so
  // exactly two warp zones pass, and 33 is accepted as an inner code while 34 is refused.
  const Case cases[] = {
      {"valid", [](TStageFileData&) {}, lrLoaded},
      {"border 0", [](TStageFileData& d) { d.Map[FileIndex(0, 5)] = 0; }, lrCorrupt},
      {"start on border", [](TStageFileData& d) { d.Map[FileIndex(5, 0)] = tcStart; }, lrCorrupt},
      {"one warp", [](TStageFileData& d) { d.Map[FileIndex(5, 5)] = tcWarp; }, lrCorrupt},
      {"three warps",
       [](TStageFileData& d) {
         for (int x = 5; x < 8; ++x) d.Map[FileIndex(x, 5)] = tcWarp;
       },
       lrCorrupt},
      {"two warps",
       [](TStageFileData& d) {
         for (int x = 5; x < 7; ++x) d.Map[FileIndex(x, 5)] = tcWarp;
       },
       lrLoaded},
      {"inner 34", [](TStageFileData& d) { d.Map[FileIndex(5, 5)] = 34; }, lrCorrupt},
      {"inner 33", [](TStageFileData& d) { d.Map[FileIndex(5, 5)] = 33; }, lrLoaded},
      {"two goals", [](TStageFileData& d) { d.Map[FileIndex(5, 5)] = tcGoal; }, lrCorrupt},
      {"character 4", [](TStageFileData& d) { d.Attr.StageCharacter = 4; }, lrCorrupt},
      {"block variant over its type", [](TStageFileData& d) { d.Attr.BlockVariant = 3; }, lrCorrupt},
      {"cloud 9", [](TStageFileData& d) { d.Attr.CloudVariant = 9; }, lrCorrupt},
  };
  // Each case rewrites the same a.tvm, so no case reads a file left over from an earlier one.
  for (const Case& c : cases) {
    TStageFileData d = ValidStage();
    c.change(d);
    TStageFileData out;
    EXPECT_EQ(ReadEditorStage(PutStage("a.tvm", d), out), c.expected) << c.what;
  }
  TStageFileData out;
  // The same valid stage under an upper-case .TVM extension fails to read just as a .txt file
  // does, so the extension test tells upper and lower case apart.
  EXPECT_EQ(ReadEditorStage(PutStage("a.TVM", ValidStage()), out), lrReadFailed);
  EXPECT_EQ(ReadEditorStage(Put("a.txt", {1, 2, 3}), out), lrReadFailed);
}

TEST_F(EditorFilesTest, VdmFilesTakeTheEditorsValues) {
  const TFileMap map = ValidStage().Map;
  struct Case {
    std::uint8_t music, blockVariant;
    std::int32_t flag;
    TStageLoadResult result;
    // The expected editor values after a load: stored music 0 becomes 12 and 9 becomes 21, while
    // 10 is refused. Block variant 3 becomes block type 7 with variant 0, and flag 1 becomes
    // certificate 1.
    int musicNo, blockType, blockVariantOut, cert;
  } cases[] = {
      {9, 0, 1, lrLoaded, 21, 0, 0, 1},
      {10, 0, 0, lrCorrupt, 0, 0, 0, 0},
      {0, 3, 0, lrLoaded, 12, 7, 0, 0},
      {0, 4, 0, lrCorrupt, 0, 0, 0, 0},
      // Stored numbers that only byte arithmetic would bring into range: the
      // game refuses them, and so does the editor.
      {244, 0, 0, lrCorrupt, 0, 0, 0, 0},
      {250, 0, 2, lrCorrupt, 0, 0, 0, 0},
      {255, 0, 0, lrCorrupt, 0, 0, 0, 0},
  };
  // Each case writes b.vdm again, and ASSERT_EQ stops at the first wrong result. The streamed
  // music number names the case that failed.
  for (const Case& c : cases) {
    TStageFileData out;
    ASSERT_EQ(ReadEditorStage(Put("b.vdm", VdmBytes(map, c.music, c.blockVariant, c.flag)), out), c.result)
        << int(c.music);
    if (c.result != lrLoaded) continue;
    // A .vdm always loads as character 2 with no clearable mark, whatever it stored.
    EXPECT_EQ(out.Attr.MusicNo, c.musicNo);
    EXPECT_EQ(out.Attr.StageCharacter, 2);
    EXPECT_EQ(out.Attr.BlockType, c.blockType);
    EXPECT_EQ(out.Attr.BlockVariant, c.blockVariantOut);
    EXPECT_EQ(out.ClearCert, c.cert);
    EXPECT_EQ(out.ClearableMark, 0);
  }
}

TEST_F(EditorFilesTest, LoadTakesTheStageInAndKeepsOnlyValidMarks) {
  TStageFileData d = ValidStage();
  d.Attr.StageCharacter = 1;
  d.Attr.StartFacing = 1;
  d.Attr.BackType = 5;
  d.Attr.BackVariant = 11;
  d.Attr.SealedFloorVariant = 1;
  d.Map[FileIndex(5, 14)] = tcConveyorRight;
  d.ClearableMark = ClearableMarkOf(d.Map);
  const std::string path = PutStage("c.tvm", d);
  // 418 bytes is a file carrying a mark byte. The saved stage without a mark in the round-trip
  // test is 417.
  EXPECT_EQ(ReadAll(path).size(), 418u);

  EXPECT_EQ(LoadStageFile(path), lrLoaded);
  EXPECT_EQ(Editor.Modified, 0);
  EXPECT_EQ(Editor.StartPlaced, 1);
  EXPECT_EQ(Editor.GoalCellX, 17);
  EXPECT_EQ(Editor.ClearableMark, d.ClearableMark);
  // The mark matches ClearableMarkOf and the certificate is 0, so the label reads uncleared but
  // clearable.
  EXPECT_EQ(Editor.Controls.Label5, "・このマップは未クリアですが、クリア可能です");
  // The combo index is character × 2 + facing: character 1 facing 1 gives 3, and
  // ComboBox4Change(7) elsewhere sets character 3 facing 1.
  EXPECT_EQ(Editor.Controls.ComboBox4, 3);
  // Counters show variant plus one over the number of variants: background type 5 variant 11 shows
  // as 12/12.
  EXPECT_EQ(Editor.Controls.Counters[vgBack], "12/12");
  // Forbidden variant 0 with sealed variant 1 is the third of the four pairs cycled in the variant
  // test, so the index is 2.
  EXPECT_EQ(Editor.ForbiddenSealedIndex, 2);
  // One conveyor on the block bottom row makes the border read back as the custom kind 9.
  EXPECT_EQ(Editor.FloorKind, 9);
  EXPECT_EQ(Editor.LastFile, path);
  EXPECT_EQ(Editor.StartupFile.Text, path);
  EXPECT_EQ(Editor.OpenFolder.Text, FolderOfPath(path));
  EXPECT_EQ(Editor.Controls.SaveDialogFileName, "c.tvm");

  // A wrong mark and a wrong certificate load as nothing.
  d.ClearableMark = static_cast<std::uint8_t>(d.ClearableMark + 1);
  d.ClearCert = 12345;
  // The mark is one off and the certificate arbitrary, but the stage still loads; the two values
  // simply come in as 0.
  std::vector<std::uint8_t> bytes = EncodeStageFile(d, TMarkByte::Always);
  ASSERT_EQ(LoadStageFile(Put("d.tvm", bytes)), lrLoaded);
  EXPECT_EQ(Editor.ClearableMark, 0);
  EXPECT_EQ(Editor.ClearCert, 0);
  EXPECT_EQ(Editor.Controls.Label5, "・このマップは未クリアです");

  // A failed load leaves the stage and Modified alone.
  Editor.Modified = 1;
  // This stage fails only because border cell (0, 0) is 0, so the load below returns lrCorrupt.
  d = ValidStage();
  d.Map[FileIndex(0, 0)] = 0;
  EXPECT_EQ(LoadStageFile(PutStage("e.tvm", d)), lrCorrupt);
  EXPECT_EQ(Editor.Modified, 1);
  // A failed load keeps LastFile from the earlier successful load of d.tvm.
  EXPECT_EQ(Editor.LastFile, folder.At("stages/d.tvm"));
  EXPECT_TRUE(Editor.CurrentFile.empty());
  // A missing file gives lrMissing rather than lrCorrupt or lrReadFailed.
  EXPECT_EQ(LoadStageFile(folder.At("stages/none.tvm")), lrMissing);
}

TEST_F(EditorFilesTest, RelativePathIsRememberedInFull) {
  // A name given relative to the folder the editor was started in must be
  // stored in full, or the start-up reload looks for it elsewhere later.
  const std::string path = PutStage("rel.tvm", ValidStage());
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory is changed to the stages folder, so the bare name resolves there.
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  const TStageLoadResult r = LoadStageFile("rel.tvm");
  // The directory is restored before any assertion, so a failure cannot leave later tests running
  // in the stages folder.
  std::filesystem::current_path(before);
  ASSERT_EQ(r, lrLoaded);
  EXPECT_EQ(Editor.StartupFile.Text, path);
  EXPECT_EQ(Editor.LastFile, path);
  // After the restore the stored full path still loads, which a bare "rel.tvm" would not.
  EXPECT_EQ(LoadStageFile(Editor.StartupFile.Text), lrLoaded);
}

TEST_F(EditorFilesTest, LoadButtonAsksAndReportsInBoxes) {
  ScriptedDialogs dialogs;
  Editor.Modified = 1;
  // With unsaved changes the first click asks, and answering No opens no file dialog.
  dialogs.Answer(MsgResult::No, kMsgLoadUnsaved);
  cmdLoadClick();

  TStageFileData bad = ValidStage();
  bad.Attr.MusicNo = 22;
  const std::string badPath = PutStage("bad.tvm", bad);
  // The answers are consumed in order: the unsaved question, the open dialog returning bad.tvm,
  // then the corrupt box. Music 22 is refused, while 21 loads from a .vdm.
  dialogs.Answer(MsgResult::Yes, kMsgLoadUnsaved).AnswerOpen(badPath).Answer(MsgResult::Ok, kMsgStageCorrupt);
  cmdLoadClick();
  // The failed load leaves Modified set, so the next click asks again.
  EXPECT_EQ(Editor.Modified, 1);
  // A file that cannot be read gets kMsgLoadFailed, not the corrupt-stage box.
  dialogs.Answer(MsgResult::Yes).AnswerOpen(Put("x.txt", {1})).Answer(MsgResult::Ok, kMsgLoadFailed);
  cmdLoadClick();
  // Cancelling the open dialog loads nothing.
  dialogs.Answer(MsgResult::Yes).AnswerOpen(std::nullopt);
  cmdLoadClick();
  EXPECT_TRUE(Editor.CurrentFile.empty());

  dialogs.Answer(MsgResult::Yes).AnswerOpen(PutStage("good.tvm", ValidStage()));
  cmdLoadClick();
  EXPECT_EQ(Editor.Modified, 0);
  EXPECT_EQ(Editor.StartPlaced, 1);
  // Entry 0 is the first click's question, entry 1 the second click's question, and entry 2 that
  // click's open dialog, which starts in the program folder.
  EXPECT_EQ(dialogs.Seen()[2].request.initialFolder, ProgramFolderPath());
}

TEST_F(EditorFilesTest, DroppedFiles) {
  ScriptedDialogs dialogs;
  Editor.Modified = 1;
  // More than one dropped file gets only this box, with no unsaved question and no load.
  dialogs.Answer(MsgResult::Ok, kMsgManyFiles);
  DropStageFiles({"a.tvm", "b.tvm"});
  // Another extension: no question, the loader refuses it.
  dialogs.Answer(MsgResult::Ok, kMsgStageReadFailed);
  // Although Modified is set, no question is asked: the extension is refused first.
  DropStageFiles({Put("t.txt", {1, 2})});
  EXPECT_EQ(Editor.Modified, 1);
  dialogs.Answer(MsgResult::Yes, kMsgLoadUnsaved);
  // One .tvm drop asks the unsaved question, loads the stage and clears Modified.
  DropStageFiles({PutStage("ok.tvm", ValidStage())});
  EXPECT_EQ(Editor.Modified, 0);
}

TEST_F(EditorFilesTest, SaveChecksComeFirstInOrder) {
  ScriptedDialogs dialogs;
  // The save checks run in order: start, then goal, then a warp count of exactly two.
  dialogs.Answer(MsgResult::Ok, "キャラクタが配置されていません。");
  cmdSaveClick();
  Select(tcStart);
  ClickAt(2, 12);
  dialogs.Answer(MsgResult::Ok, "ゴールが配置されていません。");
  cmdSaveClick();
  Select(tcGoal);
  ClickAt(3, 12);
  Select(tcWarp);
  ClickAt(5, 5);
  dialogs.Answer(MsgResult::Ok, "ワープゾーンは2個配置してください。");
  cmdSaveClick();
  // Exactly three boxes were shown: each save stopped at its first failing check, before any save
  // dialog.
  EXPECT_EQ(dialogs.Seen().size(), 3u);
}

TEST_F(EditorFilesTest, SavedStageRoundTrips) {
  ScriptedDialogs dialogs;
  PlaceStartAndGoal();
  ComboBox4Change(5);
  ComboBox1Change(3);
  VariantButtonClick(vgUpdraft, true);
  Edit1Change("ひとこと");
  Edit2Change("作者");
  const std::string path = folder.At("out/s.tvm");
  // The target folder is created so that the save dialog's path can be written.
  std::filesystem::create_directories(folder.At("out"));
  dialogs.AnswerSave(path);
  cmdSaveClick();
  EXPECT_EQ(Editor.Modified, 0);
  // The save dialog asks for the tvm extension and prompts before overwriting.
  EXPECT_EQ(dialogs.Seen()[0].request.defaultExtension, "tvm");
  EXPECT_TRUE(dialogs.Seen()[0].request.overwritePrompt);
  EXPECT_EQ(ReadAll(path).size(), 417u);  // no mark
  EXPECT_EQ(Editor.SaveFolder.Text, FolderOfPath(path));
  EXPECT_EQ(Editor.StartupFile.Text, path);

  // The controls, attributes and map are copied before the model is emptied, so the comparisons
  // after the load can only pass through the file.
  const TEditorControls shown = Editor.Controls;
  const TStageAttr attr = Editor.StageAttr;
  const TCellMap map = Editor.EditMap;
  Editor = {};
  ResetEditorStage();
  ASSERT_EQ(LoadStageFile(path), lrLoaded);
  EXPECT_EQ(Editor.StageAttr, attr);
  EXPECT_EQ(Editor.EditMap, map);
  EXPECT_EQ(Editor.StagePhrase, "ひとこと");
  EXPECT_EQ(Editor.StageMaker, "作者");
  EXPECT_EQ(Editor.Controls.Counters, shown.Counters);
}

TEST_F(EditorFilesTest, ClearStateRulesWhenSaving) {
  ScriptedDialogs dialogs;
  TStageFileData d = ValidStage();
  // A computed certificate and a matching mark make the file load as cleared.
  d.ClearCert = ComputeClearCert(d.Map);
  d.ClearableMark = ClearableMarkOf(d.Map);
  const std::string cleared = PutStage("cleared.tvm", d);
  const std::string out = folder.At("stages/out.tvm");

  // Cleared and unchanged: no question, the cleared box, certificate 0 and
  // the mark kept.
  ASSERT_EQ(LoadStageFile(cleared), lrLoaded);
  EXPECT_EQ(Editor.Controls.Label5, "・このマップはクリア済みです");
  // Saving a cleared, unchanged stage asks nothing. It shows this box, writes certificate 0 and
  // keeps the mark, which gives 418 bytes.
  dialogs.AnswerSave(out).Answer(MsgResult::Ok,
                                 "クリア状態が「クリア済み」のため、「未クリア(クリア可能)」に変更して保存します。");
  cmdSaveClick();
  TStageFileData written = DecodeStageFile(ReadAll(out));
  EXPECT_EQ(ReadAll(out).size(), 418u);
  EXPECT_EQ(written.ClearCert, 0);
  EXPECT_EQ(written.ClearableMark, d.ClearableMark);
  EXPECT_EQ(Editor.Controls.Label5, "・このマップは未クリアですが、クリア可能です");

  // The map changed: the question; No stops, Yes drops the mark.
  Select(tcKey);
  // Placing a key changes the map, so the next save asks the map-structure question.
  ClickAt(9, 9);
  dialogs.Answer(MsgResult::No,
                 "マップの構造が変わっているので\r\n未クリア状態に変更してセーブします。\r\nよろしいですか？");
  // No stops the save before its dialog; no save path is scripted for it.
  cmdSaveClick();
  dialogs.Answer(MsgResult::Yes).AnswerSave(out);
  cmdSaveClick();
  // After Yes the mark is dropped, giving 417 bytes, and the label becomes plain uncleared.
  EXPECT_EQ(ReadAll(out).size(), 417u);
  EXPECT_EQ(Editor.Controls.Label5, "・このマップは未クリアです");

  // Only the facing changed: the facing question alone.
  ASSERT_EQ(LoadStageFile(cleared), lrLoaded);
  // Index 1 is character 0 facing left, so only the facing differs from the cleared file.
  ComboBox4Change(1);
  dialogs
      .Answer(MsgResult::Yes,
              "キャラクタの向きが変わっているので\r\n未クリア状態に変更してセーブします。\r\nよろしいですか？")
      .AnswerSave(out);
  cmdSaveClick();
  EXPECT_EQ(ReadAll(out).size(), 417u);

  // A cleared .vdm: its own question even with a changed map.
  ASSERT_EQ(LoadStageFile(Put("v.vdm", VdmBytes(d.Map, 0, 0, 1))), lrLoaded);
  // The .vdm stored flag 1, so it loads as cleared. Its own question replaces the map question
  // even after this edit.
  Select(tcKey);
  ClickAt(9, 9);
  dialogs
      .Answer(MsgResult::Yes,
              "vdmファイルを読み込んでいるため\r\n未クリア状態に変更してセーブします。\r\nよろしいですか？")
      .AnswerSave(out);
  cmdSaveClick();
  written = DecodeStageFile(ReadAll(out));
  EXPECT_EQ(written.ClearCert, 0);
  EXPECT_EQ(ReadAll(out).size(), 417u);
  // Saving as a .tvm ends the .vdm state.
  EXPECT_EQ(Editor.VdmLoaded, 0);
}

TEST_F(EditorFilesTest, SavingOverTheLastFileFollowsTheGamesClearState) {
  ScriptedDialogs dialogs;
  const std::string path = PutStage("same.tvm", ValidStage());
  ASSERT_EQ(LoadStageFile(path), lrLoaded);

  // The game gives the file a clearable mark meanwhile.
  TStageFileData game = ValidStage();
  // The game's later mark is written into the very file the editor loaded.
  game.ClearableMark = ClearableMarkOf(game.Map);
  PutStage("same.tvm", game);
  // The path equals LastFile, so the file's clear state is compared and wins over the editor's.
  dialogs.AnswerSave(path).Answer(
      MsgResult::Ok, "ファイルとエディタのクリア状態が異なっています。\r\nファイルのクリア状態で保存します。");
  cmdSaveClick();
  // The file's mark was taken over, so the save writes 418 bytes.
  EXPECT_EQ(ReadAll(path).size(), 418u);
  EXPECT_EQ(Editor.ClearableMark, game.ClearableMark);

  // Then marks it cleared while both marks agree: no box about differing
  // states, only the cleared box's change, certificate 0.
  game.ClearCert = ComputeClearCert(game.Map);
  // Now the file carries a certificate too, while its mark still matches the editor's.
  PutStage("same.tvm", game);
  dialogs.AnswerSave(path);
  cmdSaveClick();
  EXPECT_EQ(DecodeStageFile(ReadAll(path)).ClearCert, 0);

  // Saving under another name never reconciles.
  PutStage("same.tvm", ValidStage());
  // Saving under another name skips the comparison, so the editor's mark is written and gives 418
  // bytes.
  const std::string other = folder.At("stages/other.tvm");
  dialogs.AnswerSave(other);
  cmdSaveClick();
  EXPECT_EQ(ReadAll(other).size(), 418u);
}

TEST_F(EditorFilesTest, FolderMemoryFile) {
  ScriptedDialogs dialogs;
  // After start-up the memory file exists at 3072 bytes, and both folders are the program folder.
  LoadEditorFolderMemoryAtStart();
  std::vector<std::uint8_t> bytes = ReadAll(EditorFolderMemoryPath());
  // ASSERT_EQ stops the test if the size differs, since every later check reads this file.
  ASSERT_EQ(bytes.size(), 3072u);
  EXPECT_EQ(Editor.SaveFolder.Text, ProgramFolderPath());
  EXPECT_EQ(Editor.OpenFolder.Text, ProgramFolderPath());
  EXPECT_TRUE(Editor.StartupFile.Text.empty());

  const std::string path = PutStage("m.tvm", ValidStage());
  ASSERT_EQ(LoadStageFile(path), lrLoaded);
  // The model is emptied so that the next start-up's values can only come from the memory file.
  Editor = {};
  // Loading a stage stored its folder as the open folder and its path as the start-up file; the
  // save folder is unchanged.
  LoadEditorFolderMemoryAtStart();
  EXPECT_EQ(Editor.OpenFolder.Text, FolderOfPath(path));
  EXPECT_EQ(Editor.SaveFolder.Text, ProgramFolderPath());
  EXPECT_EQ(Editor.StartupFile.Text, path);

  // A start-up reload of a deleted file forgets it and keeps the folders.
  folder.Remove("stages/m.tvm");
  // With auto-load on and no arguments, start-up tries the remembered file, which is now gone.
  Editor.EditorAutoLoad = 1;
  dialogs.Answer(MsgResult::Ok, kMsgStartupMissing);
  LoadStartupFile({});
  Editor = {};
  // The memory written after the failed reload has an empty start-up file but the same open
  // folder.
  LoadEditorFolderMemoryAtStart();
  EXPECT_TRUE(Editor.StartupFile.Text.empty());
  EXPECT_EQ(Editor.OpenFolder.Text, FolderOfPath(path));
}

// The folder memory linked into a synced folder that is not mounted: the
// start-up's write fails with its message (and the read after it with
// its own), and the link stays; once the folder is there the file is made
// in it, through the link.
TEST_F(EditorFilesTest, FolderMemoryLinkedToAFolderNotThere) {
  namespace fs = std::filesystem;
  // The target lies in a folder that does not exist yet, so writing through the link fails.
  const std::string away = folder.At("unmounted/brimax_edit.str");
  // The memory path becomes a symbolic link rather than a regular file.
  fs::create_symlink(away, EditorFolderMemoryPath());
  {
    // The block ends the scripted write-failure and read-failure answers before the second
    // start-up.
    ScriptedDialogs dialogs;
    dialogs.Answer(MsgResult::Ok, kMsgFolderWriteFailed).Answer(MsgResult::Ok, kMsgFolderReadFailed);
    LoadEditorFolderMemoryAtStart();
  }
  // The failed start-up neither deletes the link nor replaces it with a regular file.
  ASSERT_TRUE(fs::is_symlink(EditorFolderMemoryPath()));
  EXPECT_EQ(fs::read_symlink(EditorFolderMemoryPath()).string(), away);
  fs::create_directory(folder.At("unmounted"));
  // No answers are scripted for this start-up.
  ScriptedDialogs quiet;
  LoadEditorFolderMemoryAtStart();
  EXPECT_TRUE(fs::is_symlink(EditorFolderMemoryPath()));
  // Once the folder exists, the 3072-byte memory is written at the link's target.
  EXPECT_EQ(fs::file_size(away), 3072u);
}

TEST_F(EditorFilesTest, StartupFileRules) {
  ScriptedDialogs dialogs;
  const std::string reload = PutStage("reload.tvm", ValidStage());
  // The reload target has music 0, so a music number shows which file was loaded last.
  StoreFolderField(Editor.StartupFile, reload);
  Editor.EditorAutoLoad = 1;

  // A command-line file that loads: no reload.
  TStageFileData other = ValidStage();
  // Music 7 marks the argument's stage apart from the reload's.
  other.Attr.MusicNo = 7;
  LoadStartupFile({PutStage("arg.tvm", other)});
  EXPECT_EQ(Editor.StageAttr.MusicNo, 7);
  // One that does not exist: nothing shown and no reload.
  Editor.StageAttr.MusicNo = 3;
  // Music 3 is set as a marker: the nonexistent argument must leave it, so neither the argument
  // nor the reload loads.
  StoreFolderField(Editor.StartupFile, reload);
  LoadStartupFile({folder.At("nothing.tvm")});
  EXPECT_EQ(Editor.StageAttr.MusicNo, 3);
  // A corrupt one: the message, then the reload.
  TStageFileData bad = ValidStage();
  // Only border cell (0, 0) is wrong, which makes the argument corrupt.
  bad.Map[FileIndex(0, 0)] = 0;
  dialogs.Answer(MsgResult::Ok, kMsgStageCorrupt);
  LoadStartupFile({PutStage("bad.tvm", bad)});
  // Music 0 and LastFile show that the reload ran after the corrupt box.
  EXPECT_EQ(Editor.StageAttr.MusicNo, 0);
  EXPECT_EQ(Editor.LastFile, reload);
  // Two arguments.
  Editor.EditorAutoLoad = 0;
  // With two arguments only the many-files box is shown; auto-load is off, so no reload follows.
  dialogs.Answer(MsgResult::Ok, kMsgManyFiles);
  LoadStartupFile({"a", "b"});
}
