// The game's layers are the top-level folders, and they depend on each other
// one way only. Each layer's deps.cmake links the layers its code includes,
// no more and no fewer, and every one of them comes earlier in kLayers (the
// order of CMakeLists.txt, lowest first), so no two layers can include each
// other. Layers that do not include one another are siblings: actions,
// sequences, clear and frontend all stand on the layers below them, never on
// each other. README.md shows the same floors in its table of layers.
//
//   platform    the stand-in for the desktop: window, drawing, text, keys
//   media       sound component, music streams, archive, display modes
//   model       the stage's data: cell codes, maps, tables, the record
//   files       the game's files, shared with the editor and converter
//   services    the game's services: drawing, surfaces, text, sound and
//               music, frame services, input, replay log, wipes, menus
//   rules       the play rules
//   render      stage drawing
//   actions     the player's actions
//   sequences   the stage intro and in-stage sequences
//   clear       the clear sequences
//   frontend    opening, title, stage select, achievements, ending
//   program     the game program: entry, start-up, frame loop, the table of
//               screens it fills
//   editor, converter   the two other programs, on the lowest four
//
// Whether a layer reaches up is the build's to say, not the text's: every
// symbol a layer's library (or a program's own object) needs from our code
// is defined in the layer or in one it stands on, through its links and
// theirs; and every file the compiler read for an object of the layer (its
// dependency file) lies in the layer, in one it stands on, or outside the
// source tree. The source text is read for what the build cannot say: how
// includes are written, which layers a layer's own code includes (its
// links), circles of includes inside a folder, and where code lies.
//
// Includes are resolved as the compiler does: the including file's own
// folder first, then the source root (the only include folder of the
// programs' code); a quoted include found in neither fails, and so does a
// header of the programs' code named in angle brackets. Where a rule
// below calls a screen above it (a pickup that runs a sequence), it goes
// through the table of screens the program fills. Every other top-level
// folder holds no code of the programs: the content tools, the tests, the
// benchmarks, the long run and the build's own files. CMake's build trees
// (a folder holding CMakeCache.txt, whatever its name or place) are no part
// of the source tree.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/needs.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

// Lowest first, then the two programs beside the game.
const std::vector<std::string> kLayers = {
    "platform", "media",     "model", "files",    "services", "rules",  "render",
    "actions",  "sequences", "clear", "frontend", "program",  "editor", "converter",
};
// The programs' own folders: no layer may stand on them.
const std::set<std::string> kPrograms = {"program", "editor", "converter"};
// The programs beside the game stand on the lowest four layers only.
const std::set<std::string> kBesideTheGame = {"editor", "converter"};
const std::set<std::string> kLowestFour = {"platform", "media", "model", "files"};
// Top-level folders that hold no code of the programs.
const std::set<std::string> kOutside = {"content", "tests", "bench", "soak", "cmake", "build"};

// The folder of a path below the source tree ("files/x.h" -> "files"); a
// file in a subfolder of a layer gives the subfolder, which is no layer;
// empty when it is in no layer.
std::string FolderOf(const std::string& rel) {
  const auto slash = rel.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = rel.substr(0, slash);
  if (std::find(kLayers.begin(), kLayers.end(), top) == kLayers.end()) return "";
  const std::string dir = rel.substr(0, rel.rfind('/'));
  return dir;
}

int Rank(const std::string& folder) {
  const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// Where the compiler finds `#include "spelled"` written in the file `from`
// (a path below `root`): the file's own folder first, then the root; and
// `#include <spelled>` from the root alone (before the system's folders).
// The found file as a path below the root, or nothing.
std::optional<std::string> ResolveInclude(const fs::path& root, const std::string& from, const std::string& spelled,
                                          bool angled = false) {
  std::vector<fs::path> bases = {root};
  if (!angled) bases.insert(bases.begin(), (root / from).parent_path());
  for (const fs::path& base : bases) {
    const fs::path p = (base / spelled).lexically_normal();
    if (fs::is_regular_file(p)) return p.lexically_relative(root).generic_string();
  }
  return std::nullopt;
}

struct TInclude {
  std::string From, To;  // To: the header found, or what was written when none was
  int Line;
  bool Found;
  bool Angled = false;  // written in angle brackets
};

// A file of C or C++ code, to be compiled or included (any name can be
// included; these are the names code goes by).
bool IsCode(const fs::path& path) {
  static const std::set<std::string> kCode = {".c",   ".cc",  ".cpp", ".cxx", ".h",   ".hh",
                                              ".hpp", ".hxx", ".inc", ".inl", ".ipp", ".tcc"};
  return kCode.count(path.extension().string()) > 0;
}

// A CMake build tree: its generated files are no sources, whatever the
// folder is called (an IDE's cmake-build-debug inside the checkout too).
bool IsBuildTree(const fs::path& folder) { return fs::is_regular_file(folder / "CMakeCache.txt"); }

// The files below `folder` (itself included), or only its code files, as
// paths below the root, leaving out build trees and hidden folders.
std::vector<std::string> FilesBelow(const fs::path& root, const fs::path& folder, bool codeOnly) {
  std::vector<std::string> out;
  if (!fs::is_directory(folder) || IsBuildTree(folder)) return out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) {
      if (it->path().filename().string().front() == '.' || IsBuildTree(it->path())) it.disable_recursion_pending();
    } else if (it->is_regular_file() && (!codeOnly || IsCode(it->path()))) {
      out.push_back(fs::relative(it->path(), root).generic_string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The source files of the programs' folders, as paths below the root.
std::vector<std::string> SourceFiles(const fs::path& root) {
  std::vector<std::string> out;
  for (const std::string& top : kLayers) {
    const auto files = FilesBelow(root, root / top, true);
    out.insert(out.end(), files.begin(), files.end());
  }
  return out;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The includes of the programs' code in the file `rel` (below `root`)
// whose text is `text`: every quoted include, and every include in angle
// brackets that names a file of the source tree (the others are the
// system's, not the layers' concern).
std::vector<TInclude> IncludesOf(const fs::path& root, const std::string& rel, const std::string& text) {
  std::vector<TInclude> out;
  static const std::regex include(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
  std::istringstream in(text);
  std::string line;
  int n = 0;
  std::smatch m;
  while (std::getline(in, line)) {
    ++n;
    if (line.find("include") == std::string::npos || !std::regex_search(line, m, include)) continue;
    const bool angled = m[2].matched;
    const std::string spelled = angled ? m[2].str() : m[1].str();
    const auto found = ResolveInclude(root, rel, spelled, angled);
    if (angled && !found) continue;
    out.push_back({rel, found.value_or(spelled), n, found.has_value(), angled});
  }
  return out;
}

std::vector<TInclude> ProjectIncludes(const fs::path& root) {
  std::vector<TInclude> out;
  for (const std::string& rel : SourceFiles(root)) {
    const auto includes = IncludesOf(root, rel, ReadText(root / rel));
    out.insert(out.end(), includes.begin(), includes.end());
  }
  return out;
}

// The includes of the source tree, read once for all the tests below.
const std::vector<TInclude>& TreeIncludes() {
  static const std::vector<TInclude> includes = ProjectIncludes(fs::path(harness::SourcePath()));
  return includes;
}

// The layers each layer's deps.cmake links (brimax_<layer>, comments left
// out); a layer without a deps.cmake links none.
std::map<std::string, std::set<std::string>> LayerLinks(const fs::path& root) {
  std::map<std::string, std::set<std::string>> links;
  const std::regex library(R"re(\bbrimax_([a-z_]+)\b)re");
  for (const std::string& layer : kLayers) {
    links[layer];
    std::ifstream in(root / layer / "deps.cmake");
    std::string line;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find('#'));
      for (std::sregex_iterator it(line.begin(), line.end(), library), end; it != end; ++it)
        links[layer].insert((*it)[1].str());
    }
  }
  return links;
}

// The layers each layer's code includes, besides its own.
std::map<std::string, std::set<std::string>> LayerIncludes(const std::vector<TInclude>& includes) {
  std::map<std::string, std::set<std::string>> uses;
  for (const TInclude& inc : includes) {
    const std::string from = FolderOf(inc.From), to = FolderOf(inc.To);
    if (inc.Found && from != to) uses[from].insert(to);
  }
  return uses;
}

// `layer` and every layer below it that its links reach.
std::set<std::string> StandsOn(const std::map<std::string, std::set<std::string>>& links, const std::string& layer) {
  std::set<std::string> reach = {layer};
  std::vector<std::string> todo = {layer};
  while (!todo.empty()) {
    const std::string at = todo.back();
    todo.pop_back();
    const auto it = links.find(at);
    if (it == links.end()) continue;
    for (const std::string& below : it->second)
      if (reach.insert(below).second) todo.push_back(below);
  }
  return reach;
}

// How an include is written: a quoted include must be found beside its file
// or from the source root, and a header of the programs' code is named in
// quotes, never in angle brackets, where it would pass for the system's.
std::vector<std::string> SpellingFaults(const std::vector<TInclude>& includes) {
  std::vector<std::string> faults;
  for (const TInclude& inc : includes) {
    const std::string where = inc.From + ":" + std::to_string(inc.Line);
    if (!inc.Found)
      faults.push_back(where + " includes \"" + inc.To + "\", found neither beside it nor from the source root");
    else if (inc.Angled)
      faults.push_back(where + " includes <" + inc.To +
                       ">: a header of the programs' code in angle brackets, where quotes belong");
  }
  return faults;
}

TEST(Layers, EveryIncludeOfOurCodeIsQuotedAndFoundAsTheCompilerFindsIt) {
  const auto& includes = TreeIncludes();
  ASSERT_GT(includes.size(), 500u);
  for (const std::string& fault : SpellingFaults(includes)) ADD_FAILURE() << fault;
}

// Each layer links exactly the layers its code includes itself: a link it
// never uses claims a floor the code does not stand on, a missing one leaves
// the layer to another's links (the build's own checks below allow what the
// links reach through each other; this keeps each deps.cmake, and so
// README.md's table, a true list of its layer's floors). Every link goes down
// the list, and nothing stands on the programs.
TEST(Layers, EachLayerLinksTheLayersItIncludesAndOnlyThose) {
  const fs::path root = fs::path(harness::SourcePath());
  const auto links = LayerLinks(root);
  auto uses = LayerIncludes(TreeIncludes());
  for (const TInclude& inc : TreeIncludes()) {
    const std::string from = FolderOf(inc.From), to = FolderOf(inc.To);
    const auto linked = links.find(from);
    if (inc.Found && from != to && linked != links.end() && !linked->second.count(to))
      ADD_FAILURE() << inc.From << ":" << inc.Line << " includes " << inc.To << ": " << from << " does not link "
                    << (to.empty() ? "that folder, which is no layer" : to);
  }
  for (const std::string& layer : kLayers) {
    for (const std::string& below : links.at(layer))
      EXPECT_TRUE(uses[layer].count(below))
          << layer << " links brimax_" << below << ", whose headers it never includes";
    for (const std::string& below : links.at(layer)) {
      EXPECT_GE(Rank(below), 0) << layer << " links brimax_" << below << ", which is no layer";
      EXPECT_LT(Rank(below), Rank(layer)) << layer << " links " << below << ", which comes after it";
      EXPECT_FALSE(kPrograms.count(below)) << layer << " stands on the program " << below;
      if (kBesideTheGame.count(layer)) {
        EXPECT_TRUE(kLowestFour.count(below)) << layer << " stands on the game's " << below;
      }
    }
  }
}

// CMakeLists.txt makes the layers' libraries in the order of kLayers.
TEST(Layers, TheBuildListsTheLayersLowestFirst) {
  const std::string text = ReadText(fs::path(harness::SourcePath()) / "CMakeLists.txt");
  const std::regex library(R"re(\nbrimax_library\(([a-z_]+)\))re");
  std::vector<std::string> listed;
  for (std::sregex_iterator it(text.begin(), text.end(), library), end; it != end; ++it)
    listed.push_back((*it)[1].str());
  EXPECT_EQ(listed, kLayers);
}

// README.md's table of layers: one row per layer, "| `layer` | what it
// holds | `below`, `below` |" (a dash for none). The layers it names, each
// with the layers it stands on.
std::map<std::string, std::set<std::string>> ReadmeFloors(const std::string& readme) {
  std::map<std::string, std::set<std::string>> floors;
  std::istringstream in(readme);
  std::string line;
  const std::regex row(R"re(^\| `([a-z]+)` \|[^|]*\|([^|]*)\|\s*$)re");
  const std::regex name(R"re(`([a-z]+)`)re");
  std::smatch m;
  while (std::getline(in, line)) {
    if (!std::regex_match(line, m, row)) continue;
    const std::string below = m[2].str();
    auto& set = floors[m[1].str()];
    for (std::sregex_iterator it(below.begin(), below.end(), name), end; it != end; ++it) set.insert((*it)[1].str());
  }
  return floors;
}

TEST(Layers, TheReadmeShowsTheFloorsTheBuildLinks) {
  const fs::path root = fs::path(harness::SourcePath());
  auto floors = ReadmeFloors(ReadText(root / "README.md"));
  auto links = LayerLinks(root);
  for (const auto& [layer, _] : floors) EXPECT_TRUE(links.count(layer)) << "README.md shows " << layer << ", no layer";
  for (const std::string& layer : kLayers) {
    EXPECT_TRUE(floors.count(layer)) << "README.md's table has no row for " << layer;
    EXPECT_EQ(floors[layer], links[layer]) << "README.md's row of " << layer << " and its deps.cmake";
  }
}

// What the build itself says. The text of the code can hide a way up from
// any reader of it (a declaration in a function, a member, a macro that
// names the header); the build cannot: the libraries say which symbols each
// needs and which each defines, and the compiler's dependency files every
// file it read for an object, however the include was written. A layer
// stands on its links and on all they stand on (the links are public: the
// linker sees them all, and a header of a layer below includes those of its
// own floors).

// The objects and link inputs the build made of a tree of layers, as
// tests/layers/deps.cmake lists them when CMake generates the build.
struct TCompiled {
  std::string Dir;     // where the compiler ran: the dependency file's relative paths start there
  std::string Object;  // its dependency file lies beside it, with ".d" added
};
struct TLayerBuild {
  std::vector<std::string> Inputs;  // what the linker takes of the layer: its library, a program's objects
  std::vector<TCompiled> Objects;
};
struct TBuiltLayers {
  fs::path Root;                                       // the source root
  std::map<std::string, std::set<std::string>> Links;  // every layer, with the layers it links
  std::map<std::string, TLayerBuild> Built;            // what the build made of each
};

// What a check found: the ways up, and what the build has not made (the
// test cannot say whether those reach up).
struct TFindings {
  std::vector<std::string> Faults;
  std::vector<std::string> Missing;
  std::set<std::string> Sources;  // the sources whose every read file was checked, below the root
};

// The build's list (see deps.cmake): "<layer>\tinput\t<path>" and
// "<layer>\tobject\t<folder>\t<path>" lines; nothing when it is missing.
std::optional<TBuiltLayers> ReadBuiltLayers(const fs::path& list, const fs::path& root,
                                            const std::map<std::string, std::set<std::string>>& links) {
  if (!fs::is_regular_file(list)) return std::nullopt;
  TBuiltLayers tree{root, links, {}};
  std::istringstream in(ReadText(list));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() == 3 && fields[1] == "input") tree.Built[fields[0]].Inputs.push_back(fields[2]);
    if (fields.size() == 4 && fields[1] == "object") tree.Built[fields[0]].Objects.push_back({fields[2], fields[3]});
  }
  return tree;
}

std::string ShellQuoted(const std::string& word) {
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The output of a shell command, and its exit status (nothing when it could
// not be started).
std::optional<std::pair<std::string, int>> CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string text;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) text.append(buffer.data(), n);
  const int status = pclose(pipe.release());
  return std::pair{text, status};
}

std::string Demangled(const std::string& symbol) {
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                    std::free);
  return status == 0 && name ? std::string(name.get()) : symbol;
}

// Every symbol a layer's library (or a program's own object) needs that some
// layer defines is defined in the layer or one it stands on. nm lists each
// input's external symbols: undefined (U, and w or v for a weak reference)
// or defined; a symbol no layer defines is the system's or the sanitizers'.
TFindings SymbolFaults(const TBuiltLayers& tree, const std::string& nm) {
  struct TNeed {
    std::string Layer, Where, Symbol;
  };
  std::vector<TNeed> needs;
  std::map<std::string, std::map<std::string, std::string>> definedBy;  // symbol -> layer -> where
  TFindings found;
  for (const auto& [layer, built] : tree.Built) {
    for (const std::string& input : built.Inputs) {
      if (!fs::is_regular_file(input)) {
        found.Missing.push_back(input + " is not built");
        continue;
      }
      const auto listed = CommandOutput(ShellQuoted(nm) + " -g -P -A " + ShellQuoted(input) + " 2>&1");
      if (!listed || listed->second != 0) {
        found.Faults.push_back(nm + " could not list " + input + ": " + (listed ? listed->first : "not started"));
        continue;
      }
      // "<input>[<member>]: <symbol> <type> [<value> <size>]"
      std::istringstream lines(listed->first);
      for (std::string line; std::getline(lines, line);) {
        const auto colon = line.rfind(": ");
        std::istringstream fields(line.substr(colon == std::string::npos ? line.size() : colon + 2));
        std::string symbol, type;
        if (colon == std::string::npos || !(fields >> symbol >> type)) continue;
        std::string where = fs::path(line.substr(0, colon)).filename().string();
        std::replace(where.begin(), where.end(), '[', '(');
        std::replace(where.begin(), where.end(), ']', ')');
        if (type == "U" || type == "w" || type == "v")
          needs.push_back({layer, where, symbol});
        else
          definedBy[symbol].emplace(layer, where);
      }
    }
  }
  for (const TNeed& need : needs) {
    const auto defined = definedBy.find(need.Symbol);
    if (defined == definedBy.end()) continue;
    const auto floors = StandsOn(tree.Links, need.Layer);
    if (std::any_of(defined->second.begin(), defined->second.end(),
                    [&](const auto& definer) { return floors.count(definer.first); }))
      continue;
    const auto& [above, where] = *defined->second.begin();
    found.Faults.push_back(need.Layer + ": " + need.Where + " needs " + Demangled(need.Symbol) + ", defined in " +
                           above + " (" + where + "), which " + need.Layer + " does not stand on");
  }
  std::sort(found.Faults.begin(), found.Faults.end());
  found.Faults.erase(std::unique(found.Faults.begin(), found.Faults.end()), found.Faults.end());
  return found;
}

// The files a dependency file says its object was made from: the source
// first, then every file the compiler read for it (its first rule's
// prerequisites, lines joined at a backslash, "\ " a space in a name).
std::vector<std::string> DependencyList(const std::string& text) {
  std::vector<std::string> files;
  std::string word;
  bool target = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == ' ' || text[i + 1] == '#')) {
      if (text[i + 1] != '\n') word += text[i + 1];
      ++i;
      continue;
    }
    if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
      word += '$';
      ++i;
      continue;
    }
    if (c == ':' && target && (i + 1 == text.size() || std::isspace(static_cast<unsigned char>(text[i + 1])))) {
      target = false;
      word.clear();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (!target && !word.empty()) files.push_back(word);
      word.clear();
      if (c == '\n' && !target) break;  // the first rule ends
      continue;
    }
    word += c;
  }
  if (!target && !word.empty()) files.push_back(word);
  return files;
}

// Every file the compiler read for an object of a layer lies in the layer
// or one it stands on, or outside the source tree (the system's); every
// object has its dependency file.
TFindings HeaderFaults(const TBuiltLayers& tree) {
  TFindings found;
  const fs::path root = fs::weakly_canonical(tree.Root);
  // A file the dependency file names, as a path below the root, or nothing
  // when it lies outside (each name found once: the system's headers recur).
  std::map<std::pair<std::string, std::string>, std::optional<std::string>> seen;
  auto belowRoot = [&](const std::string& dir, const std::string& named) {
    const auto [at, fresh] = seen.try_emplace({dir, named});
    if (fresh) {
      fs::path p(named);
      if (p.is_relative()) p = fs::path(dir) / p;
      const fs::path rel = fs::weakly_canonical(p).lexically_relative(root);
      if (!rel.empty() && *rel.begin() != "..") at->second = rel.generic_string();
    }
    return at->second;
  };
  for (const auto& [layer, built] : tree.Built) {
    const auto floors = StandsOn(tree.Links, layer);
    for (const TCompiled& compiled : built.Objects) {
      const std::string depfile = compiled.Object + ".d";
      if (!fs::is_regular_file(depfile)) {
        found.Missing.push_back(depfile + " is not written (the compiler writes it with the object, -MD)");
        continue;
      }
      const auto files = DependencyList(ReadText(depfile));
      if (files.empty()) {
        found.Faults.push_back(depfile + " names no source");
        continue;
      }
      const std::string source = belowRoot(compiled.Dir, files[0]).value_or(files[0]);
      found.Sources.insert(source);
      for (std::size_t i = 1; i < files.size(); ++i) {
        const auto rel = belowRoot(compiled.Dir, files[i]);
        if (!rel) continue;
        const std::string folder = fs::path(*rel).parent_path().generic_string();
        if (!tree.Links.count(folder))
          found.Faults.push_back(layer + ": " + source + " reads " + *rel + ", which lies in no layer");
        else if (!floors.count(folder))
          found.Faults.push_back(layer + ": " + source + " reads " + *rel + ", of " + folder + ", which " + layer +
                                 " does not stand on");
      }
    }
  }
  std::sort(found.Faults.begin(), found.Faults.end());
  found.Faults.erase(std::unique(found.Faults.begin(), found.Faults.end()), found.Faults.end());
  return found;
}

// The game's build, as tests/layers/deps.cmake lists it, with the links of
// every layer's deps.cmake.
std::optional<TBuiltLayers> GameBuild() {
  const fs::path root = fs::path(harness::SourcePath());
  return ReadBuiltLayers(BRIMAX_LAYERS_BUILD, root, LayerLinks(root));
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  " + line;
  return out;
}

TEST(Layers, EveryLayerNeedsOnlySymbolsOfItsOwnFloors) {
  const auto tree = GameBuild();
  if (!tree) BRIMAX_MISSING(harness::Need::Data) << BRIMAX_LAYERS_BUILD << " is not written (CMake writes it)";
  ASSERT_EQ(tree->Built.size(), kLayers.size()) << "the build makes a library of every layer";
  const TFindings found = SymbolFaults(*tree, BRIMAX_NM);
  for (const std::string& fault : found.Faults) ADD_FAILURE() << fault;
  if (!found.Missing.empty()) BRIMAX_MISSING(harness::Need::Data) << "not built:" << Listed(found.Missing);
}

TEST(Layers, EveryFileTheCompilerReadsIsOfItsLayersFloorsOrTheSystems) {
  const auto tree = GameBuild();
  if (!tree) BRIMAX_MISSING(harness::Need::Data) << BRIMAX_LAYERS_BUILD << " is not written (CMake writes it)";
  TFindings found = HeaderFaults(*tree);
  for (const std::string& fault : found.Faults) ADD_FAILURE() << fault;
  // Every source the layers build was compiled and read here (a build made
  // before a source was added has not).
  for (const std::string& rel : SourceFiles(tree->Root)) {
    const auto ext = fs::path(rel).extension();
    if ((ext == ".cpp" || ext == ".c") && !found.Sources.count(rel))
      found.Missing.push_back(rel + " has no object with its dependency file");
  }
  if (!found.Missing.empty()) BRIMAX_MISSING(harness::Need::Data) << "not built:" << Listed(found.Missing);
}

// The fixture's two fake layers, built beside the test (tests/layers/
// fixture, see deps.cmake): high stands on low, and low reaches up into high
// by a function declared in the function that calls it, by a class's member
// and by a header; and reads a header of a folder that is no layer. The
// ways down, and the system's headers and functions, are none.
TEST(Layers, TheBuildShowsALayerReachingUp) {
  auto tree = ReadBuiltLayers(BRIMAX_LAYERS_FIXTURE, harness::SourcePath("tests/layers/fixture"),
                              {{"low", {}}, {"high", {"low"}}});
  if (!tree) BRIMAX_MISSING(harness::Need::Data) << BRIMAX_LAYERS_FIXTURE << " is not written (CMake writes it)";
  const TFindings symbols = SymbolFaults(*tree, BRIMAX_NM);
  const TFindings headers = HeaderFaults(*tree);
  if (!symbols.Missing.empty() || !headers.Missing.empty())
    BRIMAX_MISSING(harness::Need::Data) << "not built:" << Listed(symbols.Missing) << Listed(headers.Missing);
  EXPECT_EQ(symbols.Faults,
            (std::vector<std::string>{"low: liblayers_fixture_low.a(store.cpp.o) needs DrawTitle(), defined in high "
                                      "(liblayers_fixture_high.a(title.cpp.o)), which low does not stand on",
                                      "low: liblayers_fixture_low.a(store.cpp.o) needs TShelf::Show(), defined in "
                                      "high (liblayers_fixture_high.a(title.cpp.o)), which low does not stand on"}));
  EXPECT_EQ(headers.Faults,
            (std::vector<std::string>{"low: low/store.cpp reads high/title.h, of high, which low does not stand on",
                                      "low: low/store.cpp reads tools/common.h, which lies in no layer"}));
  EXPECT_EQ(headers.Sources, (std::set<std::string>{"high/title.cpp", "low/store.cpp"}));

  // An object without its dependency file is no pass.
  tree->Built["high"].Objects.push_back({"", tree->Root.string() + "/high/gone.cpp.o"});
  EXPECT_EQ(
      HeaderFaults(*tree).Missing,
      (std::vector<std::string>{tree->Root.string() +
                                "/high/gone.cpp.o.d is not written (the compiler writes it with the object, -MD)"}));
}

// A file's unit: its path without the extension, so that a header and its
// source count as one ("render/stage_frame").
std::string UnitOf(const std::string& rel) { return rel.substr(0, rel.rfind('.')); }

// The units of one folder that include each other, directly or through other
// units of the folder, as "a -> b -> ... -> a"; empty when there is none.
std::vector<std::string> IncludeCircles(const std::vector<TInclude>& includes) {
  std::map<std::string, std::set<std::string>> next;
  for (const TInclude& inc : includes) {
    const std::string from = UnitOf(inc.From), to = UnitOf(inc.To);
    if (from != to && FolderOf(inc.From) == FolderOf(inc.To)) next[from].insert(to);
  }
  // Depth-first search; a unit met again while still on the path closes a
  // circle.
  std::vector<std::string> circles;
  std::map<std::string, int> mark;  // 1 on the path, 2 done
  std::vector<std::string> path;
  auto visit = [&](auto&& self, const std::string& unit) -> void {
    mark[unit] = 1;
    path.push_back(unit);
    for (const std::string& to : next[unit]) {
      if (mark[to] == 1) {
        std::string circle;
        for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it) circle += *it + " -> ";
        circles.push_back(circle + to);
      } else if (mark[to] == 0) {
        self(self, to);
      }
    }
    path.pop_back();
    mark[unit] = 2;
  };
  std::vector<std::string> units;
  for (const auto& [unit, _] : next) units.push_back(unit);
  for (const std::string& unit : units)
    if (mark[unit] == 0) visit(visit, unit);
  return circles;
}

// The tree shows the layers: each layer is one top-level folder with no code
// in folders below it, and no other top-level folder holds code of the
// programs. Build trees are none of the tree's: a top-level folder that
// holds nothing else is the build's own, whatever its name.
std::vector<std::string> TreeShapeFaults(const fs::path& root) {
  std::vector<std::string> faults;
  for (const std::string& folder : kLayers) {
    if (!fs::is_directory(root / folder)) faults.push_back(folder + " is missing");
    for (const std::string& rel : FilesBelow(root, root / folder, true))
      if (FolderOf(rel) != folder) faults.push_back(rel + " lies in a folder below its layer's");
  }
  for (const auto& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || name.front() == '.' || Rank(name) >= 0 || kOutside.count(name)) continue;
    const auto files = FilesBelow(root, e.path(), false);
    if (!files.empty()) faults.push_back(name + "/ is a top-level folder of no known kind (" + files.front() + ")");
  }
  return faults;
}

TEST(Layers, EachLayerIsOneTopLevelFolder) {
  for (const std::string& fault : TreeShapeFaults(fs::path(harness::SourcePath()))) ADD_FAILURE() << fault;
}

TEST(Layers, NoFilesOfAFolderIncludeEachOtherInACircle) {
  for (const std::string& circle : IncludeCircles(TreeIncludes())) ADD_FAILURE() << circle;
}

// The circle check sees a circle through a third file and a header and its
// source as one, and no circle across folders or along a chain.
TEST(Layers, ACircleInsideAFolderIsSeen) {
  const std::vector<TInclude> circle = {{"render/a.cpp", "render/b.h", 1, true},
                                        {"render/b.h", "render/c.h", 1, true},
                                        {"render/c.cpp", "render/a.h", 1, true},
                                        {"render/a.cpp", "render/a.h", 1, true}};
  const auto found = IncludeCircles(circle);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "render/a -> render/b -> render/c -> render/a");
  const std::vector<TInclude> none = {{"render/a.cpp", "render/b.h", 1, true},
                                      {"render/b.cpp", "render/c.h", 1, true},
                                      {"render/a.h", "render/c.h", 1, true},
                                      {"render/c.cpp", "rules/a.h", 1, true},
                                      {"rules/a.cpp", "render/a.h", 1, true}};
  EXPECT_TRUE(IncludeCircles(none).empty());
}

// Includes resolve beside the including file before the source root, up
// and down folders included, and an include found in neither place is none;
// one in angle brackets resolves from the source root alone.
TEST(Layers, IncludesResolveAsTheCompilerResolvesThem) {
  harness::RunFolder tree;
  const fs::path root = tree.Path();
  tree.PutFile("render/preview.h", "");
  tree.PutFile("render/files/x.h", "");
  tree.PutFile("files/x.h", "");
  tree.PutFile("frontend/ending.h", "");
  struct Case {
    std::string From, Spelled;
    std::optional<std::string> Found;
    bool Angled = false;
  };
  for (const Case& c :
       {Case{"render/layer_copy.cpp", "preview.h", "render/preview.h"},
        Case{"render/preview.cpp", "../frontend/ending.h", "frontend/ending.h"},
        Case{"render/preview.cpp", "render/preview.h", "render/preview.h"},
        Case{"render/preview.cpp", "files/x.h", "render/files/x.h"}, Case{"rules/a.cpp", "files/x.h", "files/x.h"},
        Case{"rules/a.cpp", "preview.h", std::nullopt}, Case{"render/a.cpp", "../../outside.h", std::nullopt},
        Case{"render/preview.cpp", "frontend/ending.h", "frontend/ending.h", true},
        Case{"render/preview.cpp", "files/x.h", "files/x.h", true},
        Case{"render/layer_copy.cpp", "preview.h", std::nullopt, true},
        Case{"render/a.cpp", "string", std::nullopt, true}}) {
    EXPECT_EQ(ResolveInclude(root, c.From, c.Spelled, c.Angled), c.Found)
        << c.From << " includes " << c.Spelled << (c.Angled ? " in angle brackets" : "");
  }
  // A layer reaching up: frontend is no floor of render.
  const std::map<std::string, std::set<std::string>> links = {{"render", {"rules"}}, {"rules", {"files"}}};
  EXPECT_TRUE(StandsOn(links, "render").count("files"));
  EXPECT_FALSE(StandsOn(links, "render").count("frontend"));
  EXPECT_EQ(FolderOf("render/files/x.h"), "render/files");
  EXPECT_EQ(Rank(FolderOf("render/files/x.h")), -1);
}

// A header of our code included in angle brackets is seen, wherever the
// include's hash stands; the system's headers are left alone.
TEST(Layers, AHeaderOfOurCodeInAngleBracketsIsSeen) {
  harness::RunFolder tree;
  const fs::path root = tree.Path();
  tree.PutFile("frontend/ending.h", "");
  tree.PutFile("files/progress.h", "");
  const auto includes = IncludesOf(root, "render/shade.cpp",
                                   "#include <string>\n#include <frontend/ending.h>\n#include \"files/progress.h\"\n"
                                   "  #  include <files/progress.h>\n");
  ASSERT_EQ(includes.size(), 3u);
  EXPECT_EQ(SpellingFaults(includes),
            (std::vector<std::string>{
                "render/shade.cpp:2 includes <frontend/ending.h>: a header of the programs' code in angle brackets, "
                "where quotes belong",
                "render/shade.cpp:4 includes <files/progress.h>: a header of the programs' code in angle brackets, "
                "where quotes belong"}));
}

// CMake's build trees inside the checkout, whatever their names and places,
// hold no sources: an IDE's build folder at the top, a folder of build
// trees, one inside a layer. Code in any other top-level folder, or below a
// layer's folder, is still seen.
TEST(Layers, BuildTreesAreNoPartOfTheSourceTree) {
  harness::RunFolder tree;
  const fs::path root = tree.Path();
  for (const std::string& layer : kLayers) fs::create_directories(root / layer);
  tree.PutFile("render/shade.cpp", "");
  tree.PutFile("render/shade.h", "");
  for (const std::string& build :
       std::vector<std::string>{"cmake-build-debug", "out/build/x64-Debug", "render/build"}) {
    tree.PutFile(build + "/CMakeCache.txt", "");
    tree.PutFile(build + "/CMakeFiles/3.25.1/CompilerIdCXX/CMakeCXXCompilerId.cpp", "");
    tree.PutFile(build + "/generated/moc_shade.cpp", "#include <frontend/ending.h>\n");
  }
  EXPECT_EQ(SourceFiles(root), (std::vector<std::string>{"render/shade.cpp", "render/shade.h"}));
  EXPECT_TRUE(TreeShapeFaults(root).empty());

  tree.PutFile("tools/gen.cpp", "");
  tree.PutFile("render/parts/part.h", "");
  EXPECT_EQ(TreeShapeFaults(root), (std::vector<std::string>{"render/parts/part.h lies in a folder below its layer's",
                                                             "tools/ is a top-level folder of no known kind "
                                                             "(tools/gen.cpp)"}));
}

}  // namespace
