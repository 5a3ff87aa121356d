/*
 * Vertical and side moves end here. The rise and descent handlers move the player through eight
 * frames, then pick the next action from the codes of the player's own cell and the cell below.
 * Those codes are tested in a fixed order, so a ladder wins over an updraft and the own cell over
 * the one below. LandFromDescent starts the six-frame landing that RunLanding plays out.
 * ConveyorRule and OneShotStandRule are the shared outcomes for conveyors, ice and one-shot
 * stands.
 */
#include "actions/handlers.h"

#include "services/music.h"

namespace {

// With eight frames, four steps at each speed add up to one cell: 4 × 0.175 + 4 × 0.075 = 1.
constexpr long double SlowStep = 0.075L;
constexpr long double FastStep = 0.175L;

// A ladder hold at the end of a move: facing the ladder unless carrying.
void HoldOnLadder() {
  if (Stage.CarryFlag == 0) Stage.PlayerFacing = fcBack;
  Contact();
}

}  // namespace

// Sets six frames, which RunLanding counts down to the settle pose and then to rest; the sparkle
// goes on the player's cell.
void LandFromDescent() {
  auto& S = Stage;
  S.PlayerAction = paLand;
  S.LandAfterRise = 1;
  S.SparkleX = static_cast<std::uint8_t>(PlayerCellX());
  S.SparkleY = static_cast<std::uint8_t>(PlayerCellY());
  S.SparkleFrame = 1;
  S.ActionFrames = 6;
}

void ApplyDescentPose() {
  auto& S = Stage;
  // Pose 16 stays only while the cell two rows below still lets the descent fall through with the
  // present carry state.
  if (S.PlayerPose == 16 && !IsDescentFallThrough(Cell(0, 2), S.CarryFlag)) S.PlayerPose = 0;
}

void OneShotStandRule() {
  auto& T = Stage.OneShotStandObjects;
  const int bx = PlayerCellX();
  const int by = PlayerCellY() + 1;
  // Stands are matched by rounded position against the cell under the player, and the first match
  // decides.
  for (int i = 1; i <= T.Count && i < ObjectSlots; ++i) {
    if (RoundCell(T.X[i]) == bx && RoundCell(T.Y[i]) == by) {
      if (T.StandSpent[i] == 0) {
        Contact();  // launches the player
      } else {
        LandFromDescent();
        Pickups();
      }
      return;
    }
  }
  // A stand still falling into the cell below: land on it as on a spent
  // one, so that the move does not stay in place with no frames left.
  LandFromDescent();
  Pickups();
}

// e is the cell step the conveyor carries in. When headroomTest is set and something is carried,
// the cell above the one ahead must also give headroom. A blocked way turns the convey action just
// set into a landing.
void ConveyorRule(int action, int e, bool headroomTest) {
  auto& S = Stage;
  S.PlayerAction = static_cast<std::uint8_t>(action);
  S.JustWarped = 0;
  SettleSprite();
  Pickups();
  const std::uint8_t ahead = Cell(e, 0);
  bool carryOn = OpenCodes.Has(ahead);
  if (headroomTest && S.CarryFlag == 1) carryOn = carryOn && HeadroomCodes.Has(Cell(e, -1));
  if (carryOn) {
    // Eight frames at RunConvey's step of 0.125 cover one cell.
    S.ActionFrames = 8;
  } else {
    LandFromDescent();
  }
}

THandlerEnd RunRise() {
  auto& S = Stage;
  // Fast while ActionFrames is above 4, slow after.
  StepPlayerY(S.ActionFrames > 4 ? -FastStep : -SlowStep);
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t below = Cell(0, 1);
  // Order matters: a ladder in the own cell wins over an updraft, and the own cell is tested
  // before the one below.
  if (IsLadderCode(own)) {
    HoldOnLadder();
  } else if (own == tcUpdraft && S.CarryFlag == 0) {
    Contact();
    SettleSprite();
  } else if (IsLadderCode(below)) {
    LandFromDescent();
    Pickups();
  } else if (below == tcUpdraft && S.CarryFlag == 0) {
    S.PlayerAction = paNone;
    SettleSprite();
    Pickups();
    // Over an updraft the frame ends here, so RunPlayerAction skips its closing steps.
    return THandlerEnd::ReturnsAtOnce;
  } else {
    S.PlayerAction = paDescend;
    ApplyDescentPose();
    S.ActionFrames = 8;
    Pickups();
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunDescend() {
  auto& S = Stage;
  // Slow first, then fast, the reverse of the rise; eight frames still total one cell.
  StepPlayerY(S.ActionFrames > 4 ? SlowStep : FastStep);
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  return ResolveStraightLanding();
}

THandlerEnd ResolveStraightLanding() {
  auto& S = Stage;
  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t below = Cell(0, 1);
  if (IsLadderCode(own)) {
    HoldOnLadder();
  } else if (own == tcUpdraft && S.CarryFlag == 0) {
    // The updraft lifts only into an open cell above, over eight frames at RunUpdraftRise's step
    // of 0.125, which is one cell. The sound plays once per ride because the runner's prologue
    // clears flag 4 only when the ride is over.
    if (OpenCodes.Has(Cell(0, -1))) {
      S.ActionAnim = 1;
      S.PlayerAction = paUpdraftRise;
      if (S.PlayerFacing == fcHandle) S.PlayerFacing = S.LastSideFacing;
      if (S.FrameEventFlags[4] == 0) {
        S.FrameEventFlags[4] = 1;
        PlayEffect(SndUpdraft);
      }
      S.ActionFrames = 8;
      S.ForbiddenGlow = 0;
      S.SealedGlow = 0;
    } else {
      S.PlayerAction = paNone;
      SettleSprite();
    }
  } else if (LandingCodes.Has(below)) {
    LandFromDescent();
    Pickups();
  } else if (below == tcUpdraft && S.CarryFlag == 0) {
    S.PlayerAction = paNone;
    SettleSprite();
  } else if (below == tcJumpStand) {
    Contact();
  } else if (below == tcOneShotStand) {
    OneShotStandRule();
  } else if (below == tcIceBlock || below == tcConveyorRight) {
    ConveyorRule(paConveyRight, +1, false);
  } else if (below == tcConveyorLeft) {
    ConveyorRule(paConveyLeft, -1, false);
  } else {
    // Nothing to stand on: six frames of RunFall follow.
    S.PlayerAction = paFall;
    S.ActionFrames = 6;
    Pickups();
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd ResolveSideLanding(int d) {
  auto& S = Stage;
  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t below = Cell(0, 1);
  // d is the side of travel, +1 right and -1 left. A conveyor running the same way carries the
  // move on, and the opposite one turns it back with -d.
  const std::uint8_t wayConveyor = d > 0 ? tcConveyorRight : tcConveyorLeft;
  const std::uint8_t otherConveyor = d > 0 ? tcConveyorLeft : tcConveyorRight;
  if (IsLadderCode(own)) {
    HoldOnLadder();
  } else if (own == tcUpdraft && S.CarryFlag == 0) {
    Contact();
    SettleSprite();
  } else if (below == tcJumpStand) {
    Contact();
  } else if (below == tcUpdraft) {
    Contact();
    SettleSprite();
  } else if (below == tcOneShotStand) {
    OneShotStandRule();
  } else if (LandingCodes.Has(below) && below != tcIceBlock) {
    LandFromDescent();
    Pickups();
  } else if (below == tcIceBlock || below == wayConveyor) {
    ConveyorRule(d > 0 ? paConveyRight : paConveyLeft, d, false);
  } else if (below == otherConveyor) {
    ConveyorRule(d > 0 ? paConveyLeft : paConveyRight, -d, false);
  } else {
    S.PlayerAction = paFall;
    S.ActionFrames = 6;
    Pickups();
  }
  return THandlerEnd::GoesOn;
}
