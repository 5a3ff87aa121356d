/*
 * Keeps the game's three remembered folders in the global FolderMemory and persists them as fixed
 * 1024-byte fields written back to back. StoreFolderField converts UTF-8 to Shift-JIS into a
 * field's bytes. The file is written by concatenating those bytes and read back by slicing and
 * decoding each field up to its first NUL. Each Save or Clear call changes memory first and then
 * rewrites the whole file. At start-up a missing file is created with defaults and then read back
 * like any other.
 */
#include "files/folder_memory.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "files/atomic_write.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "platform/sjis.h"

TFolderMemoryState FolderMemory;

namespace {

constexpr const char* kWriteFailed = "ディレクトリ記憶用ファイルの書込に失敗しました。";
constexpr const char* kReadFailed = "ディレクトリ記憶用ファイルの読込に失敗しました。";

std::string GamePath() { return Paths.SaveFolder + "brimax.str"; }

// The program's folder as the system would report the current folder: no
// trailing separator (except the root).
std::string ProgramFolderText() {
  // Paths.ProgramFolder ends in '/', so "/opt/game/" becomes "/opt/game". A lone "/" is kept as
  // the root.
  std::string f = Paths.ProgramFolder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

}  // namespace

bool StoreFolderField(TFolderField& field, const std::string& utf8) {
  const std::optional<std::string> cp932 = plat::Utf8ToCp932(utf8);
  // The limit is strict so that at least one NUL byte follows the text; a 1023-byte text fits with
  // byte 1023 as its terminator.
  if (!cp932 || cp932->size() >= kFolderFieldSize) return false;
  // Zeroing first leaves no bytes of a longer earlier text after the new terminator.
  field.Bytes.fill(0);
  std::copy(cp932->begin(), cp932->end(), field.Bytes.begin());
  field.Text = utf8;
  return true;
}

void ClearFolderField(TFolderField& field) {
  // Reading stops at the first NUL, so the old bytes left after it read back as an empty text.
  field.Bytes[0] = 0;
  field.Text.clear();
}

bool WriteFolderMemoryFile(const std::string& path, std::span<const TFolderField> fields) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(fields.size() * kFolderFieldSize);
  // Field i lands at offset i * 1024, and the file is always fields.size() * 1024 bytes long.
  for (const TFolderField& f : fields) bytes.insert(bytes.end(), f.Bytes.begin(), f.Bytes.end());
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

TFolderMemoryLoad ReadFolderMemoryFile(const std::string& path, std::span<TFolderField> fields) {
  std::vector<std::uint8_t> bytes;
  const TSaveReadResult r = ReadSaveFile(path, fields.size() * kFolderFieldSize, bytes);
  if (r == TSaveReadResult::Missing) return TFolderMemoryLoad::Missing;
  if (r == TSaveReadResult::Failed) {
    for (TFolderField& f : fields) {
      f.Bytes.fill(0);
      f.Text.clear();
    }
    return TFolderMemoryLoad::ReadFailed;
  }
  // This pads a short file with zeros and drops anything past the expected size, so every field
  // gets its full 1024 bytes.
  bytes.resize(fields.size() * kFolderFieldSize, 0);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::copy_n(bytes.begin() + i * kFolderFieldSize, kFolderFieldSize, fields[i].Bytes.begin());
    // The text is rebuilt from the bytes, so both forms of the field agree after a read.
    fields[i].Text = plat::Cp932ToUtf8(plat::FieldText(fields[i].Bytes.data(), fields[i].Bytes.size()));
  }
  return TFolderMemoryLoad::Read;
}

bool WriteGameFolderMemory() {
  // This order, replay, open, reload, is the file's layout and must match the order read back at
  // start-up.
  const std::array<TFolderField, 3> fields = {FolderMemory.ReplayFolder, FolderMemory.OpenFolder,
                                              FolderMemory.ReloadPath};
  if (WriteFolderMemoryFile(GamePath(), fields)) return true;
  ShowFileError(kGameCaption, kWriteFailed);
  return false;
}

void SaveReplayFolder(const std::string& folder) {
  // When the folder cannot be stored, the old value stays, but the file is still rewritten.
  StoreFolderField(FolderMemory.ReplayFolder, folder);
  WriteGameFolderMemory();
}

void SaveOpenFolder(const std::string& folder, const std::string& path) {
  StoreFolderField(FolderMemory.OpenFolder, folder);
  StoreFolderField(FolderMemory.ReloadPath, path);
  WriteGameFolderMemory();
}

void ClearReloadPath() {
  ClearFolderField(FolderMemory.ReloadPath);
  WriteGameFolderMemory();
}

TFolderMemoryLoad ReadFolderMemoryAtStartup() {
  // A new file starts from reset state, so no reload path is remembered.
  if (!SaveFileExists(GamePath())) {
    FolderMemory = {};
    StoreFolderField(FolderMemory.ReplayFolder, ProgramFolderText());
    StoreFolderField(FolderMemory.OpenFolder, ProgramFolderText());
    WriteGameFolderMemory();
  }
  std::array<TFolderField, 3> fields;
  // The state is read back even just after creating the file, so memory always holds what the file
  // holds.
  TFolderMemoryLoad r = ReadFolderMemoryFile(GamePath(), fields);
  // Still missing: the new file could not be written, so it cannot be read.
  if (r == TFolderMemoryLoad::Missing) r = TFolderMemoryLoad::ReadFailed;
  if (r == TFolderMemoryLoad::Read) {
    FolderMemory.ReplayFolder = fields[0];
    FolderMemory.OpenFolder = fields[1];
    FolderMemory.ReloadPath = fields[2];
    return r;
  }
  ShowFileError(kGameCaption, kReadFailed);
  // Unreadable: the program's folder twice and no reload, in both the
  // strings and the bytes.
  FolderMemory = {};
  StoreFolderField(FolderMemory.ReplayFolder, ProgramFolderText());
  StoreFolderField(FolderMemory.OpenFolder, ProgramFolderText());
  return r;
}

std::string DialogStartFolder(const TFolderField& field) {
  struct stat st {};
  // stat follows links, so a link to a folder counts. An empty text or a folder that is gone falls
  // back to the program's folder.
  if (!field.Text.empty() && ::stat(field.Text.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return field.Text;
  }
  return ProgramFolderText();
}
