// The stage file (.tvm), the other edition's stage file (.vdm) and the replay
// file (.rpy, also the demonstration plays): their byte layouts, the rules
// that decide whether their content is a valid stage, and plain readers and
// writers. Shared by the game, the editor and the converter; the dialogs,
// messages and installing a loaded stage belong to the callers.
//
// All three layouts are little-endian, byte-packed, with no header. A file
// shorter than its layout is not an error: the fields past its end read as
// zero. Text fields are Shift-JIS, NUL-padded, and may fill their field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/stage_model.h"
#include "model/stage_types.h"

// ---------------------------------------------------------------------------
// File kinds

enum class TStageFileKind : std::uint8_t { Other, Tvm, Vdm, Rpy };

// The kind of a file by the extension of its name (from the last dot of the
// name on), compared exactly: ".TVM" is Other.
TStageFileKind FileKindOf(const std::string& path);

// ---------------------------------------------------------------------------
// Stage file (.tvm): 418 bytes, or 417 without the clearable mark.
//
//   0 map (300)   300-309 BackVariant, BlockVariant, LadderVariant,
//   IceVariant, ForbiddenFloorVariant, KeyVariant, BalloonVariant,
//   BarrierVariant, MusicNo, StartFacing   310 ClearCert (int32)
//   314-324 StageCharacter, BackType, BlockType, ConveyorVariant,
//   MagicBallVariant, OnOffVariant, RopeLadderVariant, SwitchVariant,
//   SealedFloorVariant, UpdraftVariant, ConveyorReverserVariant
//   325 phrase (60)   385 CloudVariant   386 maker (31)   417 ClearableMark

inline constexpr std::size_t StageFileSize = 418;
inline constexpr std::size_t StageFileSizeWithoutMark = 417;

struct TStageFileData {
  TFileMap Map{};
  TStageAttr Attr;
  std::int32_t ClearCert = 0;
  TPhraseField StagePhrase{};
  TNameField Maker{};
  std::uint8_t ClearableMark = 0;
  bool operator==(const TStageFileData&) const = default;
};

// The fields of a stage file as stored; nothing is checked.
TStageFileData DecodeStageFile(std::span<const std::uint8_t> bytes);
// Sets the certificate and the mark to 0 unless they are those of the map.
void DropInvalidCertificates(TStageFileData& data);

enum class TMarkByte : std::uint8_t {
  Always,     // the game: always 418 bytes
  WhenValid,  // the editor and the converter: 418 bytes only with a valid mark
};
std::vector<std::uint8_t> EncodeStageFile(const TStageFileData& data, TMarkByte markByte);

// ---------------------------------------------------------------------------
// The other edition's stage file (.vdm): 314 bytes: the map and bytes 300-309
// as in a stage file, then an int32 cleared flag (1 = cleared).

inline constexpr std::size_t VdmFileSize = 314;
// The file stores MusicNo this much lower than the game numbers it.
inline constexpr int VdmMusicShift = 12;

struct TVdmFileData {
  TFileMap Map{};
  // Only the ten attributes of bytes 300-309 are stored; the rest stay 0.
  TStageAttr Attr;
  std::int32_t ClearedFlag = 0;
  bool operator==(const TVdmFileData&) const = default;
};

TVdmFileData DecodeVdmFile(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeVdmFile(const TVdmFileData& data);

// The stage as the game holds it: character 2, types and the later variants
// 0, MusicNo + 12, stored block variant 3 as block type 7 variant 0,
// ClearCert 1 when the flag is exactly 1, no mark, phrase and maker empty.
// Returns nothing when the music number would fall outside 0-21 (the file is
// broken).
std::optional<TStageFileData> VdmToGameStage(const TVdmFileData& vdm);
// The reverse, for writing the stage back: block type 7 variant 0 as block
// variant 3, MusicNo - 12.
TVdmFileData GameStageToVdm(const TFileMap& map, const TStageAttr& attr, std::int32_t clearedFlag);

// ---------------------------------------------------------------------------
// Replay file (.rpy) and demonstration plays: 5(N+1) + 457 bytes.
//
//   0 N (int32, index of the last log entry)   4 N+1 entries of a mask byte
//   and an int32 run   L = 4 + 5(N+1): RandomSeed (int32)   L+4 the stage
//   block: stage-file bytes 0-384 with ReplayCert at 310, the character
//   played at 314 and the caption at 325   L+389 CloudVariant
//   L+390 ReplayStartLatch   L+391 maker (31)   L+422 player (31)

inline constexpr std::int32_t ReplayEndMark = 32000;
inline constexpr std::int32_t MaxReplayRun = 30001;
inline constexpr std::int32_t MaxReplayLastEntry = 30000;
inline constexpr std::size_t ReplayFixedSize = 457;
inline constexpr std::size_t ReplayEntrySize = 5;
inline constexpr std::size_t MaxReplayFileSize = ReplayEntrySize * (MaxReplayLastEntry + 1) + ReplayFixedSize;

// Size of a replay file whose last log entry is n.
constexpr std::size_t ReplayFileSize(std::int32_t n) {
  return ReplayEntrySize * static_cast<std::size_t>(n + 1) + ReplayFixedSize;
}

struct TReplayFileData {
  std::int32_t LastEntry = 0;      // N
  std::vector<std::uint8_t> Keys;  // N+1 input masks
  std::vector<std::int32_t> Runs;  // N+1 runs in frames
  std::int32_t RandomSeed = 0;
  TFileMap Map{};
  TStageAttr Attr;  // StageCharacter: the character played
  std::int32_t ReplayCert = 0;
  TPhraseField Caption{};
  std::uint8_t StartLatch = 0;
  TNameField Maker{};
  TNameField Player{};
  bool operator==(const TReplayFileData&) const = default;
};

enum class TReplayDecode : std::uint8_t {
  Ok,
  TooManyEntries,   // N above 30000: refused before the log is read
  NegativeEntries,  // N below 0: refused as broken
};
// Reads N, then (when it is 0-30000) the log and the rest.
TReplayDecode DecodeReplayFile(std::span<const std::uint8_t> bytes, TReplayFileData& out);
// Writes Keys.size() entries (Keys and Runs must be the same length, at
// least one); LastEntry is taken from that length.
std::vector<std::uint8_t> EncodeReplayFile(const TReplayFileData& data);

// ---------------------------------------------------------------------------
// Validity of a stage

inline constexpr std::uint8_t StageFileCharacterMax = 3;  // .tvm and .vdm
inline constexpr std::uint8_t ReplayCharacterMax = 4;     // replays, demos, built-in stages

enum class TStageFault : std::uint8_t {
  None,
  BorderCell,    // Index: the cell (file order)
  InteriorCell,  // Index: the cell (file order)
  StartCount,    // Index: how many starts
  GoalCount,     // Index: how many goals
  WarpCount,     // Index: how many warps
  Attribute,     // Index: the attribute (memory order)
  StartLatch,    // replays only
  RunLength,     // replays only; Index: the log entry
};

struct TStageCheck {
  TStageFault Fault = TStageFault::None;
  int Index = 0;
  bool Valid() const { return Fault == TStageFault::None; }
};

// The map rules (border codes, codes 0-33, one start, one goal, 0 or 2
// warps), then the attribute bounds with the given character bound.
TStageCheck CheckStage(const TFileMap& map, const TStageAttr& attr, std::uint8_t characterMax);
// The stage with character bound 4, the start latch 0-1, and every run
// 1-30001 or 32000 (entry 0 may also be 0).
TStageCheck CheckReplay(const TReplayFileData& replay);
// A readable account of a fault, for tools and logs.
std::string DescribeStageFault(const TStageCheck& check);

// ---------------------------------------------------------------------------
// Reading and writing by path

// At most maxBytes of the file; nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes);

enum class TFileRead : std::uint8_t {
  Ok,
  ReadFailed,      // could not open or read
  Broken,          // the content is not a valid stage (or log)
  TooManyEntries,  // replay with N above 30000
};

// A .tvm: decoded, invalid certificates dropped, checked with bound 3.
TFileRead ReadStageFile(const std::string& path, TStageFileData& out);
// A .vdm: decoded, turned into the game's values, checked with bound 3.
// `vdm` receives the file's own values.
TFileRead ReadVdmFile(const std::string& path, TStageFileData& out, TVdmFileData* vdm = nullptr);
// A .rpy or demonstration play: decoded, an invalid certificate dropped,
// checked as a replay.
TFileRead ReadReplayFile(const std::string& path, TReplayFileData& out);

// Each writes the whole file through a temporary file; false on failure,
// when any old file is left as it was.
bool StoreStageFile(const std::string& path, const TStageFileData& data, TMarkByte markByte);
bool StoreVdmFile(const std::string& path, const TVdmFileData& data);
bool StoreReplayFile(const std::string& path, const TReplayFileData& data);

// ---------------------------------------------------------------------------
// Text fields

// The text of a field: its bytes up to the first NUL (at most the field),
// Shift-JIS turned into UTF-8.
std::string FieldToText(std::span<const std::uint8_t> field);
// A UTF-8 text as Shift-JIS field bytes: cut to at most fieldSize bytes at a
// character boundary and padded with NULs. Characters with no Shift-JIS
// form become '?'.
std::vector<std::uint8_t> TextToField(const std::string& utf8, std::size_t fieldSize);
