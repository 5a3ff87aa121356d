#include "services/write_back.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "files/integrity.h"
#include "files/save_io.h"
#include "files/settings.h"
#include "files/stage_files.h"
#include "model/stage_model.h"
#include "platform/dialogs.h"
#include "services/file_loading.h"
#include "services/main_unit.h"
#include "services/replay_writer.h"

namespace {

// The loaded stage as a stage file holds it.
TStageFileData StageInMemory() {
  TStageFileData d;
  d.Map = Stage.StageMap;
  d.Attr = Stage.Attr;
  d.ClearCert = Stage.ClearCert;
  d.StagePhrase = Stage.StagePhrase;
  d.Maker = Stage.StageMakerBytes;
  d.ClearableMark = Stage.ClearableMark;
  return d;
}

// `bytes` made `size` long: cut, or padded with zeros.
std::vector<std::uint8_t> Padded(std::span<const std::uint8_t> bytes, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0);
  std::copy_n(bytes.begin(), std::min(size, bytes.size()), out.begin());
  return out;
}

// Byte ranges [first, last) of a stage file that the comparison skips: the
// clear certificate and the clearable mark.
constexpr std::size_t kCertFirst = 310, kCertLast = 314;
constexpr std::size_t kMarkOffset = 417;
// The bytes of a .vdm that are compared: the map and the ten attributes.
constexpr std::size_t kVdmCompared = 310;

void ShowMissing() {
  plat::MessageBox(kGameCaption, kStageFileMissingText, plat::MsgButtons::Ok, plat::MsgIcon::Information);
}

void ShowWriteFailed() {
  plat::MessageBox(kGameCaption, kStageFileWriteFailedText, plat::MsgButtons::Ok, plat::MsgIcon::Error);
}

// Whether the file may be rewritten: a missing file is announced (it is
// written anew), a changed one is asked about. A file that exists but cannot
// be read is treated as changed, so the player decides.
template <typename Differs>
bool MayRewrite(const std::string& path, std::size_t layoutSize, Differs differs) {
  if (!FileExistsAt(path)) {
    ShowMissing();
    return true;
  }
  const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, layoutSize);
  const bool changed = !bytes || differs(std::span<const std::uint8_t>(*bytes));
  if (!changed) return true;
  return plat::MessageBox(kGameCaption, kStageFileChangedText, plat::MsgButtons::YesNo, plat::MsgIcon::None) ==
         plat::MsgResult::Yes;
}

void SetClearState(std::int32_t clearCert, std::uint8_t clearableMark) {
  Stage.ClearCert = clearCert;
  Stage.ClearableMark = clearableMark;
  FileLoading.LoadedStageBackup.ClearCert = clearCert;
  FileLoading.LoadedStageBackup.ClearableMark = clearableMark;
}

void StoreLoadedStageFile(const std::string& path) {
  if (!StoreStageFile(path, StageInMemory(), TMarkByte::Always)) ShowWriteFailed();
}

void WriteBackTvm(const std::string& path) {
  if (!MayRewrite(path, StageFileSize, StageFileDiffers)) return;
  const std::uint8_t mark = ClearableMarkOf(Stage.StageMap);
  if (Stage.ClearableMark == mark)
    SetClearState(ComputeClearCert(Stage.StageMap), Stage.ClearableMark);  // now cleared
  else
    SetClearState(0, mark);  // now clearable
  StoreLoadedStageFile(path);
}

// The stage keeps the game's values throughout (MusicNo + 12, block variant
// 3 as block type 7); they are turned into the file's values only for the
// comparison and the write.
void WriteBackVdm(const std::string& path) {
  if (!MayRewrite(path, VdmFileSize, VdmFileDiffers)) return;
  SetClearState(1, 0);
  const TVdmFileData vdm = GameStageToVdm(Stage.StageMap, Stage.Attr, Stage.ClearCert);
  if (!StoreVdmFile(path, vdm)) ShowWriteFailed();
}

}  // namespace

bool StageFileDiffers(std::span<const std::uint8_t> onDisk) {
  const std::vector<std::uint8_t> disk = Padded(onDisk, StageFileSize);
  const std::vector<std::uint8_t> mine = EncodeStageFile(StageInMemory(), TMarkByte::Always);
  for (std::size_t i = 0; i < StageFileSize; ++i) {
    if ((i >= kCertFirst && i < kCertLast) || i == kMarkOffset) continue;
    if (disk[i] != mine[i]) return true;
  }
  return false;
}

bool VdmFileDiffers(std::span<const std::uint8_t> onDisk) {
  const std::vector<std::uint8_t> disk = Padded(onDisk, VdmFileSize);
  const std::vector<std::uint8_t> mine = EncodeVdmFile(GameStageToVdm(Stage.StageMap, Stage.Attr, 0));
  return !std::equal(disk.begin(), disk.begin() + kVdmCompared, mine.begin());
}

void WriteBackStageFile() {
  const std::string path = MainUnit.LoadedFileName;
  if (!path.empty()) {
    switch (FileKindOf(path)) {
      case TStageFileKind::Tvm: WriteBackTvm(path); break;
      case TStageFileKind::Vdm: WriteBackVdm(path); break;
      default: break;  // a replay: nothing is written
    }
  }
  if (MainUnit.PlayMode == pmNormal && Settings.ReplayAskOption <= 1) AskRecordReplay();
}

void ResetStageFileClear() {
  const std::string path = MainUnit.LoadedFileName;
  if (path.empty()) return;
  if (!MayRewrite(path, StageFileSize, StageFileDiffers)) return;
  SetClearState(0, ClearableMarkOf(Stage.StageMap));
  StoreLoadedStageFile(path);
}
