// The stage editor's files: loading stage files (.tvm and the other
// edition's .vdm) with their validation, saving with the clear-state rules,
// the folder memory savedata/brimax_edit.str, and the settings file it shares
// with the game. Everything works on `Editor` without the form; boxes and
// dialogs go through plat::MessageBox and the file dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/folder_memory.h"
#include "files/path_names.h"
#include "files/stage_files.h"

enum TStageLoadResult : std::uint8_t { lrLoaded = 0, lrReadFailed = 1, lrCorrupt = 2, lrMissing = 3 };

// Message texts.
inline constexpr const char* kMsgLoadFailed = "ファイルの読込に失敗しました。";
inline constexpr const char* kMsgStageReadFailed = "ステージファイルの読込に失敗しました。";
inline constexpr const char* kMsgStageCorrupt = "ステージデータが壊れています。";
inline constexpr const char* kMsgStageWriteFailed = "ステージファイルの書込に失敗しました。";
inline constexpr const char* kMsgManyFiles = "複数のファイルはロードできません。";
inline constexpr const char* kMsgLoadUnsaved = "作成したデータが記録されていませんが、新たなファイルをロードしますか？";
inline constexpr const char* kMsgStartupMissing = "起動時読み込み対象のステージファイルが存在しません。";
inline constexpr const char* kMsgFolderWriteFailed = "ディレクトリ記憶用ファイルの書込に失敗しました。";
inline constexpr const char* kMsgFolderReadFailed = "ディレクトリ記憶用ファイルの読込に失敗しました。";

// The program's folder as a current folder is reported: no trailing '/'.
std::string ProgramFolderPath();
// The extension from the last dot of the name on ("" when none).
std::string ExtensionOf(const std::string& path);

// Waits ms milliseconds while the window keeps answering. Named apart from
// the game's WaitMs.
void EditorWaitMs(int ms);

// ---- Loading

// Reading and validation of a file that exists: the stage as the editor
// takes it in (a .vdm turned into the editor's values).
TStageLoadResult ReadEditorStage(const std::string& path, TStageFileData& out);
// The whole load by path (drop, command line, start-up reload).
TStageLoadResult LoadStageFile(const std::string& path);
// The "ロード" button.
void cmdLoadClick();
// Files dropped on the window; `bringToFront` is called where the form is
// brought to the foreground.
void DropStageFiles(const std::vector<std::string>& paths, void (*bringToFront)() = nullptr);

// ---- Saving

void cmdSaveClick();
void SaveStageFile(std::uint8_t changed);

// ---- Folder memory

std::string EditorFolderMemoryPath();
bool WriteEditorFolderMemory();
// Start-up: creates the file when missing, then reads it.
void LoadEditorFolderMemoryAtStart();
void StoreOpenDir();
void StoreSaveDir();
void ForgetStartupFile();
// The folder a dialog starts in: the remembered one when it exists.
std::string EditorDialogFolder(const TFolderField& field);

// ---- Settings

// Reads savedata/brimax.cfg when it exists (regenerating a broken one).
// False when the file could not be read: the program ends.
bool LoadEditorSettings();

// ---- Start-up file

// The command line (without the program's name) and the start-up reload.
void LoadStartupFile(const std::vector<std::string>& args);
