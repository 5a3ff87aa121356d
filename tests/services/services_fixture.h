// Shared set-up of the game services' tests: every module of the services
// back to its start values, the test clock, scripted keys and dialogs, a
// temporary program folder, and the helpers that build the game's data in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "support/session.h"

namespace servicestest {

// Every module of the services (and the game state it touches) to its start
// values; the form and its components are torn down first.
void ResetServiceModules();

// The surfaces of the game made at their sizes, and a shade strip in
// AssetBitmaps[shShades] whose tile k (x = 32 k) is the solid colour
// StripColour(k), so that what a wipe ANDed into a cell tells which tile it
// used.
void MakeSurfacesWithStrip();
// The colour of tile k: tile 0 white, then fewer bits each step; tile 8 (the
// spare one beyond the eight) is its own value.
plat::Colour StripColour(int k);
// The back buffer filled with white.
void FillBackBufferWhite();

// The game's real data (built into the build tree) is there.
bool GameDataBuilt();
// Copies the whole built game data (pictures, effects, stages, decoder
// library; not the music) into the folder. With `smallPictures` the 64
// pictures are tiny 8-bit stand-ins instead (a start-up that does not look
// at them runs much faster).
void CopyGameData(const harness::RunFolder& folder, bool smallPictures = false);

// The game's window made and shown (active), as start-up leaves it; false
// when no window can be made here.
bool MakeShownWindow();

// A valid stage file's bytes.
std::vector<std::uint8_t> ValidStageFileBytes();

// A test with a headless session: clean modules, the test clock, scripted
// input and dialogs, a temporary folder.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Frames begun so far by the game's frame loops.
  int Frames() const { return session->Frame(); }

  std::unique_ptr<harness::Session> session;
};

}  // namespace servicestest
