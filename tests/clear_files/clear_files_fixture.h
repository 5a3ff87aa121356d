// Shared set-up of the tests of the stage-file write-back and the replay
// writer: the game services' modules back to their start values, a headless
// session (test clock, scripted keys and dialogs, a temporary program
// folder), the back buffer and the sheets the record dialog's scene reads,
// and a shown window so that the dialog's frame loops are not suspended.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/stage_files.h"
#include "support/session.h"

namespace clearfiles {

// Every module the write-back and the replay writer touch, to its start values.
void ResetModules();

// A small valid stage: blocks round the border, start and goal on the floor.
TStageFileData SmallStage();

class ClearFilesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the surfaces and the scene's sheets.
  void MakeSurfaces();
  // The same and a shown window; false when no window can be shown here
  // (the dialog's loops need one to run their frames).
  bool MakeScreen();

  harness::RunFolder& Folder() { return session->folder; }
  harness::ScriptedDialogs& Dialogs() { return session->dialogs; }
  harness::InputScript& Keys() { return session->input; }
  int Frames() const { return session->Frame(); }

  std::unique_ptr<harness::Session> session;
};

}  // namespace clearfiles
