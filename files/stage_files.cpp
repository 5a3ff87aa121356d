/*
 * Converts stage files, the other edition's stage files and replay files between raw bytes and
 * their data structs, checks whether the decoded content is a valid stage or replay, and reads or
 * writes them by path. The shared attribute bytes go through the FirstGroup and SecondGroup index
 * tables, so a layout that stores a group always stores it in that order. Each reader goes from
 * bytes to decode, then certificate drop or conversion, then check, and fills its output only when
 * the check passes. Writers encode the whole file and hand it to WriteFileAtomic. TextToField and
 * FieldToText convert the fixed Shift-JIS text fields to and from UTF-8.
 */
#include "files/stage_files.h"

#include <algorithm>
#include <string_view>

#include "files/atomic_write.h"
#include "files/byte_io.h"
#include "files/integrity.h"
#include "platform/regular_file.h"
#include "platform/sjis.h"

namespace {

// Attribute memory indices in the order of stage-file bytes 300-309 and of
// bytes 314-324.
constexpr std::array<int, 10> FirstGroup = {3, 4, 5, 7, 8, 9, 10, 6, 20, 21};
// Both tables are in file order: entry n is the memory index for file byte 300 + n (or 314 + n).
// So byte 307 is attribute 6, byte 316 is attribute 2 and byte 317 is attribute 12.
constexpr std::array<int, 11> SecondGroup = {0, 1, 2, 12, 11, 13, 14, 15, 16, 17, 18};

// Reads exactly the array's length N, so a field's size in the file comes from its type.
template <std::size_t N>
void ReadField(TByteReader& r, std::array<std::uint8_t, N>& field) {
  r.Bytes(field.data(), N);
}

// Reading and writing use the same table, so a read followed by a write keeps each byte at its
// offset.
void ReadFirstGroup(TByteReader& r, TStageAttr& attr) {
  for (int k : FirstGroup) attr[k] = r.U8();
}
void ReadSecondGroup(TByteReader& r, TStageAttr& attr) {
  for (int k : SecondGroup) attr[k] = r.U8();
}
void WriteFirstGroup(TByteWriter& w, const TStageAttr& attr) {
  for (int k : FirstGroup) w.U8(attr[k]);
}
void WriteSecondGroup(TByteWriter& w, const TStageAttr& attr) {
  for (int k : SecondGroup) w.U8(attr[k]);
}

}  // namespace

// ---------------------------------------------------------------------------

TStageFileKind FileKindOf(const std::string& path) {
  // Only the part after the last slash is searched for a dot, so "a.b/stage" has no extension and
  // is Other.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return TStageFileKind::Other;
  // The extension includes the dot; a name that is only ".tvm" still counts as Tvm.
  const std::string_view ext = name.substr(dot);
  if (ext == ".tvm") return TStageFileKind::Tvm;
  if (ext == ".vdm") return TStageFileKind::Vdm;
  if (ext == ".rpy") return TStageFileKind::Rpy;
  return TStageFileKind::Other;
}

// ---------------------------------------------------------------------------

TStageFileData DecodeStageFile(std::span<const std::uint8_t> bytes) {
  // Fields are read in file order; the int32 certificate at 310 sits between the two attribute
  // groups, so the groups are read separately around it.
  TByteReader r(bytes);
  TStageFileData d;
  ReadField(r, d.Map);
  ReadFirstGroup(r, d.Attr);
  d.ClearCert = r.I32();
  ReadSecondGroup(r, d.Attr);
  ReadField(r, d.StagePhrase);
  // CloudVariant has its own byte at 385, outside both groups.
  d.Attr.CloudVariant = r.U8();
  ReadField(r, d.Maker);
  d.ClearableMark = r.U8();
  return d;
}

void DropInvalidCertificates(TStageFileData& data) {
  // Each value is compared with the one computed from this map, so a certificate copied from
  // another stage, or left over after the map changed, becomes 0 instead of being kept.
  if (data.ClearCert != ComputeClearCert(data.Map)) data.ClearCert = 0;
  if (data.ClearableMark != ClearableMarkOf(data.Map)) data.ClearableMark = 0;
}

std::vector<std::uint8_t> EncodeStageFile(const TStageFileData& d, TMarkByte markByte) {
  TByteWriter w;
  w.Bytes(d.Map.data(), d.Map.size());
  WriteFirstGroup(w, d.Attr);
  w.I32(d.ClearCert);
  WriteSecondGroup(w, d.Attr);
  w.Bytes(d.StagePhrase.data(), d.StagePhrase.size());
  w.U8(d.Attr.CloudVariant);
  w.Bytes(d.Maker.data(), d.Maker.size());
  // With WhenValid, a mark that does not match the map is left out entirely, giving the 417-byte
  // file. With Always, the stored mark is written even when it is wrong, giving 418.
  if (markByte == TMarkByte::Always || d.ClearableMark == ClearableMarkOf(d.Map)) w.U8(d.ClearableMark);
  return w.Take();
}

// ---------------------------------------------------------------------------

TVdmFileData DecodeVdmFile(std::span<const std::uint8_t> bytes) {
  // Only the map, the first group and the flag are read; the second group, phrase and maker stay
  // at their defaults.
  TByteReader r(bytes);
  TVdmFileData d;
  ReadField(r, d.Map);
  ReadFirstGroup(r, d.Attr);
  d.ClearedFlag = r.I32();
  return d;
}

std::vector<std::uint8_t> EncodeVdmFile(const TVdmFileData& d) {
  TByteWriter w;
  w.Bytes(d.Map.data(), d.Map.size());
  WriteFirstGroup(w, d.Attr);
  w.I32(d.ClearedFlag);
  return w.Take();
}

std::optional<TStageFileData> VdmToGameStage(const TVdmFileData& vdm) {
  // Computed in int, so that a stored number near 255 cannot wrap into range.
  const int music = vdm.Attr.MusicNo + VdmMusicShift;
  // Example: with the bound of 21 the header gives, a stored MusicNo of 9 becomes 21 and passes,
  // while 10 becomes 22 and the whole file is refused.
  if (music > StageAttrMax[20]) return std::nullopt;
  TStageFileData d;
  d.Map = vdm.Map;
  // Only the ten stored attributes are copied; the character is then forced to 2, and every other
  // attribute keeps its default.
  for (int k : FirstGroup) d.Attr[k] = vdm.Attr[k];
  d.Attr.StageCharacter = 2;
  d.Attr.MusicNo = static_cast<std::uint8_t>(music);
  // Block variant 3 exists only in the vdm numbering. It maps to block type 7 with variant 0, so
  // the later check bounds variant 0 against type 7's maximum.
  if (d.Attr.BlockVariant == 3) {
    d.Attr.BlockType = 7;
    d.Attr.BlockVariant = 0;
  }
  // Any flag other than exactly 1, such as 2 or -1, gives no certificate.
  d.ClearCert = vdm.ClearedFlag == 1 ? 1 : 0;
  return d;
}

TVdmFileData GameStageToVdm(const TFileMap& map, const TStageAttr& attr, std::int32_t clearedFlag) {
  TVdmFileData v;
  v.Map = map;
  for (int k : FirstGroup) v.Attr[k] = attr[k];
  // Reverses the mapping of VdmToGameStage; a stage with any other block type keeps its variant
  // unchanged.
  if (attr.BlockVariant == 0 && attr.BlockType == 7) v.Attr.BlockVariant = 3;
  // Example: game music 21 is stored as 9.
  v.Attr.MusicNo = static_cast<std::uint8_t>(attr.MusicNo - VdmMusicShift);
  v.ClearedFlag = clearedFlag;
  return v;
}

// ---------------------------------------------------------------------------

TReplayDecode DecodeReplayFile(std::span<const std::uint8_t> bytes, TReplayFileData& out) {
  TByteReader r(bytes);
  // N is the index of the last entry, so the log holds N + 1 entries: N = 0 means one entry.
  const std::int32_t n = r.I32();
  // Checked before any resize, so a huge N never allocates; N = 30000 gives 30001 entries.
  if (n > MaxReplayLastEntry) return TReplayDecode::TooManyEntries;
  if (n < 0) return TReplayDecode::NegativeEntries;
  TReplayFileData d;
  d.LastEntry = n;
  d.Keys.resize(static_cast<std::size_t>(n) + 1);
  d.Runs.resize(static_cast<std::size_t>(n) + 1);
  // Each entry is a mask byte followed by an int32 run, five bytes in all; past the end of the
  // bytes both read as zero.
  for (std::size_t i = 0; i < d.Keys.size(); ++i) {
    d.Keys[i] = r.U8();
    d.Runs[i] = r.I32();
  }
  d.RandomSeed = r.I32();
  ReadField(r, d.Map);
  ReadFirstGroup(r, d.Attr);
  d.ReplayCert = r.I32();
  ReadSecondGroup(r, d.Attr);
  ReadField(r, d.Caption);
  d.Attr.CloudVariant = r.U8();
  d.StartLatch = r.U8();
  ReadField(r, d.Maker);
  ReadField(r, d.Player);
  // out is replaced only on success; a refused N leaves it untouched.
  out = std::move(d);
  return TReplayDecode::Ok;
}

std::vector<std::uint8_t> EncodeReplayFile(const TReplayFileData& d) {
  // The count comes from the shorter vector, and the written N is that count minus one, so the
  // stored N matches the entries that follow it.
  const std::size_t entries = std::min(d.Keys.size(), d.Runs.size());
  TByteWriter w;
  w.I32(static_cast<std::int32_t>(entries) - 1);
  for (std::size_t i = 0; i < entries; ++i) {
    w.U8(d.Keys[i]);
    w.I32(d.Runs[i]);
  }
  w.I32(d.RandomSeed);
  w.Bytes(d.Map.data(), d.Map.size());
  WriteFirstGroup(w, d.Attr);
  w.I32(d.ReplayCert);
  WriteSecondGroup(w, d.Attr);
  w.Bytes(d.Caption.data(), d.Caption.size());
  w.U8(d.Attr.CloudVariant);
  w.U8(d.StartLatch);
  w.Bytes(d.Maker.data(), d.Maker.size());
  w.Bytes(d.Player.data(), d.Player.size());
  return w.Take();
}

// ---------------------------------------------------------------------------

TStageCheck CheckStage(const TFileMap& map, const TStageAttr& attr, std::uint8_t characterMax) {
  // Each cell is range-checked before it is counted, and the first bad cell stops the scan,
  // reporting its file index.
  int starts = 0, goals = 0, warps = 0;
  for (int y = 0; y < MapHeight; ++y) {
    for (int x = 0; x < MapWidth; ++x) {
      const int i = FileIndex(x, y);
      const std::uint8_t v = map[i];
      // Border cells accept only codes in BorderCodes; interior cells accept any code up to
      // MaxTileCode.
      if (IsBorderCell(x, y)) {
        if (!BorderCodes.Has(v)) return {TStageFault::BorderCell, i};
      } else if (v > MaxTileCode) {
        return {TStageFault::InteriorCell, i};
      }
      starts += v == tcStart;
      goals += v == tcGoal;
      warps += v == tcWarp;
    }
  }
  // The counts are tested only after the whole map, in the order start, goal, warp. The fault's
  // Index carries the count found, such as 2 for two starts.
  if (starts != 1) return {TStageFault::StartCount, starts};
  if (goals != 1) return {TStageFault::GoalCount, goals};
  if (warps != 0 && warps != 2) return {TStageFault::WarpCount, warps};

  // Memory order puts both types before their variants, so a variant is
  // bounded only through a type already known to be in range.
  for (int k = 0; k < TStageAttr::Count; ++k) {
    std::uint8_t max = StageAttrMax[static_cast<std::size_t>(k)];
    // Attribute 0 is the character, bounded by the caller: 3 for stage files, 4 for replays.
    if (k == 0) max = characterMax;
    if (k == 3) max = BackVariantMax[attr.BackType];
    if (k == 4) max = BlockVariantMax[attr.BlockType];
    if (attr[k] > max) return {TStageFault::Attribute, k};
  }
  // A default TStageCheck has Fault None, so it reads as valid.
  return {};
}

TStageCheck CheckReplay(const TReplayFileData& replay) {
  // A replay must first pass the stage rules, with the wider character bound, and only then its
  // own fields.
  TStageCheck c = CheckStage(replay.Map, replay.Attr, ReplayCharacterMax);
  if (!c.Valid()) return c;
  if (replay.StartLatch > 1) return {TStageFault::StartLatch, replay.StartLatch};
  // Rejects vectors that are out of step with LastEntry; a decoded replay always passes this, but
  // a struct built in memory may not.
  if (replay.LastEntry < 0 || replay.Runs.size() != static_cast<std::size_t>(replay.LastEntry) + 1 ||
      replay.Keys.size() != replay.Runs.size()) {
    return {TStageFault::RunLength, 0};
  }
  for (std::size_t i = 0; i < replay.Runs.size(); ++i) {
    const std::int32_t run = replay.Runs[i];
    // Entry 0 may be 0, every later entry needs at least 1, and the end mark 32000 is accepted at
    // any position. Example: runs {0, 5, 32000} pass, while {3, 0} fails at entry 1.
    const std::int32_t least = i == 0 ? 0 : 1;
    if (run != ReplayEndMark && (run < least || run > MaxReplayRun)) {
      return {TStageFault::RunLength, static_cast<int>(i)};
    }
  }
  return {};
}

std::string DescribeStageFault(const TStageCheck& c) {
  const auto cell = [&](const char* what) {
    // The index is split row-major with MapWidth columns: index MapWidth + 2 is column 2, row 1.
    return std::string(what) + " at column " + std::to_string(c.Index % MapWidth) + ", row " +
           std::to_string(c.Index / MapWidth);
  };
  switch (c.Fault) {
    case TStageFault::None: return "valid";
    case TStageFault::BorderCell: return cell("border cell holds a code other than 1, 8, 9, 14, 15, 25");
    case TStageFault::InteriorCell: return cell("cell holds a code above 33");
    case TStageFault::StartCount: return std::to_string(c.Index) + " start cells (exactly one needed)";
    case TStageFault::GoalCount: return std::to_string(c.Index) + " goal cells (exactly one needed)";
    case TStageFault::WarpCount: return std::to_string(c.Index) + " warp cells (0 or 2 needed)";
    case TStageFault::Attribute:
      // An Index outside the attribute range falls back to a generic text instead of indexing
      // StageAttrNames.
      if (c.Index >= 0 && c.Index < TStageAttr::Count)
        return std::string(StageAttrNames[static_cast<std::size_t>(c.Index)]) + " out of range";
      return "attribute out of range";
    case TStageFault::StartLatch: return "start latch above 1";
    case TStageFault::RunLength: return "log entry " + std::to_string(c.Index) + " has a bad run length";
  }
  // Reached only for a Fault value outside the enumerators.
  return "invalid";
}

// ---------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  std::vector<std::uint8_t> bytes;
  // Any result other than Read, including a failed open, becomes nothing.
  if (plat::ReadRegularFile(path, maxBytes, bytes) != plat::FileReadResult::Read) return std::nullopt;
  return bytes;
}

TFileRead ReadStageFile(const std::string& path, TStageFileData& out) {
  // At most 418 bytes are taken; a shorter file decodes with zeros past its end.
  const auto bytes = ReadFileBytes(path, StageFileSize);
  if (!bytes) return TFileRead::ReadFailed;
  TStageFileData d = DecodeStageFile(*bytes);
  // Certificates are dropped before the check, so a bad certificate on its own never makes the
  // file Broken.
  DropInvalidCertificates(d);
  if (!CheckStage(d.Map, d.Attr, StageFileCharacterMax).Valid()) return TFileRead::Broken;
  out = d;
  return TFileRead::Ok;
}

TFileRead ReadVdmFile(const std::string& path, TStageFileData& out, TVdmFileData* vdm) {
  const auto bytes = ReadFileBytes(path, VdmFileSize);
  if (!bytes) return TFileRead::ReadFailed;
  const TVdmFileData raw = DecodeVdmFile(*bytes);
  const std::optional<TStageFileData> d = VdmToGameStage(raw);
  // A music number out of range and a stage that fails the check both report Broken.
  if (!d || !CheckStage(d->Map, d->Attr, StageFileCharacterMax).Valid()) return TFileRead::Broken;
  out = *d;
  // vdm receives the file's own values only on success.
  if (vdm) *vdm = raw;
  return TFileRead::Ok;
}

TFileRead ReadReplayFile(const std::string& path, TReplayFileData& out) {
  // The limit is the size of a 30001-entry replay, so any file with an allowed N fits.
  const auto bytes = ReadFileBytes(path, MaxReplayFileSize);
  if (!bytes) return TFileRead::ReadFailed;
  TReplayFileData d;
  switch (DecodeReplayFile(*bytes, d)) {
    case TReplayDecode::Ok: break;
    case TReplayDecode::TooManyEntries: return TFileRead::TooManyEntries;
    // A negative N counts as Broken, while a too-large N has its own result so callers can tell
    // the two apart.
    case TReplayDecode::NegativeEntries: return TFileRead::Broken;
  }
  // A certificate that does not match the map is zeroed, not refused.
  if (d.ReplayCert != ComputeReplayCert(d.Map)) d.ReplayCert = 0;
  if (!CheckReplay(d).Valid()) return TFileRead::Broken;
  out = std::move(d);
  return TFileRead::Ok;
}

bool StoreStageFile(const std::string& path, const TStageFileData& data, TMarkByte markByte) {
  const std::vector<std::uint8_t> bytes = EncodeStageFile(data, markByte);
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool StoreVdmFile(const std::string& path, const TVdmFileData& data) {
  const std::vector<std::uint8_t> bytes = EncodeVdmFile(data);
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool StoreReplayFile(const std::string& path, const TReplayFileData& data) {
  // Refuses an empty log or mismatched vectors before encoding, so the written N is at least 0 and
  // describes both vectors.
  if (data.Keys.empty() || data.Keys.size() != data.Runs.size()) return false;
  const std::vector<std::uint8_t> bytes = EncodeReplayFile(data);
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------

std::string FieldToText(std::span<const std::uint8_t> field) {
  // The text stops at the first NUL, or at the field's end when the field is full.
  return plat::Cp932ToUtf8(plat::FieldText(field.data(), field.size()));
}

std::vector<std::uint8_t> TextToField(const std::string& utf8, std::size_t fieldSize) {
  std::vector<std::uint8_t> field(fieldSize, 0);
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // One UTF-8 character at a time, so that a character never splits.
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // Length from the lead byte: below 0x80 one byte, 0xC0-0xDF two, 0xE0-0xEF three, 0xF0 and up
    // four; a stray continuation byte counts as one.
    std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Clamps at the string's end, so a truncated sequence is passed on short instead of reading
    // past the string.
    len = std::min(len, utf8.size() - i);
    std::optional<std::string> sj = plat::Utf8ToCp932(std::string_view(utf8).substr(i, len));
    // A character that fails to convert, or converts to nothing, becomes a single '?'.
    const std::string bytes = sj && !sj->empty() ? *sj : std::string("?");
    i += len;
    // Stops at the first character that does not fit whole, even if a later single-byte character
    // would; the rest of the field stays NUL. Example: with one byte left, a character needing two
    // Shift-JIS bytes ends the text.
    if (used + bytes.size() > fieldSize) break;
    for (char b : bytes) field[used++] = static_cast<std::uint8_t>(b);
  }
  return field;
}
