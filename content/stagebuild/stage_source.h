// Readable sources of the built-in stages: one text file per stage slot,
// stageNN.txt (NN = 00-55), UTF-8.
//
//   # comment lines start with '#'; blank lines are ignored
//   stage 12
//   StageCharacter 0        (any of the 22 attribute names and a decimal
//   MusicNo 5                value; missing ones are 0)
//   map
//   ...15 rows of 20 cells of two characters each, no separators...
//   end
//
// Inside the map block rows may start with "##" (a block), so only "#" alone
// or "#" followed by a space is a comment there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/builtin_stages.h"
#include "model/stage_types.h"

// The two-character token of each tile code 0-33.
extern const std::array<const char*, MaxTileCode + 1> CellTokens;

struct TStageSource {
  int Slot = 0;
  TFileMap Map{};
  TStageAttr Attr;
  // Line numbers, for messages: each map row's line and each attribute's
  // line (0 when the attribute was not given).
  std::array<int, MapHeight> RowLine{};
  std::array<int, TStageAttr::Count> AttrLine{};
};

struct TSourceError {
  std::string File;
  int Line = 0;  // 0: the file as a whole
  std::string Message;
  std::string Text() const;  // "file:line: message"
};

// Parses one source; `fileName` is only used in messages.
std::optional<TStageSource> ParseStageSource(const std::string& text, const std::string& fileName, TSourceError& error);
// The source text of a stage, which ParseStageSource reads back unchanged.
std::string FormatStageSource(const TStageSource& source);

// Reads stage00.txt ... stage55.txt from the folder (stage55.txt may be
// missing), checks every stage 0-54 with the rules the game applies at
// start-up, and fills `data`. On the first problem fills `error`.
bool ReadStageSources(const std::string& folder, TBuiltinStageData& data, TSourceError& error);

// The file name of slot `slot`'s source: "stage07.txt".
std::string StageSourceFileName(int slot);
