/*
 * Shared fixture for the event-sequence tests: it builds small stages from rows, installs the
 * event-sequence and stage-rule screens, and swaps both player drawers for a recorder that adds
 * one TSeen to seen per drawn frame. Build resets Screens, so a test that replaces a screen hook
 * must do it after Build. Each ready-made stage calls Build, then PlacePlayer, then sets the state
 * the sequence's caller would leave.
 */
#include "seq_fixture.h"

#include <stdexcept>

#include "files/paths.h"
#include "files/progress.h"
#include "files/results.h"
#include "files/settings.h"
#include "media/component_load.h"
#include "media/oggdata.h"
#include "media/oggplayer.h"
#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/raster.h"
#include "program/main_form.h"
#include "program/main_loop.h"
#include "rules/setup.h"
#include "sequences/event_screens.h"
#include "sequences/key_door.h"
#include "sequences/switch_seq.h"
#include "sequences/warp.h"
#include "services/demo_play.h"
#include "services/file_loading.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/pause_menu.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"
#include "support/game_reset.h"
#include "support/media_fixtures.h"
#include "support/test_sound.h"

namespace seqtest {

std::uint8_t Work(int x, int y) { return Stage.WorkMap[CellIndex(x, y)]; }
std::uint8_t Base(int x, int y) { return Stage.BaseMap[CellIndex(x, y)]; }

void SequenceTest::SetUp() {
  GameLoopTest::SetUp();
  // Sequence loops run only inside the stage, so every test starts in play.
  MainUnit.GameState = gsPlay;
}

void SequenceTest::Build(const TRows& rows) {
  BuildStage(rows);

  // Clearing Screens first drops hooks left by an earlier test before the real screens are
  // installed.
  Screens = {};
  InstallEventSequenceScreens();
  InstallStageRulesScreens();
  // TakeEffects drains what was started since its last call, so each TSeen holds only its own
  // frame's effects; onDraw sees the entry already pushed.
  auto note = [this] {
    TSeen s;
    s.warpFrame = Stage.WarpFrame;
    s.switchFrame = Stage.SwitchFrame;
    s.doorFrame = Stage.DoorFrame;
    s.playerX = Stage.PlayerX;
    s.playerY = Stage.PlayerY;
    s.actionFrames = Stage.ActionFrames;
    s.effects = TakeEffects();
    seen.push_back(s);
    if (onDraw) onDraw(seen.back());
  };
  Screens.DrawPlayer = note;
  Screens.DrawPlayerWarp = note;
  // Effects started while building are dropped, so the first drawn frame's list begins empty.
  TakeEffects();
}

void SequenceTest::PlacePlayer(int x, int y, std::uint8_t facing) {
  auto& S = Stage;
  S.PlayerX = static_cast<float>(x);
  S.PlayerY = static_cast<float>(y);
  S.PlayerFacing = facing;
  // Front and back facings keep the previous side facing.
  if (facing == fcRight || facing == fcLeft) S.LastSideFacing = facing;
  S.PlayerAction = paNone;
  S.ActionFrames = 0;
  S.WalkFrame = 0;
}

void SequenceTest::BuildDoorStage() {
  TRows rows = Walled();
  Put(rows, 4, 13, "P>");
  Put(rows, 5, 13, "KD");
  Build(rows);
  PlacePlayer(4, 13, fcRight);
}

void SequenceTest::BuildWarpStage() {
  TRows rows = Walled();
  Put(rows, 3, 13, "Wp");
  Put(rows, 1, 13, "P>");
  Put(rows, 15, 9, "Wp");
  Put(rows, 15, 10, "##");
  Build(rows);
  PlacePlayer(3, 13, fcLeft);
  // Facing left first sets LastSideFacing to left; the player then faces front.
  Stage.PlayerFacing = fcFront;
  Stage.WarpTarget = {15, 9};
  Stage.JustWarped = 1;
}

void SequenceTest::BuildSwitchStage() {
  TRows rows = Walled();
  Put(rows, 4, 13, "P>");
  Put(rows, 5, 13, "Sa");
  Put(rows, 8, 10, "ON");
  Put(rows, 10, 12, "of");
  Put(rows, 12, 12, "of");
  Build(rows);
  PlacePlayer(4, 13, fcRight);
  Stage.PlayerAction = paUseEnd;
  Stage.ActionFrames = 12;
}

void SequenceTest::Play(std::uint8_t kind) {
  switch (kind) {
    case esWarp: PlayWarpSequence(); break;
    case esSwitch: PlaySwitchSequence(); break;
    // Any kind other than warp or switch runs the key door.
    default: PlayKeyDoorSequence(); break;
  }
}

}  // namespace seqtest
