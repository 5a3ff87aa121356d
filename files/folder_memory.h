// Remembered folders: fixed 1024-byte text fields (Shift-JIS, NUL-terminated)
// kept in a small file of the save folder, each field held twice in memory,
// as the bytes written to the file and as the UTF-8 string the dialogs and
// the start-up use.
//
// The game keeps savedata/brimax.str (replay folder, open folder, reload
// path); the stage editor savedata/brimax_edit.str (save folder, open
// folder, start-up file) and the converter savedata/rpy_to_tvm.str (save
// folder, open folder) are built from the same fields and file routines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

inline constexpr std::size_t kFolderFieldSize = 1024;

struct TFolderField {
  std::array<std::uint8_t, kFolderFieldSize> Bytes{};
  std::string Text;  // UTF-8
};

// Stores `utf8` in the field: the bytes are zeroed and the text copied with
// its terminator. A text that does not fit (1024 bytes or more in Shift-JIS)
// or has no Shift-JIS form is not remembered: the field stays as it was and
// the result is false.
bool StoreFolderField(TFolderField& field, const std::string& utf8);
// Empties the field's text: its first byte becomes 0, the rest is kept.
void ClearFolderField(TFolderField& field);

// Writes the fields' bytes in order to `path`; false on failure (no message).
bool WriteFolderMemoryFile(const std::string& path, std::span<const TFolderField> fields);

enum class TFolderMemoryLoad { Missing, ReadFailed, Read };
// Reads the fields in order from `path`: each text up to its first NUL.
// A shorter file reads its missing bytes as 0. On a read failure every
// field's bytes and text are emptied.
TFolderMemoryLoad ReadFolderMemoryFile(const std::string& path, std::span<TFolderField> fields);

// The game's folder memory, savedata/brimax.str.
struct TFolderMemoryState {
  TFolderField ReplayFolder;  // folder of the last replay saved
  TFolderField OpenFolder;    // folder of the last stage or replay loaded
  TFolderField ReloadPath;    // full path of the last file loaded; empty = nothing
};
extern TFolderMemoryState FolderMemory;

// After a replay was written into `folder`: remember it, rewrite the file.
void SaveReplayFolder(const std::string& folder);
// After a stage or replay was loaded from `path` (in `folder`): remember
// both, rewrite the file.
void SaveOpenFolder(const std::string& folder, const std::string& path);
// The reload at start-up failed: forget the path, rewrite the file.
void ClearReloadPath();
// Start-up: read the file, or create it with the program's folder twice.
TFolderMemoryLoad ReadFolderMemoryAtStartup();
// Writes savedata/brimax.str; on failure shows
// "ディレクトリ記憶用ファイルの書込に失敗しました。".
bool WriteGameFolderMemory();

// The folder a dialog should open in: the remembered folder when it exists
// now, otherwise the program's folder.
std::string DialogStartFolder(const TFolderField& field);
