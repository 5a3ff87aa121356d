/*
 * Parses the text source of one built-in stage into a TStageSource: a "stage NN" header, attribute
 * lines, a "map" block of MapHeight rows of MapWidth two-character cell tokens, then "end". It
 * also formats a source back into that text, and reads a whole folder of sources into
 * TBuiltinStageData. ReadStageSources loads stageNN.txt for each slot, parses it, checks that the
 * header names that slot, and runs CheckStage on checked slots. It maps any fault back to the
 * source line recorded while parsing. Errors carry file, line (0 when no single line applies) and
 * message.
 */
#include "content/stagebuild/stage_source.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/stage_files.h"

// A cell's tile code is its index here. TokenCode maps token to code and FormatStageSource maps
// code to token, so tokens must stay distinct and two characters long.
const std::array<const char*, MaxTileCode + 1> CellTokens = {
    "..", "##", "H=", "KD", "P>", "Bl", "Js", "k.", "Ic", "Fb", "o.", "G#", "G.", "Cl", ">>", "<<", "GL",
    "Br", "of", "ON", "H~", "Wp", "Sa", "Sb", "J1", "Sf", "^^", "Rv", "L0", "L1", "L2", "L3", "Hd", "Wi",
};

namespace {

// Also strips the '\r' that getline leaves on CRLF lines.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A decimal number 0-255, digits only.
std::optional<int> ParseByte(const std::string& s) {
  // Allowing at most three digits keeps v small before the range check. Signs are refused, but
  // leading zeros are accepted: "007" gives 7.
  if (s.empty() || s.size() > 3) return std::nullopt;
  int v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v > 255) return std::nullopt;
  return v;
}

// Returns -1 for an unknown token, which the parser reports with its column.
int TokenCode(const std::string& token) {
  for (std::size_t i = 0; i < CellTokens.size(); ++i)
    if (token == CellTokens[i]) return static_cast<int>(i);
  return -1;
}

int AttrIndex(const std::string& name) {
  for (int k = 0; k < TStageAttr::Count; ++k)
    if (name == StageAttrNames[static_cast<std::size_t>(k)]) return k;
  return -1;
}

}  // namespace

std::string TSourceError::Text() const {
  return Line > 0 ? File + ":" + std::to_string(Line) + ": " + Message : File + ": " + Message;
}

std::optional<TStageSource> ParseStageSource(const std::string& text, const std::string& fileName,
                                             TSourceError& error) {
  const auto fail = [&](int line, const std::string& message) {
    error = TSourceError{fileName, line, message};
    return std::nullopt;
  };
  // Parsing moves Header, Attributes, Map, Done. Each non-blank, non-comment line must fit the
  // current part.
  enum { Header, Attributes, Map, Done } part = Header;
  TStageSource src;
  int rows = 0;
  int lineNo = 0;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);  // a UTF-8 byte order mark
    const std::string line = Trim(raw);
    // In the map block only "#" alone or "# ..." is a comment: a row may
    // start with "##".
    const bool comment =
        !line.empty() && line[0] == '#' && (part != Map || line.size() == 1 || line[1] == ' ' || line[1] == '\t');
    // Map rows are taken before the word split below, since a row is one unbroken run of tokens.
    // Blank lines and comments inside the map are skipped, and only "end" falls through.
    if (part == Map && !line.empty() && !comment && line != "end") {
      if (line.size() != 2 * MapWidth) return fail(lineNo, "map row must be 20 cells of 2 characters (40 characters)");
      // Checked before storing, so an extra row is refused rather than written past the last row.
      if (rows == MapHeight) return fail(lineNo, "more than 15 map rows");
      for (int x = 0; x < MapWidth; ++x) {
        const std::string token = line.substr(static_cast<std::size_t>(2 * x), 2);
        const int code = TokenCode(token);
        if (code < 0) return fail(lineNo, "unknown cell \"" + token + "\" in column " + std::to_string(x));
        src.Map[FileIndex(x, rows)] = static_cast<std::uint8_t>(code);
      }
      // Lets ReadStageSources point a cell fault at the source line of its row.
      src.RowLine[static_cast<std::size_t>(rows)] = lineNo;
      ++rows;
      continue;
    }
    if (line.empty() || comment) continue;

    std::istringstream words(line);
    std::string word, value, extra;
    // Reading three words leaves `value` empty when it is missing; "map" needs that, and ParseByte
    // refuses it. Any third word is an error.
    words >> word >> value >> extra;
    if (!extra.empty()) return fail(lineNo, "unexpected text after \"" + word + " " + value + "\"");
    switch (part) {
      case Header: {
        if (word != "stage") return fail(lineNo, "expected \"stage NN\" first");
        const auto n = ParseByte(value);
        if (!n || *n >= BuiltinStageSlots) return fail(lineNo, "stage number must be 0-55");
        src.Slot = *n;
        part = Attributes;
        break;
      }
      case Attributes: {
        if (word == "map" && value.empty()) {
          part = Map;
          break;
        }
        const int k = AttrIndex(word);
        if (k < 0) return fail(lineNo, "unknown attribute \"" + word + "\"");
        // Line numbers start at 1, so a zero AttrLine means the attribute has not been given yet.
        if (src.AttrLine[static_cast<std::size_t>(k)] != 0) return fail(lineNo, "attribute " + word + " given twice");
        const auto v = ParseByte(value);
        if (!v) return fail(lineNo, "attribute " + word + " needs a value 0-255");
        src.Attr[k] = static_cast<std::uint8_t>(*v);
        src.AttrLine[static_cast<std::size_t>(k)] = lineNo;
        break;
      }
      case Map:  // only "end" reaches here
        // "end" must follow exactly MapHeight rows.
        if (rows != MapHeight) return fail(lineNo, "map has " + std::to_string(rows) + " rows, 15 needed");
        part = Done;
        break;
      case Done: return fail(lineNo, "text after \"end\"");
    }
  }
  if (part == Header) return fail(0, "empty source: no \"stage NN\" line");
  if (part == Attributes) return fail(0, "no \"map\" block");
  if (part == Map) return fail(0, "map not closed by \"end\"");
  return src;
}

std::string FormatStageSource(const TStageSource& s) {
  std::string out = "stage " + std::to_string(s.Slot) + "\n";
  for (int k = 0; k < TStageAttr::Count; ++k)
    out += std::string(StageAttrNames[static_cast<std::size_t>(k)]) + " " + std::to_string(s.Attr[k]) + "\n";
  out += "map\n";
  for (int y = 0; y < MapHeight; ++y) {
    for (int x = 0; x < MapWidth; ++x) {
      const std::uint8_t v = s.Map[FileIndex(x, y)];
      out += v <= MaxTileCode ? CellTokens[v] : "??";
    }
    out += "\n";
  }
  out += "end\n";
  return out;
}

std::string StageSourceFileName(int slot) {
  const std::string number = std::to_string(slot);
  // Pads to two digits: slot 5 gives "stage05.txt", slot 12 gives "stage12.txt".
  return "stage" + std::string(number.size() < 2 ? 2 - number.size() : 0, '0') + number + ".txt";
}

bool ReadStageSources(const std::string& folder, TBuiltinStageData& data, TSourceError& error) {
  // Built apart so that `data` changes only when every slot succeeds.
  TBuiltinStageData result;
  for (int slot = 0; slot < BuiltinStageSlots; ++slot) {
    const std::string path = (std::filesystem::path(folder) / StageSourceFileName(slot)).string();
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      // Unchecked slots may be missing and then keep result's default contents. When present, they
      // are parsed but not run through CheckStage.
      if (slot >= BuiltinStagesChecked) continue;  // the spare slot may be left out
      error = TSourceError{path, 0, "missing stage source"};
      return false;
    }
    std::stringstream text;
    text << f.rdbuf();
    const std::optional<TStageSource> src = ParseStageSource(text.str(), path, error);
    if (!src) return false;
    // A file copied under another slot's name is refused rather than stored in the wrong slot.
    if (src->Slot != slot) {
      error = TSourceError{
          path, 0, "says stage " + std::to_string(src->Slot) + " but is the source of slot " + std::to_string(slot)};
      return false;
    }
    if (slot < BuiltinStagesChecked) {
      const TStageCheck check = CheckStage(src->Map, src->Attr, ReplayCharacterMax);
      if (!check.Valid()) {
        int line = 0;
        if (check.Fault == TStageFault::BorderCell || check.Fault == TStageFault::InteriorCell)
          line = src->RowLine[static_cast<std::size_t>(check.Index / MapWidth)];
        if (check.Fault == TStageFault::Attribute) line = src->AttrLine[static_cast<std::size_t>(check.Index)];
        error = TSourceError{path, line, "stage " + std::to_string(slot) + ": " + DescribeStageFault(check)};
        return false;
      }
    }
    result.Stages[static_cast<std::size_t>(slot)] = FileMapToCellMap(src->Map);
    for (int k = 0; k < TStageAttr::Count; ++k)
      result.Attrs[static_cast<std::size_t>(k)][static_cast<std::size_t>(slot)] = src->Attr[k];
  }
  data = result;
  return true;
}
