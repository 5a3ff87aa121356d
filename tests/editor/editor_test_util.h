// Shared set-up of the editor tests: a fresh model in a temporary program
// folder, with the game's pictures from the build tree when a test draws.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/editor_files.h"
#include "editor/editor_model.h"
#include "editor/editor_state.h"
#include "files/paths.h"
#include "support/run_folder.h"
#include "support/scripted_dialogs.h"

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Editor = {};
    SetProgramFolder(folder.Path());
    Paths.DataFolder = harness::BinaryPath("brimaxdata") + "/";
    ResetEditorStage();
    Editor.CurrentFolder = ProgramFolderPath();
  }
  void TearDown() override { Editor = {}; }

  static std::uint8_t& At(int x, int y) { return Editor.EditMap[CellIndex(x, y)]; }
  // Moves the mouse to the centre of cell (x, y).
  static void MoveTo(int x, int y) { picDisplayMouseMove(32 * x + 16, 32 * y + 16); }
  static void Select(int part) { Editor.SelectedPart = part; }
  static void ClickAt(int x, int y) {
    MoveTo(x, y);
    picDisplayMouseDown(TMouseButton::Left);
    picDisplayMouseUp(TMouseButton::Left);
  }
  // A minimal valid stage: start at (2, 12), goal at (17, 12).
  static void PlaceStartAndGoal() {
    Select(tcStart);
    ClickAt(2, 12);
    Select(tcGoal);
    ClickAt(17, 12);
  }

  harness::RunFolder folder;
};
