/*
 * Converts the built-in stages file to and from TBuiltinStageData. A cell at unscrambled position
 * `s*300 + MapWidth*r + c` is stored at MapDataPosition of that position, as its value times a
 * divisor plus an offset. Decoding undoes this, rejects any byte that does not divide exactly, and
 * checks each stage with CheckStage. The attribute tables follow the cells, one byte per slot,
 * with table j holding attribute BuiltinAttrOrder[j]. LoadBuiltinStagesFile copies into `Stage`
 * only when the whole decode succeeded.
 */
#include "files/builtin_stages.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "files/check_table.h"
#include "files/integrity.h"
#include "files/paths.h"
#include "files/save_io.h"
#include "model/stage_model.h"
#include "platform/dialogs.h"

namespace {

std::size_t CellPosition(int s, int r, int c) { return static_cast<std::size_t>(300 * s + MapWidth * r + c); }

}  // namespace

// The position keeps its 256-byte block, and only the low byte is moved through CheckTable. For
// example, p = 300 lands at 256 + CheckTable[44].
std::size_t MapDataPosition(std::size_t p) { return (p / 256) * 256 + CheckTable[p % 256]; }

bool DecodeMapData(std::span<const std::uint8_t> bytes, TBuiltinStageData& out, TMapDataCheck* fault) {
  // Copied so that a short file reads as zeros past its end.
  std::vector<std::uint8_t> file(MapDataSize, 0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), MapDataSize), file.begin());

  // The result is built apart and copied to `out` only once every checked slot has passed.
  auto data = std::make_unique<TBuiltinStageData>();
  // File table j fills attribute k, turning file order into memory order.
  for (int j = 0; j < TStageAttr::Count; ++j) {
    const int k = BuiltinAttrOrder[static_cast<std::size_t>(j)];
    for (int s = 0; s < BuiltinStageSlots; ++s)
      data->Attrs[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)] =
          file[MapDataCellBytes + static_cast<std::size_t>(BuiltinStageSlots * j + s)];
  }

  TMapDataCheck check;
  // Stops at the first faulty slot.
  for (int s = 0; s < BuiltinStagesChecked && check.Slot < 0; ++s) {
    TFileMap map{};
    for (int r = 0; r < MapHeight && check.Slot < 0; ++r) {
      for (int c = 0; c < MapWidth; ++c) {
        const std::size_t q = MapDataPosition(CellPosition(s, r, c));
        // A position past the cell area reads as 0.
        const int stored = q < MapDataCellBytes ? file[q] : 0;
        const int diff = stored - MapDataOffset(s, r, c);
        const int divisor = MapDataDivisor(s, r, c);
        // A negative difference still passes when it is an exact multiple: stored 3, offset 10 and
        // divisor 7 give -7, which yields v = -1 and is stored as 255.
        if (diff % divisor != 0) {
          check.Slot = s;
          check.Remainder = true;
          // The break leaves only the column loop; the row loop's condition and the check below
          // stop the rest of the slot loop.
          break;
        }
        const int v = diff / divisor;
        // A negative value fails as a byte above 33 would.
        map[FileIndex(c, r)] = static_cast<std::uint8_t>(v < 0 || v > 255 ? 255 : v);
      }
    }
    if (check.Slot >= 0) break;
    TStageAttr attr;
    for (int k = 0; k < TStageAttr::Count; ++k)
      attr[k] = data->Attrs[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
    const TStageCheck sc = CheckStage(map, attr, ReplayCharacterMax);
    if (!sc.Valid()) {
      check.Slot = s;
      check.Stage = sc;
      break;
    }
    // Converted only after the stage has passed its checks.
    data->Stages[static_cast<std::size_t>(s)] = FileMapToCellMap(map);
  }
  if (check.Slot >= 0) {
    if (fault) *fault = check;
    return false;
  }
  out = *data;
  return true;
}

std::vector<std::uint8_t> EncodeMapData(const TBuiltinStageData& data) {
  std::vector<std::uint8_t> file(MapDataSize, 0);
  for (int s = 0; s < BuiltinStageSlots; ++s) {
    const TCellMap& cells = data.Stages[static_cast<std::size_t>(s)];
    for (int r = 0; r < MapHeight; ++r) {
      for (int c = 0; c < MapWidth; ++c) {
        const std::size_t q = MapDataPosition(CellPosition(s, r, c));
        if (q >= MapDataCellBytes) continue;  // only slot 55 can fall outside
        const int v = cells[static_cast<std::size_t>(CellIndex(c, r))];
        // The encoding is the value times the divisor plus the offset, undoing the decode's
        // subtraction and division.
        file[q] = static_cast<std::uint8_t>(v * MapDataDivisor(s, r, c) + MapDataOffset(s, r, c));
      }
    }
  }
  for (int j = 0; j < TStageAttr::Count; ++j) {
    const int k = BuiltinAttrOrder[static_cast<std::size_t>(j)];
    for (int s = 0; s < BuiltinStageSlots; ++s)
      file[MapDataCellBytes + static_cast<std::size_t>(BuiltinStageSlots * j + s)] =
          data.Attrs[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
  }
  return file;
}

TMapDataLoad LoadBuiltinStagesFile() {
  const std::string path = Paths.DataFolder + MapDataFileName;
  std::error_code ec;
  // Checked apart from the read, so a missing file gets its own message; `ec` keeps the call from
  // throwing.
  if (!std::filesystem::exists(path, ec)) {
    plat::MessageBox(kGameCaption, "マップデータがbrimaxdataフォルダ内に存在しません。", plat::MsgButtons::Ok,
                     plat::MsgIcon::Error);
    return TMapDataLoad::Missing;
  }
  const auto bytes = ReadFileBytes(path, MapDataSize);
  if (!bytes) {
    plat::MessageBox(kGameCaption, "マップデータの読込に失敗しました。", plat::MsgButtons::Ok, plat::MsgIcon::Error);
    return TMapDataLoad::ReadFailed;
  }
  auto data = std::make_unique<TBuiltinStageData>();
  // Decoded into a fresh buffer, so a broken file leaves `Stage` unchanged.
  if (!DecodeMapData(*bytes, *data)) {
    plat::MessageBox(kGameCaption, "マップデータが壊れています。", plat::MsgButtons::Ok, plat::MsgIcon::Error);
    return TMapDataLoad::Broken;
  }
  Stage.BuiltinStages = data->Stages;
  Stage.BuiltinStageAttrs = data->Attrs;
  return TMapDataLoad::Loaded;
}
