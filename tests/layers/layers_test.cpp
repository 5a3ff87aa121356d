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

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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

bool IsCode(const fs::path& path) {
  const auto ext = path.extension();
  return ext == ".cpp" || ext == ".c" || ext == ".h";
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

// Where an include reaches: from a file of a layer to a header of the same
// folder or of a layer the file's layer links.
std::vector<std::string> LayerFaults(const std::vector<TInclude>& includes,
                                     const std::map<std::string, std::set<std::string>>& links) {
  std::vector<std::string> faults;
  for (const TInclude& inc : includes) {
    if (!inc.Found) continue;  // a fault of its spelling
    const std::string from = FolderOf(inc.From);
    const std::string to = FolderOf(inc.To);
    const std::string where = inc.From + ":" + std::to_string(inc.Line) + " includes " + inc.To;
    if (Rank(from) < 0) faults.push_back(where + ": the file's folder has no place in the layers");
    if (Rank(to) < 0) faults.push_back(where + ": the header's folder has no place in the layers");
    const auto linked = links.find(from);
    if (from != to && Rank(from) >= 0 && (linked == links.end() || !linked->second.count(to)))
      faults.push_back(where + ": " + from + " does not link " + to);
  }
  return faults;
}

TEST(Layers, EveryIncludeOfOurCodeIsQuotedAndFoundAsTheCompilerFindsIt) {
  const auto& includes = TreeIncludes();
  ASSERT_GT(includes.size(), 500u);
  for (const std::string& fault : SpellingFaults(includes)) ADD_FAILURE() << fault;
}

TEST(Layers, EveryFolderIncludesOnlyItselfAndTheLayersItLinks) {
  const fs::path root = fs::path(harness::SourcePath());
  for (const std::string& fault : LayerFaults(TreeIncludes(), LayerLinks(root))) ADD_FAILURE() << fault;
}

// Each layer links exactly the layers its code includes: a link it never
// uses claims a floor the code does not stand on, a missing one leaves the
// layer to another's links. Every link goes down the list, and nothing
// stands on the programs.
TEST(Layers, EachLayerLinksTheLayersItIncludesAndOnlyThose) {
  const fs::path root = fs::path(harness::SourcePath());
  const auto links = LayerLinks(root);
  auto uses = LayerIncludes(TreeIncludes());
  for (const std::string& layer : kLayers) {
    EXPECT_EQ(links.at(layer), uses[layer]) << layer << "/deps.cmake links other layers than its code includes";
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

// A function declared in a header and defined in a .cpp, by name and number
// of parameters.
struct TFunction {
  std::string Name;
  int Parameters;
  auto operator<=>(const TFunction&) const = default;
};

// The text with comments, string and character literals and preprocessor
// lines blanked (line breaks kept).
std::string CodeOnly(const std::string& text) {
  std::string out = text;
  enum { Code, Line, Block, Str, Chr } state = Code;
  bool lineStart = true;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    const char next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case Code:
        if (c == '/' && next == '/')
          state = Line;
        else if (c == '/' && next == '*')
          state = Block, out[i + 1] = ' ', ++i;
        else if (c == '"')
          state = Str;
        else if (c == '\'')
          state = Chr;
        else if (c == '#' && lineStart)
          state = Line;
        if (state != Code) out[i] = ' ';
        break;
      case Line:
        if (c == '\n')
          state = Code;
        else
          out[i] = ' ';
        break;
      case Block:
        if (c == '*' && next == '/') state = Code, out[i + 1] = ' ';
        if (c != '\n') out[i] = ' ';
        if (state == Code) ++i;
        break;
      case Str:
      case Chr:
        if (c == '\\')
          out[i] = ' ', out[i + 1] = ' ', ++i;
        else if (c == (state == Str ? '"' : '\''))
          state = Code, out[i] = ' ';
        else if (c != '\n')
          out[i] = ' ';
        break;
    }
    if (c == '\n')
      lineStart = true;
    else if (c != ' ' && c != '\t')
      lineStart = false;
  }
  return out;
}

bool IsWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The function a namespace-scope statement declares or begins to define
// (its text up to the ';' or '{' that ends it), or nothing: statements that
// are no function (types, variables, aliases, templates, inline code) and
// members qualified with a class are left out. An extern declaration
// declares its function all the same, and a name qualified with namespaces
// alone (`namespaces`, or the global one: "void plat::Draw()", "void
// ::Draw()") is the function's own.
std::optional<TFunction> FunctionOf(const std::string& statement, const std::set<std::string>& namespaces) {
  std::istringstream words(statement);
  std::string first;
  words >> first;
  static const std::set<std::string> kNotAFunction = {"using",         "typedef",   "template",  "inline", "constexpr",
                                                      "static_assert", "struct",    "class",     "enum",   "union",
                                                      "friend",        "namespace", "consteval", "static"};
  if (first.empty() || kNotAFunction.count(first.substr(0, first.find('(')))) return std::nullopt;
  const auto open = statement.find('(');
  if (open == std::string::npos || statement.find('=') < open) return std::nullopt;
  std::size_t end = open;
  while (end > 0 && statement[end - 1] == ' ') --end;
  std::size_t start = end;
  while (start > 0 && IsWord(statement[start - 1])) --start;
  if (start == end || start == 0 || statement[start - 1] == '~') return std::nullopt;
  // The qualifiers before the name, right to left.
  std::size_t at = start;
  while (at >= 2 && statement[at - 1] == ':' && statement[at - 2] == ':') {
    std::size_t from = at - 2;
    while (from > 0 && IsWord(statement[from - 1])) --from;
    const std::string qualifier = statement.substr(from, at - 2 - from);
    if (qualifier.empty()) {
      if (from > 0 && statement[from - 1] != ' ') return std::nullopt;  // a template's member, "T<int>::F"
      at = from;
      break;  // "::F": the global namespace
    }
    if (!namespaces.count(qualifier)) return std::nullopt;  // a class's member
    at = from;
  }
  if (at == 0 || statement[at - 1] == ':') return std::nullopt;
  const std::string name = statement.substr(start, end - start);
  if (name == "operator" || name == "decltype" || name == "alignas" ||
      std::isdigit(static_cast<unsigned char>(name[0])))
    return std::nullopt;
  // The parameters: commas outside nested brackets.
  int depth = 0, commas = 0;
  bool any = false;
  std::string inside;
  for (std::size_t i = open + 1; i < statement.size(); ++i) {
    const char c = statement[i];
    if (c == '(' || c == '<' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == '>' || c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) ++commas;
    if (c != ' ' && c != '\n' && c != '\t') any = true;
    inside += c;
  }
  static const std::regex kVoid(R"(\s*void\s*)");
  const bool none = !any || std::regex_match(inside, kVoid);
  return TFunction{name, none ? 0 : commas + 1};
}

// The functions a file declares (ending in ';') or defines (ending in '{')
// at namespace scope; `namespaces` are the names of the namespaces.
std::vector<TFunction> Functions(const std::string& text, bool definitions, const std::set<std::string>& namespaces) {
  const std::string code = CodeOnly(text);
  std::vector<TFunction> out;
  std::vector<bool> blocks;  // true for a namespace's or extern block's braces
  std::string statement;
  auto atNamespaceScope = [&] { return std::all_of(blocks.begin(), blocks.end(), [](bool ns) { return ns; }); };
  for (const char c : code) {
    if (c == '{') {
      std::istringstream words(statement);
      std::string first, second;
      words >> first >> second;
      const bool ns = atNamespaceScope() && (first == "namespace" || (first == "inline" && second == "namespace") ||
                                             (first == "extern" && second.empty()));
      if (atNamespaceScope() && !ns && definitions)
        if (const auto f = FunctionOf(statement, namespaces)) out.push_back(*f);
      blocks.push_back(ns);
      statement.clear();
    } else if (c == '}') {
      if (!blocks.empty()) blocks.pop_back();
      statement.clear();
    } else if (c == ';') {
      if (atNamespaceScope() && !definitions)
        if (const auto f = FunctionOf(statement, namespaces)) out.push_back(*f);
      statement.clear();
    } else {
      statement += (c == '\n' || c == '\t') ? ' ' : c;
    }
  }
  return out;
}

struct TSource {
  std::string Path;  // below the source root
  std::string Text;
};

// The names of the namespaces the sources open or name ("namespace plat",
// "namespace a::b", "namespace fs = ...").
std::set<std::string> NamespaceNames(const std::vector<TSource>& sources) {
  std::set<std::string> names;
  const std::string keyword = "namespace";
  for (const TSource& s : sources) {
    const std::string code = CodeOnly(s.Text);
    for (auto at = code.find(keyword); at != std::string::npos; at = code.find(keyword, at + 1)) {
      if (at > 0 && IsWord(code[at - 1])) continue;
      // The words after the keyword, joined by "::".
      std::size_t i = at + keyword.size();
      if (i < code.size() && IsWord(code[i])) continue;
      while (true) {
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
        const std::size_t from = i;
        while (i < code.size() && IsWord(code[i])) ++i;
        if (i == from) break;
        names.insert(code.substr(from, i - from));
        while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
        if (code.compare(i, 2, "::") != 0) break;
        i += 2;
      }
    }
  }
  return names;
}

// The functions declared in a layer's file, header or source, whose every
// definition lies in a layer the file's layer does not stand on (a higher
// or a sibling one): a call from the file's own layer would compile and
// fail only when it links. As "file: name/parameters, defined in cpp".
std::vector<std::string> DeclaredBelowTheirCode(const std::vector<TSource>& sources,
                                                const std::map<std::string, std::set<std::string>>& links) {
  const std::set<std::string> namespaces = NamespaceNames(sources);
  std::map<TFunction, std::set<std::string>> definedIn;  // function -> .cpp files
  for (const TSource& s : sources) {
    if (s.Path.ends_with(".cpp"))
      for (const TFunction& f : Functions(s.Text, true, namespaces)) definedIn[f].insert(s.Path);
  }
  std::vector<std::string> found;
  for (const TSource& s : sources) {
    const std::string layer = FolderOf(s.Path);
    const auto reach = StandsOn(links, layer);
    for (const TFunction& f : Functions(s.Text, false, namespaces)) {
      const auto it = definedIn.find(f);
      if (it == definedIn.end()) continue;  // defined in no .cpp of the programs
      const bool below = std::any_of(it->second.begin(), it->second.end(),
                                     [&](const std::string& cpp) { return reach.count(FolderOf(cpp)); });
      if (!below)
        found.push_back(s.Path + ": " + f.Name + "/" + std::to_string(f.Parameters) + ", defined in " +
                        *it->second.begin());
    }
  }
  return found;
}

TEST(Layers, EveryFunctionIsDeclaredInItsOwnLayerOrAbove) {
  const fs::path root = fs::path(harness::SourcePath());
  std::vector<TSource> sources;
  for (const std::string& rel : SourceFiles(root)) sources.push_back({rel, ReadText(root / rel)});
  const auto found = DeclaredBelowTheirCode(sources, LayerLinks(root));
  for (const std::string& f : found)
    ADD_FAILURE() << f << ": a declaration in a layer that stands on none of its definitions' layers";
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

// A declaration is matched to its definition by name and number of
// parameters; one below its only definition is seen, an overload defined in
// the header's own layer is not mistaken for it, and neither are members,
// types, variables or inline code.
TEST(Layers, ADeclarationBelowItsDefinitionIsSeen) {
  const std::map<std::string, std::set<std::string>> links = {
      {"files", {"model"}}, {"services", {"files", "model"}}, {"model", {}}};
  const std::vector<TSource> sources = {
      {"files/results.h",
       "// Unlock(no) below\n#pragma once\n#include <string>\nnamespace plat {\n"
       "void Unlock(std::uint8_t no, std::uint8_t playMode);\nvoid Unlock(std::uint8_t no);\n"
       "std::array<int, 3> Table(const std::map<int, int>& m,\n    int x = F(1, 2));\n"
       "bool Load();\nvoid Draw(void);\nstruct TState { void Member(); };\n"
       "inline int Twice(int x) { return 2 * x; }\nextern TState State;\n"
       "using TFn = void (*)(int);\nconst char* kText = \"Shown(x);\";\n}  // namespace plat\n"},
      {"files/results.cpp",
       "#include \"files/results.h\"\nnamespace plat {\nnamespace {\nint Helper(int a) { return a; }\n}\n"
       "void Unlock(std::uint8_t no, std::uint8_t playMode) {\n  if (no) { Draw(); }\n}\n"
       "std::array<int, 3> Table(const std::map<int, int>& m, int x) { return {}; }\n"
       "void TState::Member() {}\n}\n"},
      {"services/saves.cpp",
       "#include \"files/results.h\"\nvoid Unlock(std::uint8_t no) { Unlock(no, 0); }\n"
       "bool Load() {\n  return true;\n}\n/* void Draw() { */\n"},
      {"model/m.cpp", "void Draw() {}\nint Twice(int x) { return x; }\n"},
  };
  const auto found = DeclaredBelowTheirCode(sources, links);
  EXPECT_EQ(found, (std::vector<std::string>{"files/results.h: Unlock/1, defined in services/saves.cpp",
                                             "files/results.h: Load/0, defined in services/saves.cpp"}));
}

// The ways a call could reach a layer it does not stand on, past the links,
// are seen: a declaration in a lower layer's source file beside the call,
// an extern declaration, and a definition qualified with its namespace (or
// the global one). Members of classes, a source's own forward declarations
// and variables are none.
TEST(Layers, EveryDeclarationBelowItsDefinitionIsSeenWhereverItIsWritten) {
  const std::map<std::string, std::set<std::string>> links = {
      {"files", {"model"}}, {"frontend", {"files", "model"}}, {"model", {}}};
  const TSource picture = {"frontend/title_picture.cpp", "void DrawTitlePicture() {}\nint Hook(int a) { return a; }\n"};
  struct Case {
    std::string What;
    std::vector<TSource> Sources;
    std::vector<std::string> Found;
  };
  const std::vector<Case> cases = {
      {"a declaration in a source file",
       {{"files/progress.cpp",
         "#include \"files/progress.h\"\nvoid DrawTitlePicture();\n"
         "void SaveProgress() { DrawTitlePicture(); }\n"},
        picture},
       {"files/progress.cpp: DrawTitlePicture/0, defined in frontend/title_picture.cpp"}},
      {"extern declarations",
       {{"files/progress.h",
         "extern void DrawTitlePicture();\nextern \"C\" int Hook(int a);\n"
         "extern TProgressState Progress;\n"},
        picture},
       {"files/progress.h: DrawTitlePicture/0, defined in frontend/title_picture.cpp",
        "files/progress.h: Hook/1, defined in frontend/title_picture.cpp"}},
      {"definitions qualified with their namespace",
       {{"files/progress.h",
         "namespace plat {\nnamespace draw {\nvoid Picture(int x);\n}\nvoid Frame();\n}\n"
         "void Title();\n"},
        {"frontend/title_picture.cpp",
         "void plat::draw::Picture(int x) {}\nvoid plat::Frame() {}\n"
         "void ::Title() {}\n"}},
       {"files/progress.h: Picture/1, defined in frontend/title_picture.cpp",
        "files/progress.h: Frame/0, defined in frontend/title_picture.cpp",
        "files/progress.h: Title/0, defined in frontend/title_picture.cpp"}},
      {"members, forward declarations and variables",
       {{"files/progress.h", "namespace plat {\nvoid Draw();\n}\nvoid Load(int n);\n"},
        {"files/progress.cpp",
         "void Later();\nvoid Load(int n) { Later(); }\nvoid Later() {}\n"
         "TState State(1, 2);\n"},
        {"frontend/title_picture.cpp",
         "void TTitle::Draw() {}\nvoid plat::TBox::Draw() {}\n"
         "TTitle::TTitle() {}\nvoid Load(int n) {}\n"}},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaredBelowTheirCode(c.Sources, links), c.Found) << c.What;
}

// A header of a higher layer included in angle brackets is seen twice: as
// written where quotes belong, and as an include the layer does not link.
// The system's headers are left alone.
TEST(Layers, AHeaderOfOurCodeInAngleBracketsIsSeen) {
  harness::RunFolder tree;
  const fs::path root = tree.Path();
  tree.PutFile("frontend/ending.h", "");
  tree.PutFile("files/progress.h", "");
  const auto includes = IncludesOf(root, "render/shade.cpp",
                                   "#include <string>\n#include <frontend/ending.h>\n#include \"files/progress.h\"\n"
                                   "  #  include <files/progress.h>\n");
  ASSERT_EQ(includes.size(), 3u);
  const std::map<std::string, std::set<std::string>> links = {{"render", {"files"}}, {"files", {}}};
  EXPECT_EQ(SpellingFaults(includes),
            (std::vector<std::string>{
                "render/shade.cpp:2 includes <frontend/ending.h>: a header of the programs' code in angle brackets, "
                "where quotes belong",
                "render/shade.cpp:4 includes <files/progress.h>: a header of the programs' code in angle brackets, "
                "where quotes belong"}));
  EXPECT_EQ(LayerFaults(includes, links),
            (std::vector<std::string>{"render/shade.cpp:2 includes frontend/ending.h: render does not link frontend"}));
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
