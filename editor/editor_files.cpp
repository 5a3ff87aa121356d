/*
 * Loads, saves and remembers the editor's stage files, working only on the shared Editor state and
 * the platform dialogs and message boxes. A load reads and checks a file through ReadEditorStage,
 * then applies it in two steps. ApplyLoadedStageFirst records the paths, stops the music and
 * copies the stage data. ApplyLoadedStageRest rebuilds the editable cells, counts the start, goal
 * and warps, and redraws. LoadStageFile runs both steps at once, while the dialog load runs only
 * the first and leaves the second to cmdLoadClick, which checks Editor.CurrentFile. Saving checks
 * placement, settles the clear state against the loaded and on-disk stage, writes the file and
 * updates the three-field folder memory.
 */
#include "editor/editor_files.h"

#include <filesystem>
#include <optional>

#include "editor/editor_model.h"
#include "editor/editor_music.h"
#include "editor/editor_state.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace {

void Plain(const std::string& text) {
  plat::MessageBox(kEditorCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::None);
}
void ErrorBox(const std::string& text) {
  plat::MessageBox(kEditorCaption, text, plat::MsgButtons::Ok, plat::MsgIcon::Error);
}
// True only when the user answers Yes; any other result counts as No.
bool AskYes(const std::string& text) {
  return plat::MessageBox(kEditorCaption, text, plat::MsgButtons::YesNo, plat::MsgIcon::None) == plat::MsgResult::Yes;
}

// Taking a stage in, its first part: the file's folder and name
// remembered, the music stopped, and the stage's map, settings,
// certificates, phrase, floor variants and maker kept. (LoadStageFile goes
// straight on with the rest; the load by dialog leaves it to cmdLoadClick.)
void ApplyLoadedStageFirst(const std::string& path, const TStageFileData& d) {
  // A path that cannot be stored leaves the field cleared, so it never keeps naming the previous
  // file.
  if (!StoreFolderField(Editor.StartupFile, path)) ClearFolderField(Editor.StartupFile);
  // StoreOpenDir stores CurrentFolder, so CurrentFolder must be set first; StoreOpenDir then
  // resets it to the program folder and rewrites the folder memory.
  Editor.CurrentFolder = FolderOfPath(path);
  StoreOpenDir();
  Editor.LastFile = path;
  Editor.Controls.OpenDialogFileName = NameOfPath(path);
  // Saving writes only .tvm, so the proposed save name takes that extension; for example stage.vdm
  // is proposed as stage.tvm.
  Editor.Controls.SaveDialogFileName = ChangeExtension(NameOfPath(path), ".tvm");
  EditorStopMusic();
  // SavedMap keeps the map as read; cmdSaveClick compares the edited map with it to decide whether
  // the clear state must be given up.
  Editor.SavedMap = d.Map;
  Editor.StageAttr = d.Attr;
  // LoadedFacing is kept for the same comparison of the start facing at save time.
  Editor.LoadedFacing = d.Attr.StartFacing;
  Editor.ClearCert = d.ClearCert;
  Editor.ClearableMark = d.ClearableMark;
  Editor.StagePhraseField = d.StagePhrase;
  Editor.StagePhrase = FieldToText(Editor.StagePhraseField);
  // Packs both variants into one index, sealed times two plus forbidden; for example sealed 1 and
  // forbidden 0 give 2.
  Editor.ForbiddenSealedIndex = static_cast<std::uint8_t>(d.Attr.SealedFloorVariant * 2 + d.Attr.ForbiddenFloorVariant);
  // The field is cleared first and only its first NameFieldSize - 1 bytes are copied, so its last
  // byte stays zero.
  Editor.StageMakerField = {};
  for (int i = 0; i < NameFieldSize - 1; ++i) Editor.StageMakerField[i] = d.Maker[i];
  Editor.StageMaker = FieldToText(Editor.StageMakerField);
}

// Taking a stage in, the rest: the cells to edit, the start, the goal and
// the warps found, the controls and every cell redrawn, nothing modified,
// and whether the stage came from the other edition's file.
void ApplyLoadedStageRest() {
  // The editable cells are rebuilt from SavedMap, so editing starts from the map exactly as read.
  Editor.EditMap = FileMapToCellMap(Editor.SavedMap);
  // The scan runs x outer and y inner; a later start or goal cell overwrites the coordinates of an
  // earlier one, and each warp cell adds one.
  Editor.StartPlaced = Editor.GoalPlaced = Editor.WarpCount = 0;
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y) {
      const int code = Editor.EditMap[CellIndex(x, y)];
      if (code == tcStart) {
        Editor.StartPlaced = 1;
        Editor.StartCellX = static_cast<std::uint8_t>(x);
        Editor.StartCellY = static_cast<std::uint8_t>(y);
      } else if (code == tcGoal) {
        Editor.GoalPlaced = 1;
        Editor.GoalCellX = static_cast<std::uint8_t>(x);
        Editor.GoalCellY = static_cast<std::uint8_t>(y);
      } else if (code == tcWarp) {
        ++Editor.WarpCount;
      }
    }
  RefreshStageControls();
  Editor.PhraseShown = 0;
  RedrawAllCells();
  DrawCursor();
  // A fresh load counts as unmodified, so cmdLoadClick and DropStageFiles do not ask about unsaved
  // data right after it.
  Editor.Modified = 0;
  // Both load paths set CurrentFile before this step, so VdmLoaded follows the file just read;
  // saving uses it to decide about the certificate.
  Editor.VdmLoaded = ExtensionOf(Editor.CurrentFile) == ".vdm" ? 1 : 0;
}

}  // namespace

// Strips trailing slashes but keeps a lone '/': for example a/b/ gives a/b, and / stays /.
std::string ProgramFolderPath() {
  std::string f = Paths.ProgramFolder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

// Only the name part is searched, so a dot in a folder name is ignored: dir.v1/stage gives "" and
// stage.tvm gives ".tvm". Callers compare the result exactly, so ".TVM" does not match ".tvm".
std::string ExtensionOf(const std::string& path) {
  const std::string name = NameOfPath(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Serves the editor window's events through Editor.PumpMessages while waiting.
void EditorWaitMs(int ms) { plat::WaitServing(ms, Editor.PumpMessages); }

// ---------------------------------------------------------------------------
// Loading

TStageLoadResult ReadEditorStage(const std::string& path, TStageFileData& out) {
  // The extension alone picks the format; any other extension is a read failure, not a corrupt
  // stage.
  const std::string ext = ExtensionOf(path);
  TStageFileData d;
  if (ext == ".vdm") {
    // A failed read returns before decoding, so it is reported apart from a file whose contents
    // are rejected.
    const auto bytes = ReadFileBytes(path, VdmFileSize);
    if (!bytes) return lrReadFailed;
    // Taken in exactly as the game takes it: a music number that the game
    // refuses makes the file broken here too.
    const std::optional<TStageFileData> stage = VdmToGameStage(DecodeVdmFile(*bytes));
    if (!stage) return lrCorrupt;
    d = *stage;
    // A stage taken from a .vdm carries no clearable mark into the editor.
    d.ClearableMark = 0;
  } else if (ext == ".tvm") {
    const auto bytes = ReadFileBytes(path, StageFileSize);
    if (!bytes) return lrReadFailed;
    d = DecodeStageFile(*bytes);
    DropInvalidCertificates(d);
  } else {
    return lrReadFailed;
  }
  // Both formats pass the same check on map and attributes only, and out is written only on
  // success, so a failed read leaves the caller's data untouched.
  if (!CheckStage(d.Map, d.Attr, StageFileCharacterMax).Valid()) return lrCorrupt;
  out = d;
  return lrLoaded;
}

TStageLoadResult LoadStageFile(const std::string& given) {
  // A relative name (from the command line) is taken from the folder the
  // editor was started in; the loaded file is remembered by its full path so
  // that the start-up reload and the next save over it still find it.
  std::string path = given;
  // When making the path absolute fails, the name is used as given.
  if (!path.empty() && path.front() != '/') {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (!ec) path = full.lexically_normal().string();
  }
  // CurrentFile is cleared before the existence test, so a missing file leaves no current file;
  // the proposed dialog name is saved to be restored if reading fails.
  Editor.CurrentFile.clear();
  const std::string remembered = Editor.Controls.OpenDialogFileName;
  // A missing file returns without a message; each caller chooses what to say.
  if (!FileExistsAt(path)) return lrMissing;
  Editor.CurrentFile = path;
  Editor.MusicPlaying = 0;
  TStageFileData d;
  const TStageLoadResult r = ReadEditorStage(path, d);
  // On failure the stage already in the editor stays as it was; only CurrentFile is cleared and
  // the proposed name restored.
  if (r != lrLoaded) {
    Editor.CurrentFile.clear();
    Editor.Controls.OpenDialogFileName = remembered;
    return r;
  }
  ApplyLoadedStageFirst(path, d);
  ApplyLoadedStageRest();
  return lrLoaded;
}

namespace {

// Called with CurrentFile already cleared; it sets CurrentFile only for a successful read and
// clears it again on a failed one, which tells cmdLoadClick whether to finish the load.
void LoadStageByDialog() {
  const std::string remembered = Editor.Controls.OpenDialogFileName;
  plat::FileDialogRequest req;
  req.filters = {{"Tovariマップ(*.tvm);Vendrikマップ(*.vdm)", "*.tvm;*.vdm"}};
  req.initialFolder = EditorDialogFolder(Editor.OpenFolder);
  req.fileName = Editor.Controls.OpenDialogFileName;
  req.defaultExtension = "*.tvm;*.vdm";
  req.fileMustExist = true;
  const auto chosen = plat::OpenFileDialog(req);
  if (!chosen) {
    Editor.CurrentFile.clear();
    Editor.Controls.OpenDialogFileName = remembered;
    return;
  }
  const std::string path = *chosen;
  // Waits 50 ms while serving window events, then checks that the chosen file still exists.
  EditorWaitMs(50);
  if (!FileExistsAt(path)) {
    Editor.Controls.OpenDialogFileName = remembered;
    return;
  }
  Editor.CurrentFile = path;
  Editor.MusicPlaying = 0;
  TStageFileData d;
  const TStageLoadResult r = ReadEditorStage(path, d);
  if (r != lrLoaded) {
    Editor.CurrentFile.clear();
    Editor.Controls.OpenDialogFileName = remembered;
    // The message separates corrupt data, an extension that is neither .tvm nor .vdm, and a .tvm
    // or .vdm that could not be read.
    const std::string ext = ExtensionOf(path);
    if (r == lrCorrupt)
      ErrorBox(kMsgStageCorrupt);
    else if (ext != ".tvm" && ext != ".vdm")
      ErrorBox(kMsgLoadFailed);
    else
      ErrorBox(kMsgStageReadFailed);
    return;
  }
  ApplyLoadedStageFirst(path, d);
}

}  // namespace

void cmdLoadClick() {
  // With unsaved edits the user is asked first; a No leaves everything as it is.
  if (Editor.Modified && !AskYes(kMsgLoadUnsaved)) return;
  Editor.CurrentFile.clear();
  LoadStageByDialog();
  if (Editor.CurrentFile.empty()) return;
  // Reached only when the dialog load left CurrentFile set, that is after a successful read.
  ApplyLoadedStageRest();
}

void DropStageFiles(const std::vector<std::string>& paths, void (*bringToFront)()) {
  // Zero paths as well as several are refused with a message before anything is read.
  if (paths.size() != 1) {
    if (bringToFront) bringToFront();
    Plain(kMsgManyFiles);
    return;
  }
  const std::string& path = paths[0];
  const std::string ext = ExtensionOf(path);
  // The unsaved-data question is asked only for .vdm or .tvm; any other file goes on to
  // LoadStageFile, which reports a read failure and applies nothing.
  if (Editor.Modified && (ext == ".vdm" || ext == ".tvm")) {
    if (bringToFront) bringToFront();
    if (!AskYes(kMsgLoadUnsaved)) return;
  }
  const TStageLoadResult r = LoadStageFile(path);
  if (bringToFront) bringToFront();
  // A missing file gives no message here.
  if (r == lrReadFailed)
    Plain(kMsgStageReadFailed);
  else if (r == lrCorrupt)
    Plain(kMsgStageCorrupt);
}

// ---------------------------------------------------------------------------
// Saving

void cmdSaveClick() {
  if (Editor.StartPlaced == 0) {
    Plain("キャラクタが配置されていません。");
    return;
  }
  if (Editor.GoalPlaced == 0) {
    Plain("ゴールが配置されていません。");
    return;
  }
  // Warps must come in pairs: 0 or 2 pass, while 1 or 3 are refused.
  if (Editor.WarpCount != 0 && Editor.WarpCount != 2) {
    Plain("ワープゾーンは2個配置してください。");
    return;
  }
  // Set to 1 when the map or start facing differs from what was loaded; SaveStageFile then drops
  // both the certificate and the mark.
  std::uint8_t changed = 0;
  // A cleared stage read from a .vdm is asked about without comparing maps, and changed stays 0.
  if (Editor.VdmLoaded == 1 && Editor.ClearCert == 1) {
    if (!AskYes("vdmファイルを読み込んでいるため\r\n未クリア状態に変更してセーブします。\r\nよろしいですか？")) return;
  } else if (Editor.ClearCert != 0 || Editor.ClearableMark != 0) {
    // Only a stage with a certificate or mark needs the comparison; the edited cells are converted
    // to file form to compare with SavedMap.
    const TFileMap editMap = CellMapToFileMap(Editor.EditMap);
    if (editMap != Editor.SavedMap) {
      changed = 1;
      if (!AskYes("マップの構造が変わっているので\r\n未クリア状態に変更してセーブします。\r\nよろしいですか？")) return;
    } else if (Editor.StageAttr.StartFacing != Editor.LoadedFacing) {
      changed = 1;
      if (!AskYes("キャラクタの向きが変わっているので\r\n未クリア状態に変更してセーブします。\r\nよろしいですか？"))
        return;
    }
  }
  SaveStageFile(changed);
  RefreshStageControls();
}

// Cancelling the save dialog returns before any state changes.
void SaveStageFile(std::uint8_t changed) {
  TStageFileData d;
  d.Map = CellMapToFileMap(Editor.EditMap);
  std::int32_t cert = Editor.ClearCert;
  std::uint8_t mark = Editor.ClearableMark;
  const std::string remembered = Editor.Controls.SaveDialogFileName;

  plat::FileDialogRequest req;
  req.filters = {{"Tovariマップ(*.tvm)", "*.tvm"}};
  req.initialFolder = EditorDialogFolder(Editor.SaveFolder);
  req.fileName = Editor.Controls.SaveDialogFileName;
  req.defaultExtension = "tvm";
  req.overwritePrompt = true;
  const auto chosen = plat::SaveFileDialog(req);
  if (!chosen) return;
  std::string path = *chosen;
  // The proposed name is updated at once and restored from remembered only if the write fails.
  Editor.Controls.SaveDialogFileName = NameOfPath(path);

  const auto phrase = TextToField(Editor.StagePhrase, PhraseFieldSize);
  std::copy(phrase.begin(), phrase.end(), Editor.StagePhraseField.begin());
  // The maker's last byte stays zero here too, as on load.
  const auto maker = TextToField(Editor.StageMaker, NameFieldSize - 1);
  Editor.StageMakerField = {};
  std::copy(maker.begin(), maker.end(), Editor.StageMakerField.begin());

  // changed = 1 drops both the certificate and the mark; a stage from a .vdm always drops its mark
  // and drops a certificate of 1.
  if (changed == 1) {
    cert = 0;
    mark = 0;
  } else if (ExtensionOf(Editor.CurrentFile) == ".vdm") {
    mark = 0;
    if (Editor.ClearCert == 1) cert = 0;
  }
  EditorWaitMs(50);

  // Saving unchanged over the file last loaded or saved: when that file's map and facing match but
  // its clear state disagrees, the file's state is used. A zero certificate with the same mark
  // counts as agreeing; for example editor cert 0 and mark 1 against file cert 1 and mark 1 keeps
  // the editor's values.
  if (Editor.VdmLoaded == 0 && changed == 0 && path == Editor.LastFile && FileExistsAt(path)) {
    if (const auto bytes = ReadFileBytes(path, StageFileSize)) {
      TStageFileData onDisk = DecodeStageFile(*bytes);
      DropInvalidCertificates(onDisk);
      if (onDisk.Map == d.Map && onDisk.Attr.StartFacing == Editor.StageAttr.StartFacing) {
        const bool same =
            (cert == onDisk.ClearCert && mark == onDisk.ClearableMark) || (mark == onDisk.ClearableMark && cert == 0);
        if (!same) {
          Plain("ファイルとエディタのクリア状態が異なっています。\r\nファイルのクリア状態で保存します。");
          cert = onDisk.ClearCert;
          mark = onDisk.ClearableMark;
        }
      }
    }
  }
  // Whatever was chosen above, a nonzero certificate is reported and cleared, so the stage is
  // always written with certificate 0.
  if (cert != 0) {
    Plain("クリア状態が「クリア済み」のため、「未クリア(クリア可能)」に変更して保存します。");
    cert = 0;
  }

  d.Attr = Editor.StageAttr;
  d.ClearCert = cert;
  d.StagePhrase = Editor.StagePhraseField;
  d.Maker = Editor.StageMakerField;
  d.ClearableMark = mark;
  // A failed write restores the proposed name; the last file, clear state and folders stay as
  // before the save.
  if (!StoreStageFile(path, d, TMarkByte::WhenValid)) {
    ErrorBox(kMsgStageWriteFailed);
    Editor.Controls.SaveDialogFileName = remembered;
    return;
  }
  Editor.LastFile = path;
  Editor.ClearCert = cert;
  // The editor keeps the mark only when it equals ClearableMarkOf the written map, otherwise 0.
  Editor.ClearableMark = mark == ClearableMarkOf(d.Map) ? mark : 0;
  // SavedMap and LoadedFacing now describe the written file, so the next save compares against it.
  Editor.LoadedFacing = Editor.StageAttr.StartFacing;
  // The saved file becomes the start-up file, and StoreSaveDir records its folder and rewrites the
  // folder memory.
  if (!StoreFolderField(Editor.StartupFile, path)) ClearFolderField(Editor.StartupFile);
  Editor.CurrentFolder = FolderOfPath(path);
  StoreSaveDir();
  Editor.Controls.SaveDialogFileName = ChangeExtension(NameOfPath(path), ".tvm");
  Editor.Modified = 0;
  Editor.VdmLoaded = 0;
  Editor.SavedMap = d.Map;
}

// ---------------------------------------------------------------------------
// Folder memory

std::string EditorFolderMemoryPath() { return Paths.SaveFolder + "brimax_edit.str"; }

bool WriteEditorFolderMemory() {
  // Writes SaveFolder, OpenFolder and StartupFile in that order, the same order
  // LoadEditorFolderMemoryAtStart reads them back.
  const std::array<TFolderField, 3> fields = {Editor.SaveFolder, Editor.OpenFolder, Editor.StartupFile};
  if (WriteFolderMemoryFile(EditorFolderMemoryPath(), fields)) return true;
  ErrorBox(kMsgFolderWriteFailed);
  return false;
}

void LoadEditorFolderMemoryAtStart() {
  // A missing file is first written with both folders set to the program folder and no start-up
  // file, then read back like any other.
  if (!SaveFileExists(EditorFolderMemoryPath())) {
    Editor.SaveFolder = {};
    Editor.OpenFolder = {};
    Editor.StartupFile = {};
    StoreFolderField(Editor.SaveFolder, ProgramFolderPath());
    StoreFolderField(Editor.OpenFolder, ProgramFolderPath());
    WriteEditorFolderMemory();
  }
  std::array<TFolderField, 3> fields{};
  const TFolderMemoryLoad r = ReadFolderMemoryFile(EditorFolderMemoryPath(), fields);
  if (r == TFolderMemoryLoad::Read) {
    Editor.SaveFolder = fields[0];
    Editor.OpenFolder = fields[1];
    Editor.StartupFile = fields[2];
  } else {
    // After a failed read the fields keep what they held, including the defaults just set when the
    // file was missing.
    ErrorBox(kMsgFolderReadFailed);
  }
}

// Stores CurrentFolder, resets it to the program folder and rewrites the file, so CurrentFolder
// must be set just before each call.
void StoreOpenDir() {
  StoreFolderField(Editor.OpenFolder, Editor.CurrentFolder);
  Editor.CurrentFolder = ProgramFolderPath();
  WriteEditorFolderMemory();
}

void StoreSaveDir() {
  StoreFolderField(Editor.SaveFolder, Editor.CurrentFolder);
  Editor.CurrentFolder = ProgramFolderPath();
  WriteEditorFolderMemory();
}

void ForgetStartupFile() {
  ClearFolderField(Editor.StartupFile);
  Editor.CurrentFolder = ProgramFolderPath();
  WriteEditorFolderMemory();
}

std::string EditorDialogFolder(const TFolderField& field) {
  std::error_code ec;
  // A remembered folder that is empty or not a directory falls back to the program folder; an
  // error from the check counts as not a directory.
  if (!field.Text.empty() && std::filesystem::is_directory(field.Text, ec)) return field.Text;
  return ProgramFolderPath();
}

// ---------------------------------------------------------------------------
// Settings and the start-up file

bool LoadEditorSettings() {
  TSettingsState s;
  const TSettingsLoad r = LoadSettingsFile(s, Paths.SaveFolder + "brimax.cfg", EditorSettingsMessages());
  switch (r) {
    // A missing settings file keeps the editor's defaults; only a read failure returns false.
    case TSettingsLoad::Missing: return true;
    case TSettingsLoad::ReadFailed: return false;
    case TSettingsLoad::Valid:
      Editor.SoundMode = s.SoundMode;
      Editor.EditorAutoLoad = s.EditorAutoLoad;
      Editor.UseStoredName = s.UseStoredName;
      // The stored player name becomes the maker only when UseStoredName is 1, and it goes through
      // Edit2Change as text.
      if (Editor.UseStoredName == 1) {
        Editor.StageMakerField = {};
        std::copy(s.PlayerName.begin(), s.PlayerName.end(), Editor.StageMakerField.begin());
        Edit2Change(FieldToText(Editor.StageMakerField));
      }
      return true;
    // A regenerated file gives its settings but never the stored player name, even when
    // UseStoredName is 1.
    case TSettingsLoad::Regenerated:
      Editor.SoundMode = s.SoundMode;
      Editor.EditorAutoLoad = s.EditorAutoLoad;
      Editor.UseStoredName = s.UseStoredName;
      return true;
  }
  return true;
}

void LoadStartupFile(const std::vector<std::string>& args) {
  // When the single command-line file loads or does not exist, the start-up reload is skipped; a
  // read failure or corrupt file is reported and the reload still runs.
  if (args.size() == 1) {
    switch (LoadStageFile(args[0])) {
      case lrLoaded:
      case lrMissing: return;
      case lrReadFailed: Plain(kMsgStageReadFailed); break;
      case lrCorrupt: Plain(kMsgStageCorrupt); break;
    }
  } else if (args.size() > 1) {
    Plain(kMsgManyFiles);
  }
  // Runs only with auto-load on and a start-up file remembered; any failure forgets that file, so
  // it is not tried at the next start.
  if (Editor.EditorAutoLoad == 1 && !Editor.StartupFile.Text.empty()) {
    const std::string path = Editor.StartupFile.Text;
    const TStageLoadResult r = LoadStageFile(path);
    if (r == lrLoaded) return;
    ForgetStartupFile();
    if (r == lrReadFailed)
      Plain(kMsgStageReadFailed);
    else if (r == lrCorrupt)
      Plain(kMsgStageCorrupt);
    else
      Plain(kMsgStartupMissing);
  }
}
