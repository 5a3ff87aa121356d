#include "converter/folder_store.h"

#include <array>

#include "converter/converter_state.h"
#include "files/paths.h"
#include "files/save_io.h"

namespace {

constexpr const char* kWriteFailed = "ディレクトリ記憶用ファイルの書込に失敗しました。";
constexpr const char* kReadFailed = "ディレクトリ記憶用ファイルの読込に失敗しました。";

void StoreFolder(TFolderField& field, const std::string& folder) {
  // A folder too long for its field is not remembered; the field keeps its
  // previous folder, which the dialogs still check before using it.
  StoreFolderField(field, folder);
  WriteConverterFolderMemory(kConverterCaption);
}

}  // namespace

std::string ConverterFolderMemoryPath() { return Paths.SaveFolder + kConverterFolderMemoryName; }

bool WriteConverterFolderMemory(const std::string& caption) {
  const std::array<TFolderField, 2> fields = {Converter.SaveFolder, Converter.OpenFolder};
  if (WriteFolderMemoryFile(ConverterFolderMemoryPath(), fields)) return true;
  ShowFileError(caption, kWriteFailed);
  return false;
}

TFolderMemoryLoad LoadConverterFolderMemory() {
  const std::string path = ConverterFolderMemoryPath();
  if (!SaveFileExists(path)) {
    const std::string program = FolderOfPath(Paths.ProgramFolder);
    StoreFolderField(Converter.SaveFolder, program);
    StoreFolderField(Converter.OpenFolder, program);
    WriteConverterFolderMemory(kConverterStartupCaption);
  }
  std::array<TFolderField, 2> fields;
  const TFolderMemoryLoad r = ReadFolderMemoryFile(path, fields);
  if (r == TFolderMemoryLoad::Read) {
    Converter.SaveFolder = fields[0];
    Converter.OpenFolder = fields[1];
    return r;
  }
  // Unreadable (or still missing because it could not be written): the
  // fields stay as they are.
  ShowFileError(kConverterCaption, kReadFailed);
  return TFolderMemoryLoad::ReadFailed;
}

void StoreOpenDir(const std::string& folder) { StoreFolder(Converter.OpenFolder, folder); }

void StoreSaveDir(const std::string& folder) { StoreFolder(Converter.SaveFolder, folder); }
