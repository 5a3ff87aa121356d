// The handlers RunPlayerAction chooses by PlayerAction, and the named steps
// several moves share.
#pragma once

#include "actions/action_cells.h"

// Ground moves.
THandlerEnd RunWalk(int d);
THandlerEnd RunFall();
THandlerEnd RunConvey(int d);
THandlerEnd RunClimb(int dy);
THandlerEnd RunWalkAgainstConveyor();
THandlerEnd RunLanding();
THandlerEnd RunJumpCrouch();
THandlerEnd RunUpdraftRise();

// Rise, descent and landing.
THandlerEnd RunRise();
THandlerEnd RunDescend();
void LandFromDescent();
// The landing decision at the end of a straight descent (table S) or a
// sideways one (table D, d = +1 right, -1 left).
THandlerEnd ResolveStraightLanding();
THandlerEnd ResolveSideLanding(int d);
// Shared rules of the landing tables.
void OneShotStandRule();
void ConveyorRule(int action, int e, bool headroomTest);
// Starts the descent pose: the airborne pose 16 ends over solid ground.
void ApplyDescentPose();

// Pickups in a cell passed in mid-move.
void CheckPassedCellPickups(int cx, int cy);
void HandOverToMagicBallsDone();

// Diagonal rises and descents.
THandlerEnd RunSideRise(int d);
THandlerEnd RunSideDescend(int d);

// Drifts and hops.
bool FindFallingObjectAhead(int d);
// The straight rise that begins a drift or a hop, one frame of it. When the
// rise ends it becomes a plain rise if an object falls ahead, or else the
// sideways action (`right` or `left` by d) for 8 frames.
enum class TRiseEnd { Rising, TurnedToRise, TurnedSideways };
TRiseEnd RiseThenTurnSideways(int d, std::uint8_t right, std::uint8_t left);
THandlerEnd RunRiseToDrift(int d);
THandlerEnd RunDrift(int d);
THandlerEnd RunRiseToHop(int d);
THandlerEnd RunHop(int d);

// Stand launch and its outcome.
THandlerEnd RunStandLaunch();
THandlerEnd ChooseLaunchOutcome();
void ResetStandPhase();
void ApplyRisePose();
void PopCloudAbove();
THandlerEnd RefuseLaunch();
THandlerEnd StartOneCellRise();
THandlerEnd StartLaunchRise();
THandlerEnd StartSideRise(int d);

// Jump launch.
THandlerEnd RunJumpLaunch();

// Launched rise and the stop under an object.
THandlerEnd RunLaunchRise();
// Whether an object column of height k with the given top set stands
// above the player.
bool ObjectColumn(int k, const TCodeSet& top);
// The stop test of the launched rise; GoesOn when it does not stop.
THandlerEnd RunStopUnderObject();

// Use, grab and put down.
THandlerEnd RunUseStart();
THandlerEnd RunUse();
THandlerEnd RunUseEnd();
THandlerEnd RunGrab();
THandlerEnd RunLiftOverhead();
THandlerEnd RunPutDownStart();
THandlerEnd RunPutDown();
THandlerEnd RunPutDownEnd();

// The closing steps: lift conveyance, the handle watch, the carried object.
void RunClosingSteps();
