/*
 * Loads token rows into the stage's file map and takes them through the game's own setup path, for
 * tests of the stage setup rules. LoadRows decodes each row into StageMap. StageRulesTest::Build
 * then calls ResetPlayState, CopyMapToWork and SetupStage in that order. SetUp clears the shared
 * globals, points the program folder at the test's own folder, creates surfaces and fixes the
 * random state, so each run starts the same.
 */
#include "setup_stage_fixture.h"

#include <map>

#include "shell/files/paths.h"
#include "shell/files/results.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/main_unit.h"
#include "shell/replay_log.h"
#include "shell/screens.h"
#include "shell/surfaces.h"
#include "shell/wipes.h"
#include "stage/setup.h"
#include "stage/stage_model.h"

namespace rules_a {

std::uint8_t TokenCode(const std::string& token) {
  static const std::map<std::string, std::uint8_t> codes = {
      {"..", 0},  {"##", 1},  {"H=", 2},  {"KD", 3},  {"P>", 4},  {"Bl", 5},  {"Js", 6},
      {"k.", 7},  {"Ic", 8},  {"Fb", 9},  {"o.", 10}, {"G#", 11}, {"G.", 12}, {"Cl", 13},
      {">>", 14}, {"<<", 15}, {"GL", 16}, {"Br", 17}, {"of", 18}, {"ON", 19}, {"H~", 20},
      {"Wp", 21}, {"Sa", 22}, {"Sb", 23}, {"J1", 24}, {"Sf", 25}, {"^^", 26}, {"Rv", 27},
      {"L0", 28}, {"L1", 29}, {"L2", 30}, {"L3", 31}, {"Hd", 32}, {"Wi", 33}};
  const auto it = codes.find(token);
  // An unknown token records a non-fatal failure and decodes to 0, so the row still loads and the
  // test goes on to report it.
  EXPECT_NE(it, codes.end()) << "unknown token " << token;
  return it == codes.end() ? 0 : it->second;
}

void LoadRows(const TRows& rows) {
  for (int y = 0; y < MapHeight; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y)];
    // ASSERT_EQ returns from this function on a bad row, leaving that row and any later rows
    // undecoded.
    ASSERT_EQ(row.size(), 40u) << "row " << y;
    for (int x = 0; x < MapWidth; ++x)
      Stage.StageMap[FileIndex(x, y)] = TokenCode(row.substr(static_cast<std::size_t>(2 * x), 2));
  }
}

// A closed border of wall with no start token; tests place what they need with Put.
TRows Walled() {
  return {"########################################",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "##....................................##",
          "########################################"};
}

void Put(TRows& rows, int x, int y, const char* token) {
  // Cell x starts at character 2x, so Put(rows, 3, 5, "Bl") overwrites characters 6 and 7 of row
  // 5.
  rows[static_cast<std::size_t>(y)].replace(static_cast<std::size_t>(2 * x), 2, token);
}

std::uint8_t Work(int x, int y) { return Stage.WorkMap[CellIndex(x, y)]; }
std::uint8_t Base(int x, int y) { return Stage.BaseMap[CellIndex(x, y)]; }
void SetWork(int x, int y, std::uint8_t code) { Stage.WorkMap[CellIndex(x, y)] = code; }

void StageRulesTest::SetUp() {
  Stage = {};
  MainUnit = {};
  MainUnit.GameState = gsPlay;
  Screens = {};
  ReplayLog = {};
  Input = {};
  Wipes = {};
  ResetResults();
  SetProgramFolder(folder_.Path());
  CreateSurfaces();
  // A fixed random state keeps any random choice in setup the same from run to run.
  MainUnit.RandomState = 0;
}

void StageRulesTest::TearDown() {
  Screens = {};
  ResetResults();
}

void StageRulesTest::Build(const TRows& rows) {
  LoadRows(rows);
  ResetPlayState();
  CopyMapToWork();
  SetupStage();
}

}  // namespace rules_a
