/*
 * Reads and checks the lab's claim files. Proof lines become TProof entries with parsed search
 * rules and an optional state cap. Wrong-route texts become a demo script, a list of expectations
 * and a joined comment. FindExpectedObjects turns object expectations into a kind and slot before
 * the keys run, and MissedExpectations later compares every expectation with Stage; the handles
 * are indexed like the expectations, so both calls must get the same vector. Proof results are
 * kept one file per key, and the key hashes the stage source, the options and a rules digest.
 */
#include "content/stagelab/lab_claims.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "files/round_to_int.h"
#include "model/stage_model.h"

namespace lab {
namespace {

// An all-space string gives an empty result, because the two scans meet.
std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Splits on any run of whitespace, so tabs and repeated spaces give no empty words.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

// Writes a cell as "X,Y", the same form the expect lines use: {3,11} gives "3,11".
std::string Cell(std::pair<int, int> c) { return std::to_string(c.first) + "," + std::to_string(c.second); }

// One "expect" line's words after "expect"; false with a message.
bool ParseExpectation(const std::vector<std::string>& w, TExpectation& e, std::string& error) {
  // w[0] is the "expect" word itself, so the kind sits at w[1]. A form is chosen by its word count
  // and keywords. A code outside 0 to MaxTileCode fails the kCell form and ends in the general
  // message.
  long long code = 0;
  if (w.size() == 3 && w[1] == "player" && ParseCell(w[2], e.At)) {
    e.Kind = TExpectation::kPlayer;
    return true;
  }
  if (w.size() == 5 && w[1] == "cell" && ParseCell(w[2], e.At) && w[3] == "code" &&
      ParseNumber(w[4], 0, MaxTileCode, code)) {
    e.Kind = TExpectation::kCell;
    e.Code = static_cast<int>(code);
    return true;
  }
  if (w.size() == 5 && w[1] == "object" && ParseCell(w[2], e.At) && w[3] == "at" && ParseCell(w[4], e.To)) {
    e.Kind = TExpectation::kObject;
    return true;
  }
  error = "expected \"expect player X,Y\", \"expect cell X,Y code N\" or \"expect object X,Y at X,Y\"";
  return false;
}

}  // namespace

// Reads in binary mode, so line endings reach the parsers unchanged. An empty file gives empty
// text and true. Only the bad bit counts as a read failure, not the end-of-file state the iterator
// leaves.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ParseProofs(const std::string& text, std::vector<TProof>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  // Every line is counted, comments and blanks included, so the numbers in messages match the
  // file.
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      return false;
    };
    // The idea may hold colons of its own; the options begin at the first
    // ": --".
    const std::size_t colon = t.find(": --");
    if (colon == std::string::npos) return fail("expected \"<the idea>: <options>\"");
    TProof p;
    p.Line = lineNo;
    p.Idea = Trim(t.substr(0, colon));
    // colon + 1 skips only the colon, and Trim drops the space, so "the pit: --avoid 13,10" keeps
    // "--avoid 13,10" as its options.
    p.Options = Trim(t.substr(colon + 1));
    if (p.Idea.empty()) return fail("no idea named before the options");
    // A trailing "[states N]": the proof's own state cap.
    if (!p.Options.empty() && p.Options.back() == ']') {
      // The cap is read between the last '[' and the closing ']'. With no '[' the empty word list
      // fails the check below. "--avoid 13,10 [states 80000]" gives the words {"states","80000"}
      // and leaves "--avoid 13,10" as the options.
      const std::size_t open = p.Options.rfind('[');
      const std::vector<std::string> w = open == std::string::npos
                                             ? std::vector<std::string>{}
                                             : Words(p.Options.substr(open + 1, p.Options.size() - open - 2));
      long long states = 0;
      if (w.size() != 2 || w[0] != "states" || !ParseNumber(w[1], 1, kMaxProofStates, states))
        return fail("expected \"[states N]\" at the end, N from 1 to " + std::to_string(kMaxProofStates));
      // With no cap written, States stays 0, which stands for the usual cap.
      p.States = states;
      p.Options = Trim(p.Options.substr(0, open));
    }
    std::string why;
    // The rules are parsed only after the cap has been cut off, so "[states N]" never reaches the
    // option parser.
    if (!ParseRuleOptions(p.Options, p.Rules, why)) return fail(why);
    out.push_back(std::move(p));
  }
  return true;
}

// ParseDemoScript reads the keys first, and its error is returned unchanged. The second pass picks
// up only comment lines and lines whose first word is "expect".
bool ParseWrongRoute(const std::string& text, TWrongRoute& out, std::string& error) {
  out = TWrongRoute{};
  if (!ParseDemoScript(text, out.Script, error)) return false;
  std::istringstream in(text);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    const std::string t = Trim(line);
    if (!t.empty() && t[0] == '#') {
      // Comment lines are joined with single spaces, so a note spread over several lines reads as
      // one text for SaysRecoverable.
      if (!out.Comment.empty()) out.Comment += ' ';
      out.Comment += Trim(t.substr(1));
      continue;
    }
    const std::vector<std::string> w = Words(t);
    if (w.empty() || w[0] != "expect") continue;
    TExpectation e;
    e.Line = lineNo;
    // Text keeps what follows the first "expect" in the trimmed line: "expect player 4,7" gives
    // "player 4,7". The missed-expectation messages quote it.
    e.Text = Trim(t.substr(t.find("expect") + 6));
    if (!ParseExpectation(w, e, error)) {
      error = "line " + std::to_string(lineNo) + ": " + error;
      return false;
    }
    out.Expect.push_back(e);
  }
  return true;
}

// The search runs on the lower-cased comment, so any casing matches, and so does any word that
// contains "recoverable".
bool SaysRecoverable(const TWrongRoute& route) {
  std::string lower = route.Comment;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("recoverable") != std::string::npos;
}

// Call this as play begins, before the keys run. Every entry starts as {-1, 0}, which
// MissedExpectations reads as not found. Only kObject entries are filled, and the first missing
// object stops the call with false.
bool FindExpectedObjects(const std::vector<TExpectation>& expect, TExpectHandles& handles, std::string& error) {
  handles.Objects.assign(expect.size(), {-1, 0});
  for (std::size_t i = 0; i < expect.size(); ++i) {
    if (expect[i].Kind != TExpectation::kObject) continue;
    int kind = 0, slot = 0;
    if (!ObjectAt(expect[i].At.first, expect[i].At.second, kind, slot)) {
      error = "line " + std::to_string(expect[i].Line) + ": no object or lift at " + Cell(expect[i].At) +
              " when play begins";
      return false;
    }
    handles.Objects[i] = {kind, slot};
  }
  return true;
}

std::vector<std::string> MissedExpectations(const std::vector<TExpectation>& expect, const TExpectHandles& handles) {
  std::vector<std::string> missed;
  for (std::size_t i = 0; i < expect.size(); ++i) {
    const TExpectation& e = expect[i];
    const std::string head = "line " + std::to_string(e.Line) + " (" + e.Text + "): ";
    switch (e.Kind) {
      case TExpectation::kPlayer: {
        // The player's position is rounded to whole cells before it is compared.
        const std::pair<int, int> p{RoundToInt(Stage.PlayerX), RoundToInt(Stage.PlayerY)};
        if (p != e.At) missed.push_back(head + "the player stands at " + Cell(p));
        break;
      }
      case TExpectation::kCell: {
        const int code = CellCode(e.At.first, e.At.second);
        if (code != e.Code) missed.push_back(head + "the cell holds code " + std::to_string(code));
        break;
      }
      case TExpectation::kObject: {
        // An entry beyond the end of the handles vector counts as not found, so the vector is
        // never read past its end.
        const auto [kind, slot] = i < handles.Objects.size() ? handles.Objects[i] : std::pair<int, int>{-1, 0};
        if (kind < 0) {
          missed.push_back(head + "the object was not found as play began");
          break;
        }
        const std::pair<int, int> c = ObjectCell(kind, slot);
        if (c != e.To) missed.push_back(head + "the object stands at " + Cell(c));
        break;
      }
    }
  }
  return missed;
}

std::string ProofRecordKey(const TStageSource& source, const TSearchRules& rules, const std::string& rulesDigest) {
  // FNV-1a over the slot, the map, the attributes in memory order, the
  // search options and the game rules' digest.
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](std::uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  add(static_cast<std::uint8_t>(source.Slot));
  for (std::uint8_t cell : source.Map) add(cell);
  for (int k = 0; k < TStageAttr::Count; ++k) add(source.Attr[k]);
  for (char c : FormatRuleOptions(rules)) add(static_cast<std::uint8_t>(c));
  // The zero byte separates the options text from the digest, so moving characters from one to the
  // other changes the key.
  add(0);  // the options end
  for (char c : rulesDigest) add(static_cast<std::uint8_t>(c));
  char key[17];
  // Sixteen hex digits and the terminator fill the 17-byte buffer exactly.
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
  return key;
}

// A record is one line, "<outcome number> <states>". The aside name carries the process id, so
// runs writing the same key at the same time use different temporary files.
bool WriteProofRecord(const std::string& folder, const std::string& key, const TProofRecord& record) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Whole or not at all: written aside, then put in place.
  const fs::path path = fs::path(folder) / (key + ".txt");
  const fs::path aside = fs::path(folder) / (key + ".txt." + std::to_string(getpid()));
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << static_cast<int>(record.Outcome) << ' ' << record.States << '\n';
    if (!out.flush()) return false;
  }
  // Because the rename replaces the whole file at once, a reader sees either the old record or the
  // new one, never a part of one.
  fs::rename(aside, path, ec);
  if (ec) fs::remove(aside, ec);
  return !ec;
}

// A missing file, a wrong word count, an outcome above TOutcome::Failed or a state count above
// 2^40 all read as no record, so a damaged file counts the same as an absent one.
bool ReadProofRecord(const std::string& folder, const std::string& key, TProofRecord& record) {
  std::string text;
  if (!ReadText((std::filesystem::path(folder) / (key + ".txt")).string(), text)) return false;
  const std::vector<std::string> w = Words(text);
  long long outcome = 0, states = 0;
  if (w.size() != 2 || !ParseNumber(w[0], 0, static_cast<long long>(TOutcome::Failed), outcome) ||
      !ParseNumber(w[1], 0, 1LL << 40, states))
    return false;
  record.Outcome = static_cast<TOutcome>(outcome);
  record.States = states;
  return true;
}

std::string DescribeProofRecord(const TProofRecord& record) {
  return std::string(OutcomeName(record.Outcome)) + " after " + std::to_string(record.States) + " states";
}

}  // namespace lab
