// The game's layers are the top-level folders, and they depend on each other
// one way only: each folder's code includes its own headers and those of the
// folders below it, never those of a folder above, so no two folders can
// include each other. From the bottom:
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
//
// The editor and the converter stand beside the game program on the lowest
// four. Where a rule below calls a screen above it (a pickup that runs a
// sequence), it goes through the table of screens the program fills. Every
// other top-level folder holds no code of the programs: the content tools,
// the tests, the benchmarks, the long run and the build's own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/run_folder.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kLayers = {
    "platform", "media",   "model",     "files", "services", "rules",
    "render",   "actions", "sequences", "clear", "frontend", "program",
};
const std::map<std::string, std::set<std::string>> kBeside = {
    {"editor", {"platform", "media", "model", "files", "editor"}},
    {"converter", {"platform", "media", "model", "files", "converter"}},
};
// Top-level folders that are neither a layer nor a program beside the game.
const std::set<std::string> kOutside = {"content", "tests", "bench", "soak", "cmake", "build"};

// The folder of a path below the source tree ("files/x.h" -> "files"), by
// the longest known folder; empty when it is in none.
std::string FolderOf(const std::string& rel) {
  std::string best;
  auto consider = [&](const std::string& folder) {
    if (rel.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
  };
  for (const auto& f : kLayers) consider(f);
  for (const auto& [f, _] : kBeside) consider(f);
  // Only the files directly in a layer's folder belong to it.
  if (!best.empty() && rel.find('/', best.size() + 1) != std::string::npos) {
    const std::string sub = rel.substr(0, rel.rfind('/'));
    if (sub != best) return sub;  // an unknown subfolder: reported below
  }
  return best;
}

int Rank(const std::string& folder) {
  const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

struct TInclude {
  std::string From, To;
  int Line;
};

std::vector<TInclude> ProjectIncludes(const fs::path& root) {
  std::vector<TInclude> out;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> tops = kLayers;
  for (const auto& [f, _] : kBeside) tops.push_back(f);
  for (const std::string& top : tops) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const auto ext = e.path().extension();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      std::ifstream in(e.path());
      std::string line;
      int n = 0;
      std::smatch m;
      while (std::getline(in, line)) {
        ++n;
        if (std::regex_search(line, m, include) && fs::exists(root / m[1].str()))
          out.push_back({rel, m[1].str(), n});
      }
    }
  }
  return out;
}

TEST(Layers, EveryFolderIncludesOnlyItselfAndTheFoldersBelowIt) {
  const fs::path root = harness::SourcePath();
  const auto includes = ProjectIncludes(root);
  ASSERT_GT(includes.size(), 500u);
  for (const TInclude& inc : includes) {
    const std::string from = FolderOf(inc.From);
    const std::string to = FolderOf(inc.To);
    const std::string where = inc.From + ":" + std::to_string(inc.Line) + " includes " + inc.To;
    ASSERT_FALSE(from.empty()) << where << ": the file's folder has no place in the layers";
    ASSERT_FALSE(to.empty()) << where << ": the header's folder has no place in the layers";
    if (const auto side = kBeside.find(from); side != kBeside.end()) {
      EXPECT_TRUE(side->second.count(to)) << where;
      continue;
    }
    ASSERT_GE(Rank(from), 0) << where << ": " << from << " is not a known folder";
    ASSERT_GE(Rank(to), 0) << where << ": the game's code includes " << to;
    EXPECT_LE(Rank(to), Rank(from)) << where << ": " << from << " sits below " << to;
  }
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
        for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it)
          circle += *it + " -> ";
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

// Circles still to be taken apart, each by the units it passes through: a
// circle is allowed only among the units of one of these.
const std::vector<std::set<std::string>> kKnownCircles = {
    {"platform/dialogs", "platform/dialogs_fltk"},
};

// The tree shows the layers: each layer and each program beside the game is
// one top-level folder with no code in folders below it, and no other
// top-level folder holds code of the programs.
TEST(Layers, EachLayerIsOneTopLevelFolder) {
  const fs::path root = harness::SourcePath();
  std::vector<std::string> programs = kLayers;
  for (const auto& [f, _] : kBeside) programs.push_back(f);
  for (const std::string& folder : programs) {
    ASSERT_TRUE(fs::is_directory(root / folder)) << folder << " is missing";
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      const auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
        EXPECT_EQ(e.path().parent_path(), root / folder) << fs::relative(e.path(), root).generic_string()
                                                          << " lies in a folder below its layer's";
      }
    }
  }
  for (const auto& e : fs::directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || name.front() == '.') continue;
    const bool known = std::count(programs.begin(), programs.end(), name) || kOutside.count(name);
    EXPECT_TRUE(known) << name << "/ is a top-level folder of no known kind";
  }
}

TEST(Layers, NoFilesOfAFolderIncludeEachOtherInACircle) {
  const auto includes = ProjectIncludes(harness::SourcePath());
  for (const std::string& circle : IncludeCircles(includes)) {
    bool known = false;
    for (const auto& units : kKnownCircles) {
      bool inside = true;
      for (std::size_t at = 0, next; at < circle.size(); at = next + 4) {
        next = circle.find(" -> ", at);
        if (next == std::string::npos) next = circle.size();
        inside = inside && units.count(circle.substr(at, next - at));
      }
      known = known || inside;
    }
    EXPECT_TRUE(known) << circle;
  }
}

// The circle check sees a circle through a third file and a header and its
// source as one, and no circle across folders or along a chain.
TEST(Layers, ACircleInsideAFolderIsSeen) {
  const std::vector<TInclude> circle = {{"render/a.cpp", "render/b.h", 1},
                                        {"render/b.h", "render/c.h", 1},
                                        {"render/c.cpp", "render/a.h", 1},
                                        {"render/a.cpp", "render/a.h", 1}};
  const auto found = IncludeCircles(circle);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "render/a -> render/b -> render/c -> render/a");
  const std::vector<TInclude> none = {{"render/a.cpp", "render/b.h", 1},
                                      {"render/b.cpp", "render/c.h", 1},
                                      {"render/a.h", "render/c.h", 1},
                                      {"render/c.cpp", "rules/a.h", 1},
                                      {"rules/a.cpp", "render/a.h", 1}};
  EXPECT_TRUE(IncludeCircles(none).empty());
}

// The check itself sees an upward include.
TEST(Layers, AnUpwardIncludeIsSeen) {
  EXPECT_GT(Rank(FolderOf("rules/contact.cpp")), Rank(FolderOf("services/draw.h")));
  EXPECT_LT(Rank(FolderOf("files/progress.cpp")), Rank(FolderOf("services/music.h")));
  EXPECT_EQ(FolderOf("program/main.cpp"), "program");
  EXPECT_EQ(FolderOf("model/stage_model.h"), "model");
  EXPECT_EQ(FolderOf("services/new_folder/x.h"), "services/new_folder");
  EXPECT_EQ(Rank("services/new_folder"), -1);
}

}  // namespace
