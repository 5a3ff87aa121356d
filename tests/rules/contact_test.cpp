// The player's contact with the cells around him: the automatic next
// action after a fall, a walk, a conveyor move or standing still.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/stage_model.h"
#include "rules/contact.h"
#include "setup_stage_fixture.h"

namespace rules_a {
namespace {

// The player's cell; every TCell offset is taken from it.
constexpr int PX = 9;
constexpr int PY = 7;

// One cell to place: its offset from the player and its two-character map token.
struct TCell {
  int dx, dy;
  const char* token;
};

// One contact row: the cells around him, the action that has just ended and the carry flag, then
// the action, frame count and ActionAnim that UpdatePlayerContact must choose.
struct ContactCase {
  const char* name;
  std::vector<TCell> cells;  // around the player at (PX, PY)
  std::uint8_t action;       // the action that has just ended
  std::uint8_t carry;
  std::uint8_t wantAction;
  std::uint8_t wantFrames;
  std::uint8_t wantAnim;
};

class ContactTest : public StageRulesTest {
 protected:
  // Builds a walled stage with the cells, then puts the player at (PX, PY)
  // with the given action ended.
  void Place(const std::vector<TCell>& cells, std::uint8_t action, std::uint8_t carry = 0) {
    // The stage start is put at (1, 13), away from the cells under test, and the player is then
    // moved to (PX, PY).
    TRows rows = Walled();
    Put(rows, 1, 13, "P>");
    for (const TCell& c : cells) Put(rows, PX + c.dx, PY + c.dy, c.token);
    Build(rows);
    auto& S = Stage;
    S.PlayerX = PX;
    S.PlayerY = PY;
    S.PlayerAction = action;
    // Zero frames left means the action has fully run; the sparkle and settle timers are cleared
    // so that nothing from Build leaks into the check.
    S.ActionFrames = 0;
    S.CarryFlag = carry;
    S.SparkleFrame = 0;
    S.SettleTimer = 0;
  }
};

TEST_F(ContactTest, NextActionByTheCellsAround) {
  // Falls take 6 frames, conveyor moves, ice slides and updraft rises 8, and stand launches 20.
  // Standing keeps 0 frames, except on a cloud, where 8 are set. A landing on a blocked conveyor
  // gets ActionAnim 0, unlike a landing on a wall.
  const std::vector<ContactCase> cases = {
      // Falls and landings.
      {"falls on through empty", {}, paFall, 0, paFall, 6, 0},
      {"starts falling from standing", {}, paNone, 0, paFall, 6, 0},
      {"falls through a key below", {{0, 1, "k."}}, paFall, 0, paFall, 6, 0},
      {"falls through a magic ball below", {{0, 1, "o."}, {5, 5, "o."}}, paFall, 0, paFall, 6, 0},
      {"falls through the goal below", {{0, 1, "GL"}}, paFall, 0, paFall, 6, 0},
      {"lands on a wall", {{0, 1, "##"}}, paFall, 0, paLand, 6, 1},
      {"lands on an open gate", {{0, 1, "G."}}, paFall, 0, paLand, 6, 1},
      {"lands on a ladder top", {{0, 1, "H="}}, paFall, 0, paLand, 6, 1},
      {"lands on a rope ladder top", {{0, 1, "H~"}}, paFall, 0, paLand, 6, 1},
      {"lands on a cloud", {{0, 1, "Cl"}}, paFall, 0, paLand, 6, 1},
      {"lands on a balloon", {{0, 1, "Bl"}}, paFall, 0, paLand, 6, 1},
      {"lands on a lift", {{0, 1, "L1"}}, paFall, 0, paLand, 6, 1},
      {"caught by a ladder open above", {{0, 0, "H="}, {0, 1, "##"}}, paFall, 0, paLadderOpenAbove, 0, 0},
      {"ladder with a ladder below", {{0, 0, "H="}, {0, 1, "H="}}, paFall, 0, paLadderBothWays, 0, 0},
      // Standing still.
      {"stands on a wall", {{0, 1, "##"}}, paNone, 0, paNone, 0, 0},
      {"walk ends on a wall", {{0, 1, "##"}}, paWalkRight, 0, paNone, 0, 0},
      {"stands on a ladder top", {{0, 1, "H="}}, paNone, 0, paLadderBelow, 0, 0},
      {"ladder closed above, open below", {{0, 0, "H="}, {0, -1, "##"}}, paNone, 0, paLadderOpenBelow, 0, 0},
      {"ladder closed above, open gate below", {{0, 0, "H="}, {0, -1, "##"}, {0, 1, "G."}}, paNone, 0, paNone, 0, 0},
      {"stands on a cloud", {{0, 1, "Cl"}}, paNone, 0, paNone, 8, 0},
      // Conveyors.
      {"carried right", {{0, 1, ">>"}}, paNone, 0, paConveyRight, 8, 0},
      {"carried left", {{0, 1, "<<"}}, paConveyLeft, 0, paConveyLeft, 8, 0},
      {"conveyor against a wall", {{0, 1, ">>"}, {1, 0, "##"}}, paNone, 0, paNone, 0, 0},
      {"carrying: no headroom", {{0, 1, ">>"}, {1, -1, "##"}}, paNone, 1, paNone, 0, 0},
      {"carrying: not into an open gate", {{0, 1, ">>"}, {1, 0, "G."}}, paNone, 1, paNone, 0, 0},
      {"not carrying: into an open gate", {{0, 1, ">>"}, {1, 0, "G."}}, paNone, 0, paConveyRight, 8, 0},
      {"falls onto a conveyor", {{0, 1, "<<"}}, paFall, 0, paConveyLeft, 8, 1},
      {"falls onto a blocked conveyor", {{0, 1, "<<"}, {-1, 0, "##"}}, paFall, 0, paLand, 6, 0},
      // Ice.
      {"walk right ends on ice", {{0, 1, "Ic"}}, paWalkRight, 0, paConveyRight, 8, 0},
      {"walk left ends on ice", {{0, 1, "Ic"}}, paWalkLeft, 0, paConveyLeft, 8, 0},
      {"walk ends on ice at a wall", {{0, 1, "Ic"}, {1, 0, "##"}}, paWalkRight, 0, paNone, 0, 0},
      {"slide goes on over ice", {{0, 1, "Ic"}}, paConveyRight, 0, paConveyRight, 8, 0},
      {"slide stops at a wall", {{0, 1, "Ic"}, {-1, 0, "Bl"}}, paConveyLeft, 0, paNone, 0, 0},
      {"standing on ice", {{0, 1, "Ic"}}, paNone, 0, paNone, 0, 0},
      // Updrafts.
      {"rises in an updraft", {{0, 0, "^^"}}, paNone, 0, paUpdraftRise, 8, 1},
      {"hovers under a wall", {{0, 0, "^^"}, {0, -1, "##"}}, paUpdraftRise, 0, paNone, 0, 0},
      {"stands above an updraft", {{0, 1, "^^"}}, paFall, 0, paNone, 0, 0},
      {"carrying, falls into an updraft", {{0, 1, "^^"}}, paNone, 1, paFall, 6, 0},
      {"carrying, not lifted by an updraft", {{0, 0, "^^"}, {0, 1, "##"}}, paNone, 1, paNone, 0, 0},
      // Stands.
      {"falls onto a jump stand", {{0, 1, "Js"}}, paFall, 0, paStandLaunch, 20, 0},
      {"stands on a one-shot stand", {{0, 1, "J1"}}, paNone, 0, paStandLaunch, 20, 0},
  };
  // Place rebuilds the whole stage for each row, so no row sees state left by the one before.
  for (const ContactCase& c : cases) {
    Place(c.cells, c.action, c.carry);
    UpdatePlayerContact();
    EXPECT_EQ(Stage.PlayerAction, c.wantAction) << c.name;
    EXPECT_EQ(Stage.ActionFrames, c.wantFrames) << c.name;
    EXPECT_EQ(Stage.ActionAnim, c.wantAnim) << c.name;
  }
}

TEST_F(ContactTest, LandingLeavesASparkleAtHisCell) {
  Place({{0, 1, "##"}}, paFall);
  // After the landing, PlayerX is snapped back to the cell and the sparkle goes to that cell.
  Stage.PlayerX = PX + 0.04f;  // a fall ends a hair off the cell
  Stage.LandAfterRise = 1;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerX, static_cast<float>(PX));
  EXPECT_EQ(Stage.SparkleX, PX);
  EXPECT_EQ(Stage.SparkleY, PY);
  EXPECT_EQ(Stage.SparkleFrame, 1);
  EXPECT_EQ(Stage.LandAfterRise, 0);
}

TEST_F(ContactTest, FloorGlows) {
  struct Case {
    const char* below;
    std::uint8_t hooked;
    std::uint8_t forbidden, sealed;
  };
  // Ending on a forbidden floor keeps only the forbidden glow and ending on a sealed floor keeps
  // only the sealed glow; any other ground clears both.
  for (const Case c : {Case{"Fb", 0, 1, 0}, Case{"Sf", 0, 0, 1}, Case{"##", 0, 0, 0}}) {
    Place({{0, 1, c.below}}, paWalkLeft);
    Stage.ForbiddenGlow = 1;
    Stage.SealedGlow = 1;
    UpdatePlayerContact();
    EXPECT_EQ(Stage.ForbiddenGlow, c.forbidden) << c.below;
    EXPECT_EQ(Stage.SealedGlow, c.sealed) << c.below;
  }
}

TEST_F(ContactTest, CarryingPlayerIsHeldInAWarpCell) {
  struct Case {
    const char* here;
    const char* below;
    std::uint8_t action;
    std::int32_t settle;  // the settle animation starts only in a fall's holds
  };
  // Each carrying case is held in the warp cell with no action and the forbidden glow cleared,
  // whatever lies below. Only the fall cases start the 16-frame settle.
  for (const Case c : {Case{"Wp", "..", paFall, 16}, Case{"Wi", ">>", paFall, 16}, Case{"Wp", "Js", paFall, 16},
                       Case{"Wi", "..", paNone, 0}}) {
    Place({{0, 0, c.here}, {0, 1, c.below}}, c.action, 1);
    Stage.StandLaunched = 1;
    Stage.ForbiddenGlow = 1;
    UpdatePlayerContact();
    EXPECT_EQ(Stage.PlayerAction, paNone) << c.here << c.below;
    EXPECT_EQ(Stage.WarpHooked, 1) << c.here << c.below;
    EXPECT_EQ(Stage.ForbiddenGlow, 0);
    EXPECT_EQ(Stage.SettleTimer, c.settle) << c.here << c.below;
  }
  // Not carrying, the warp cell is open: he falls through.
  Place({{0, 0, "Wp"}}, paFall, 0);
  // A hook left over from before is cleared when he is not carrying.
  Stage.WarpHooked = 1;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.WarpHooked, 0);
  EXPECT_EQ(Stage.PlayerAction, paFall);
}

TEST_F(ContactTest, StandLaunchesAndTheLaunchedMark) {
  // Two jump stands side by side; he comes down on the second.
  Place({{-1, 1, "Js"}, {0, 1, "Js"}}, paFall);
  // StandKind 1 is a jump stand, and StandIndex 2 is the second stand, the one under him; pose 6
  // is the launch pose with nothing above him, as in LaunchPoseByTheWayUp.
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerAction, paStandLaunch);
  EXPECT_EQ(Stage.StandKind, 1);
  EXPECT_EQ(Stage.StandIndex, 2);
  EXPECT_EQ(Stage.PlayerPose, 6);

  // Back onto the stand that launched him: neither launch nor landing.
  Stage.PlayerAction = paFall;
  // StandLaunched together with a matching StandIndex stops both the launch and the landing, and
  // the mark stays set.
  Stage.StandLaunched = 1;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerAction, paNone);
  EXPECT_EQ(Stage.StandLaunched, 1);

  // A different stand clears the mark and launches him.
  Stage.StandIndex = 1;
  Stage.PlayerAction = paFall;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.StandLaunched, 0);
  EXPECT_EQ(Stage.PlayerAction, paStandLaunch);
  EXPECT_EQ(Stage.StandIndex, 2);
}

TEST_F(ContactTest, SpentOneShotStandIsGround) {
  Place({{0, 1, "J1"}}, paFall);
  // A spent one-shot stand is plain ground: he lands with ActionAnim 1, and its index is still
  // recorded.
  Stage.OneShotStandObjects.StandSpent[1] = 1;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerAction, paLand);
  EXPECT_EQ(Stage.ActionAnim, 1);
  EXPECT_EQ(Stage.StandIndex, 1);

  Stage.PlayerAction = paWalkRight;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerAction, paNone);

  // A fresh one launches, as kind 2.
  Place({{0, 1, "J1"}}, paNone);
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerAction, paStandLaunch);
  EXPECT_EQ(Stage.StandKind, 2);
}

TEST_F(ContactTest, LaunchPoseByTheWayUp) {
  struct Case {
    std::vector<TCell> above;
    std::uint8_t carry;
    std::uint8_t pose;
  };
  // Every case puts a jump stand under him and varies the cells above and the carry flag; the pose
  // comes out as 6, 21 or 22 by what lies in his way up.
  const std::vector<Case> cases = {
      {{}, 0, 6},
      {{{0, -2, "##"}}, 0, 21},
      {{{0, -1, "G."}}, 0, 21},
      {{{0, -1, "Cl"}, {0, -2, ".."}}, 0, 21},
      {{{0, -1, "H="}, {0, -2, "Bl"}}, 0, 22},
      {{{0, -1, "^^"}, {0, -2, "##"}}, 0, 22},
      {{{0, -1, "^^"}, {0, -3, "k."}}, 1, 21},
      {{{0, -1, "H~"}, {0, -3, "Wi"}}, 1, 22},
      {{{0, -2, "##"}}, 1, 6},  // carrying, only three above counts
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<TCell> cells = cases[i].above;
    cells.push_back({0, 1, "Js"});
    Place(cells, paNone, cases[i].carry);
    // A handle facing is replaced by the last side facing when he is launched.
    Stage.PlayerFacing = fcHandle;
    Stage.LastSideFacing = fcLeft;
    UpdatePlayerContact();
    EXPECT_EQ(Stage.PlayerAction, paStandLaunch) << i;
    EXPECT_EQ(Stage.PlayerPose, cases[i].pose) << i;
    EXPECT_EQ(Stage.PlayerFacing, fcLeft) << i;
  }
}

TEST_F(ContactTest, ClimbDownEndsOnAFallenRopeLadder) {
  // The rope ladder under him fell apart: its cell is now empty.
  struct Case {
    std::uint8_t state;
    std::uint8_t action;
  };
  // The rope ladder object at index 1 keeps its state after its cell is emptied. State 20 ends the
  // climb down in a landing, while 19 and 0 leave him standing.
  for (const Case c : {Case{20, paLand}, Case{19, paNone}, Case{0, paNone}}) {
    Place({{0, 0, "H~"}, {0, 1, "##"}, {0, -1, "##"}}, paClimbDown);
    // The cell is emptied after Build, so the grid no longer shows the ladder even though its
    // object remains.
    SetWork(PX, PY, tcEmpty);
    Stage.RopeLadderObjects.State[1] = c.state;
    UpdatePlayerContact();
    EXPECT_EQ(Stage.PlayerAction, c.action) << int(c.state);
  }
  // Climbing down onto ice ends the same way.
  Place({{0, 0, "H~"}, {0, 1, "Ic"}, {0, -1, "##"}}, paClimbDown);
  SetWork(PX, PY, tcEmpty);
  Stage.RopeLadderObjects.State[1] = 21;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerAction, paLand);
}

TEST_F(ContactTest, FacingAndWalkFrameAfterAnAction) {
  struct Case {
    const char* here;
    std::uint8_t facing;
  };
  // After a climb up he faces his last side on an empty cell, the handle on "Hd" and his back on a
  // ladder.
  for (const Case c : {Case{"..", fcLeft}, Case{"Hd", fcHandle}, Case{"H=", fcBack}}) {
    Place({{0, 0, c.here}, {0, 1, "##"}}, paClimbUp);
    Stage.PlayerFacing = fcBack;
    Stage.LastSideFacing = fcLeft;
    UpdatePlayerContact();
    EXPECT_EQ(Stage.PlayerFacing, c.facing) << c.here;
  }
  struct Frame {
    std::uint8_t before, after;
  };
  // The walk frame after a walk: 0 stays 0, frames 1 to 4 become 4, and 5 and 7 go back to 0.
  for (const Frame f : {Frame{0, 0}, Frame{1, 4}, Frame{3, 4}, Frame{4, 4}, Frame{5, 0}, Frame{7, 0}}) {
    Place({{0, 1, "##"}}, paWalkRight);
    Stage.WalkFrame = f.before;
    UpdatePlayerContact();
    EXPECT_EQ(Stage.WalkFrame, f.after) << int(f.before);
  }
}

TEST_F(ContactTest, UpdraftSoundMarkIsKeptThroughTheRise) {
  Place({{0, 0, "^^"}, {0, -1, "^^"}}, paNone);
  Stage.PlayerFacing = fcHandle;
  Stage.LastSideFacing = fcRight;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.PlayerAction, paUpdraftRise);
  // Event flag 4 is set as the rise starts, and the handle facing gives way to the last side
  // facing.
  EXPECT_EQ(Stage.FrameEventFlags[4], 1);
  EXPECT_EQ(Stage.PlayerFacing, fcRight);
}

TEST_F(ContactTest, StandingOnACloudMarksIt) {
  // CloudPressed is indexed by cloud; only cloud 1, the one under him, is marked, not cloud 2
  // three cells away.
  Place({{0, 1, "Cl"}, {3, 1, "Cl"}}, paWalkRight);
  UpdatePlayerContact();
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[1], 1);
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[2], 0);
  // Hooked in a warp, he does not mark it.
  Place({{0, 0, "Wp"}, {0, 1, "Cl"}}, paNone, 1);
  Stage.WarpHooked = 1;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.CloudObjects.CloudPressed[1], 0);
}

TEST_F(ContactTest, ConveyorAndSlideClearTheWarpMark) {
  // Both a conveyor move and a slide that starts on ice clear JustWarped.
  Place({{0, 1, ">>"}}, paNone);
  Stage.JustWarped = 1;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.JustWarped, 0);
  Place({{0, 1, "Ic"}}, paWalkLeft);
  Stage.JustWarped = 1;
  UpdatePlayerContact();
  EXPECT_EQ(Stage.JustWarped, 0);
}

}  // namespace
}  // namespace rules_a
