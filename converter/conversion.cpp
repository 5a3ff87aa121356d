/*
 * Converts a replay into a stage file. The replay is read, decoded into the shared Converter state
 * and checked, then the embedded stage is prepared and written through the save dialog. Both entry
 * points, the open dialog and a given path, go through ConvertPath. That runs LoadAndPrepare and
 * then SaveConvertedStage, and puts the open dialog's file name back when loading fails.
 * PrepareConvertedStage must run after the checks and before ConvertedStageBytes, because it
 * consumes the replay's certificate.
 */
#include "converter/conversion.h"

#include <array>
#include <exception>
#include <optional>

#include "converter/folder_store.h"
#include "files/atomic_write.h"
#include "files/byte_io.h"
#include "files/integrity.h"
#include "files/save_io.h"
#include "files/stage_files.h"
#include "platform/dialogs.h"
#include "platform/dialogs_fltk.h"

namespace {

// The stage block of a replay is stage-file bytes 0-385 (up to and with
// CloudVariant) with the certificate, the character and the caption in
// their places.
constexpr std::size_t kStageBlockSize = 386;

// Every failure box in this file goes through here and carries the converter's caption.
void ErrorBox(const char* text) { ShowFileError(kConverterCaption, text); }

// NoFile is kept apart from Failed because a missing path shows no message box.
enum class TConvertStep : std::uint8_t { Done, Failed, NoFile };

// Steps common to both entry points: check, read, validate and prepare the
// replay at `path`. Shows the failure messages.
TConvertStep LoadAndPrepare(const std::string& path) {
  // A folder is no file; anything else is read, and a pipe or a device
  // fails the read with the read's message.
  if (!FileExistsAt(path)) return TConvertStep::NoFile;
  // Any exception from the kind check, the read or the decoding becomes the generic file-read
  // message.
  try {
    if (FileKindOf(path) != TStageFileKind::Rpy) {
      ErrorBox(kMsgFileReadFailed);
      return TConvertStep::Failed;
    }
    // The read is capped at MaxReplayFileSize; a failed or oversized read gets the replay-read
    // message.
    const std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(path, MaxReplayFileSize);
    if (!bytes) {
      ErrorBox(kMsgReplayReadFailed);
      return TConvertStep::Failed;
    }
    switch (ReadReplayBytes(*bytes)) {
      case TReplayRead::Ok: break;
      case TReplayRead::ReadFailed: ErrorBox(kMsgReplayReadFailed); return TConvertStep::Failed;
      case TReplayRead::TooManyEntries: ErrorBox(kMsgReplayBroken); return TConvertStep::Failed;
    }
  } catch (const std::exception&) {
    ErrorBox(kMsgFileReadFailed);
    return TConvertStep::Failed;
  }
  // Converter already holds the new replay here, so a failed check leaves that data in place.
  if (!ReplayPassesChecks()) {
    ErrorBox(kMsgReplayBroken);
    return TConvertStep::Failed;
  }
  PrepareConvertedStage();
  // Folder, path and file names are stored only after a fully successful load.
  StoreOpenDir(FolderOfPath(path));
  Converter.FilePath = path;
  Converter.OpenDialogFileName = NameOfPath(path);
  Converter.SaveDialogFileName = ChangeExtension(NameOfPath(path), ".tvm");
  return TConvertStep::Done;
}

// Runs the conversion of `path` to its end; `remembered` is the open
// dialog's file name from before the conversion, put back on a failure.
void ConvertPath(const std::string& path, const std::string& remembered) {
  // Both Failed and NoFile restore the name; only Failed has already shown a box.
  if (LoadAndPrepare(path) != TConvertStep::Done) {
    Converter.OpenDialogFileName = remembered;
    return;
  }
  // The save dialog opens only after a replay has loaded and been prepared.
  SaveConvertedStage();
}

}  // namespace

TReplayRead ReadReplayBytes(std::span<const std::uint8_t> bytes) {
  TByteReader r(bytes);
  const std::int32_t last = r.I32();
  // The upper bound is checked before the vectors are sized, so a huge count never allocates.
  if (last > MaxReplayLastEntry) return TReplayRead::TooManyEntries;
  if (last < -1) return TReplayRead::ReadFailed;
  // last is between -1 and the maximum here: -1 gives an empty log, and 2 gives three entries of
  // five bytes each (a key byte and a 32-bit run).
  const std::size_t entries = static_cast<std::size_t>(last + 1);
  std::vector<std::uint8_t> keys(entries);
  std::vector<std::int32_t> runs(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    keys[i] = r.U8();
    runs[i] = r.I32();
  }
  const std::int32_t seed = r.I32();
  std::array<std::uint8_t, kStageBlockSize> block{};
  // Copies the fixed-size stage block that DecodeStageFile reads the map, attributes, certificate
  // and phrase from.
  r.Bytes(block.data(), block.size());
  const TStageFileData stage = DecodeStageFile(block);
  const std::uint8_t latch = r.U8();
  TNameField maker{};
  r.Bytes(maker.data(), maker.size());
  TNameField player{};
  r.Bytes(player.data(), player.size());

  // Converter is written only after every read, and the only failures return before this point, so
  // a failed read leaves it unchanged.
  Converter.LastEntry = last;
  Converter.ReplayKeys = std::move(keys);
  Converter.ReplayRuns = std::move(runs);
  Converter.RandomSeed = seed;
  Converter.StageMap = stage.Map;
  Converter.StageAttr = stage.Attr;
  Converter.ReplayCert = stage.ClearCert;
  Converter.StagePhrase = stage.StagePhrase;
  Converter.ReplayStartLatch = latch;
  Converter.StageMaker = maker;
  Converter.ReplayPlayer = player;
  return TReplayRead::Ok;
}

bool ReplayPassesChecks() {
  // ReplayCharacterMax widens the stage file's character rule for replays.
  if (!CheckStage(Converter.StageMap, Converter.StageAttr, ReplayCharacterMax).Valid()) return false;
  if (Converter.ReplayStartLatch > 1) return false;
  for (const std::int32_t run : Converter.ReplayRuns) {
    // A run above MaxReplayRun passes only as the end mark; negative runs are not rejected.
    if (run > MaxReplayRun && run != ReplayEndMark) return false;
  }
  return true;
}

void PrepareConvertedStage() {
  if (Converter.StageAttr.StageCharacter == 4) Converter.StageAttr.StageCharacter = 0;
  // Must come before the certificate is cleared below, or the comparison would be made against 0.
  Converter.mark =
      ComputeReplayCert(Converter.StageMap) == Converter.ReplayCert ? ClearableMarkOf(Converter.StageMap) : 0;
  // A zero certificate keeps the written stage from ever counting as cleared.
  Converter.ReplayCert = 0;
}

std::vector<std::uint8_t> ConvertedStageBytes() {
  TStageFileData d;
  d.Map = Converter.StageMap;
  d.Attr = Converter.StageAttr;
  d.ClearCert = Converter.ReplayCert;
  d.StagePhrase = Converter.StagePhrase;
  d.Maker = Converter.StageMaker;
  d.ClearableMark = Converter.mark;
  // WhenValid decides whether the mark byte is written, which changes the file length.
  return EncodeStageFile(d, TMarkByte::WhenValid);
}

void ConvertReplayByDialog() {
  // Kept so that a cancelled dialog or a failed conversion leaves the dialog's name as it was.
  const std::string remembered = Converter.OpenDialogFileName;
  plat::FileDialogRequest request;
  request.filters = {{kReplayFilterName, kReplayFilterPattern}};
  request.initialFolder = DialogStartFolder(Converter.OpenFolder);
  request.fileName = Converter.OpenDialogFileName;
  request.defaultExtension = kReplayDefaultExt;
  request.fileMustExist = true;
  const std::optional<std::string> chosen = plat::OpenFileDialog(request);
  if (!chosen) {
    Converter.OpenDialogFileName = remembered;
    return;
  }
  ConverterWaitMs(50);
  // Holds the chosen path while converting; a successful load replaces it with the bare file name.
  Converter.OpenDialogFileName = *chosen;
  ConvertPath(*chosen, remembered);
}

void ConvertReplayFile(const std::string& path) {
  const std::string remembered = Converter.OpenDialogFileName;
  ConverterWaitMs(50);
  ConvertPath(path, remembered);
}

void SaveConvertedStage() {
  // Restored only when the write fails; a cancel returns before anything is changed.
  const std::string remembered = Converter.SaveDialogFileName;
  plat::FileDialogRequest request;
  request.filters = {{kStageFilterName, kStageFilterPattern}};
  request.initialFolder = DialogStartFolder(Converter.SaveFolder);
  request.fileName = Converter.SaveDialogFileName;
  request.defaultExtension = kStageDefaultExt;
  request.overwritePrompt = true;
  const std::optional<std::string> chosen = plat::SaveFileDialog(request);
  if (!chosen) return;
  ConverterWaitMs(50);
  const std::string path = plat::WithDefaultExtension(*chosen, kStageDefaultExt);
  // Set before the write, so it keeps the chosen path even if the write then fails.
  Converter.FilePath = path;
  const std::vector<std::uint8_t> bytes = ConvertedStageBytes();
  // Written through a temporary file, so that a failed write leaves any old
  // file as it was.
  if (!WriteFileAtomic(path, bytes.data(), bytes.size())) {
    ErrorBox(kMsgStageWriteFailed);
    Converter.SaveDialogFileName = remembered;
    return;
  }
  // The save folder and the next default name are updated only after a successful write.
  StoreSaveDir(FolderOfPath(path));
  Converter.SaveDialogFileName = ChangeExtension(NameOfPath(path), ".tvm");
}
