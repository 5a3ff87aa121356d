/*
 * Runs one frame of the player's action in three parts: per-frame upkeep, then one handler picked
 * from PlayerAction, then the cloud launch and the closing steps for lifts, handles and carried
 * objects. Each handler reports GoesOn or ReturnsAtOnce. ReturnsAtOnce ends the frame at once, and
 * nothing after it runs. Several handlers move the player a fixed step, count ActionFrames down
 * and call Contact when the count is done, which picks what follows.
 */
#include "actions/runner.h"

#include "actions/handlers.h"
#include "rules/creature.h"
#include "rules/pickups.h"
#include "services/input.h"
#include "services/music.h"
#include "services/screens.h"

namespace {

// Eight frames at WalkStep cover one cell.
constexpr long double WalkStep = 0.125L;
constexpr long double FallStep = 0.175L;

void Prologue() {
  auto& S = Stage;
  // The updraft sound plays once per ride.
  if (S.FrameEventFlags[4] == 1 && S.PlayerAction != paUpdraftRise) S.FrameEventFlags[4] = 0;
  if (S.LiftSoundTimer > 0) --S.LiftSoundTimer;
  if (S.CreaturePresent == 1) CallScreen(Screens.UpdateHiddenCreature);
  // Falling objects take their step before the player's handler runs, so the handler sees this
  // frame's positions.
  ObjectFallStep();
}

// Paired actions share a handler and pass a sign: +1 means right or down, -1 left or up. Values
// with no case go straight on to the closing steps.
THandlerEnd RunChain() {
  switch (Stage.PlayerAction) {
    case paWalkRight: return RunWalk(+1);
    case paWalkLeft: return RunWalk(-1);
    case paFall: return RunFall();
    case paConveyRight: return RunConvey(+1);
    case paConveyLeft: return RunConvey(-1);
    case paStandLaunch: return RunStandLaunch();
    case paClimbUp: return RunClimb(-1);
    case paClimbDown: return RunClimb(+1);
    case paWalkAgainstConveyor: return RunWalkAgainstConveyor();
    case paLand:
    case paLandSettle: return RunLanding();
    case paCloudPress1:
    case paCloudPress2:
    case paCloudPress3: return RunJumpCrouch();
    case paRise: return RunRise();
    case paDescend: return RunDescend();
    case paRiseRight: return RunSideRise(+1);
    case paDescendRight: return RunSideDescend(+1);
    case paRiseLeft: return RunSideRise(-1);
    case paDescendLeft: return RunSideDescend(-1);
    case paRiseToDriftRight: return RunRiseToDrift(+1);
    case paDriftRight: return RunDrift(+1);
    case paRiseToDriftLeft: return RunRiseToDrift(-1);
    case paDriftLeft: return RunDrift(-1);
    case paRiseCarrying: return RunLaunchRise();
    case paRiseToHopRight: return RunRiseToHop(+1);
    case paHopRight: return RunHop(+1);
    case paRiseToHopLeft: return RunRiseToHop(-1);
    case paHopLeft: return RunHop(-1);
    case paUseStart: return RunUseStart();
    case paUse: return RunUse();
    case paUseEnd: return RunUseEnd();
    case paGrab: return RunGrab();
    case paLiftOverhead: return RunLiftOverhead();
    case paPutDownStart: return RunPutDownStart();
    case paPutDown: return RunPutDown();
    case paPutDownEnd: return RunPutDownEnd();
    case paUpdraftRise: return RunUpdraftRise();
    default: return THandlerEnd::GoesOn;  // rest states, lift modes, none
  }
}

}  // namespace

void RunPlayerAction() {
  Prologue();
  if (RunChain() == THandlerEnd::ReturnsAtOnce) return;
  // Tested after the chain, so an action that the chain has just switched to the cloud launch is
  // launched in the same frame.
  if (Stage.PlayerAction == paCloudLaunch) {
    if (RunJumpLaunch() == THandlerEnd::ReturnsAtOnce) return;
  }
  RunClosingSteps();
}

THandlerEnd RunWalk(int d) {
  auto& S = Stage;
  StepPlayerX(d * WalkStep);
  // The walk animation advances only on odd frame counts, and only while ActionAnim is 1.
  if ((S.ActionFrames & 1) != 0 && S.ActionAnim == 1) AdvanceWalkFrame();
  if (CountDownFrames()) Contact();
  return THandlerEnd::GoesOn;
}

THandlerEnd RunFall() {
  auto& S = Stage;
  // Counts above 6 only animate; from 6 down, each frame drops the player 0.175.
  if (S.ActionFrames <= 6) StepPlayerY(FallStep);
  if ((S.ActionFrames & 1) == 0) AdvanceWalkFrame();
  if (CountDownFrames()) Contact();
  return THandlerEnd::GoesOn;
}

THandlerEnd RunConvey(int d) {
  auto& S = Stage;
  StepPlayerX(d * WalkStep);
  // Pose 1 marks standing against the belt: facing left while carried right, or facing right while
  // carried left.
  const bool against = (d > 0 && S.PlayerFacing == fcLeft) || (d < 0 && S.PlayerFacing == fcRight);
  S.PlayerPose = against ? 1 : 0;
  // A walk cycle in progress is carried on to its next resting frame.
  if (((S.ActionFrames & 1) != 0 && S.ActionAnim == 1) || S.WalkFrame % 4 != 0) AdvanceWalkFrame();
  CountDownFrames();
  // Holding a direction on ice starts the conveyor sound once, and flag 2 keeps it from restarting
  // while it is set.
  if ((Input.InputRight != 0 || Input.InputLeft != 0) && Cell(0, 1) == tcIceBlock && S.FrameEventFlags[2] == 0) {
    S.FrameEventFlags[3] = 6;
    S.FrameEventFlags[2] = 1;
    PlayEffectOn(SndConveyor, 6);
  }
  // The countdown's result is ignored here, and Contact follows the count reaching zero instead.
  if (S.ActionFrames == 0) Contact();
  return THandlerEnd::GoesOn;
}

THandlerEnd RunClimb(int dy) {
  auto& S = Stage;
  StepPlayerY(dy * WalkStep);
  S.PlayerPose = 0;
  if ((S.ActionFrames & 1) != 0) AdvanceWalkFrame();
  if (CountDownFrames()) Contact();
  return THandlerEnd::GoesOn;
}

THandlerEnd RunWalkAgainstConveyor() {
  auto& S = Stage;
  if (S.ActionAnim == 1) AdvanceWalkFrame();
  if (CountDownFrames()) Contact();
  return THandlerEnd::GoesOn;
}

THandlerEnd RunLanding() {
  auto& S = Stage;
  // The sound test runs before the countdown and the settle test after it. Of the six frames set
  // by LandFromDescent, the sound falls on the frame that starts at 5 and the settle on the frame
  // that ends at 4.
  if (S.ActionFrames == 5 && S.FrameEventFlags[0] == 0) {
    S.FrameEventFlags[0] = 1;
    PlayEffect(SndLand);
  }
  CountDownFrames();
  if (S.ActionFrames == 4) {
    S.PlayerAction = paLandSettle;
    S.StandLaunched = 0;
  }
  if (S.ActionFrames == 0) {
    S.PlayerAction = paNone;
    // LandingPoseTimer starts at 3 before Contact picks what follows the rest.
    S.LandingPoseTimer = 3;
    Contact();
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunJumpCrouch() {
  auto& S = Stage;
  if (CountDownFrames()) {
    // Steps through the press states in enum order, six frames each; the last press steps into
    // whatever value comes next.
    ++S.PlayerAction;
    S.ActionFrames = 6;
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunUpdraftRise() {
  auto& S = Stage;
  // Eight frames at 0.125 lift one cell, and StandLaunched is cleared on every frame of the ride.
  StepPlayerY(-WalkStep);
  if ((S.ActionFrames & 1) != 0) AdvanceWalkFrame();
  S.StandLaunched = 0;
  if (CountDownFrames()) {
    Contact();
    SettleSprite();
  }
  return THandlerEnd::GoesOn;
}

void InstallActionScreens() {
  // RunPlayerAction always replaces its entry. The other four are filled only where no handler is
  // set yet, so ones installed earlier stay.
  Screens.RunPlayerAction = RunPlayerAction;
  if (!Screens.CheckPickupsAndGoal) Screens.CheckPickupsAndGoal = CheckPickupsAndGoal;
  if (!Screens.SnapMovableObjects) Screens.SnapMovableObjects = SnapMovableObjects;
  if (!Screens.ReverseConveyors) Screens.ReverseConveyors = ReverseConveyors;
  if (!Screens.UpdateHiddenCreature) Screens.UpdateHiddenCreature = UpdateHiddenCreature;
}
