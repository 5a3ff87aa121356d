// Diagonal rises and descents: a sideways jump carries the player one cell
// up and one across, and on over the edge one cell down and one across.
#include "actions/handlers.h"

namespace {
// Rise and descent split their 8 frames into 4 fast and 4 slow: 4 × 0.175 + 4 × 0.075 = 1.0 cell
// vertically, while 8 × 0.125 = 1.0 cell sideways.
constexpr long double SlowStep = 0.075L;
constexpr long double FastStep = 0.175L;
constexpr long double SideStep = 0.125L;
}  // namespace

// d is +1 for right or -1 for left; the cell tests run only on the frame the counter reaches 0,
// when the player has moved one cell up and one across.
THandlerEnd RunSideRise(int d) {
  auto& S = Stage;
  StepPlayerY(S.ActionFrames > 4 ? -FastStep : -SlowStep);
  StepPlayerX(d * SideStep);
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t below = Cell(0, 1);
  const std::uint8_t ahead = Cell(d, 0);
  const std::uint8_t aheadBelow = Cell(d, 1);
  // After the move PlayerX lies one cell across, so subtracting d gives the column just left
  // behind.
  const int passedX = RoundCell(static_cast<long double>(S.PlayerX) - d);
  const int passedY = PlayerCellY();
  if (IsLadderCode(own)) {
    if (S.CarryFlag == 0) S.PlayerFacing = fcBack;
    Contact();
  } else if (own == tcUpdraft && S.CarryFlag == 0) {
    Contact();
    SettleSprite();
  } else if (OpenCodes.Has(ahead) && OpenCodes.Has(aheadBelow) && aheadBelow != tcGateOpen) {
    S.PlayerAction = d > 0 ? paDescendRight : paDescendLeft;
    S.ActionFrames = 8;
    Pickups();
  } else if (IsLadderCode(below)) {
    LandFromDescent();
    Pickups();
    CheckPassedCellPickups(passedX, passedY);
  } else if (below == tcUpdraft) {
    // The two directions run the same steps, but they differ in when the passed cell's pickups are
    // checked relative to the current cell's.
    if (d > 0) {
      CheckPassedCellPickups(passedX, passedY);
      S.PlayerAction = paNone;
      SettleSprite();
      Pickups();
    } else {
      S.PlayerAction = paNone;
      SettleSprite();
      Pickups();
      CheckPassedCellPickups(passedX, passedY);
    }
  } else {
    S.PlayerAction = paDescend;
    ApplyDescentPose();
    S.ActionFrames = 8;
    Pickups();
  }
  return THandlerEnd::GoesOn;
}

THandlerEnd RunSideDescend(int d) {
  auto& S = Stage;
  // Mirrors the rise: the slow steps come first, 4 × 0.075 + 4 × 0.175 = 1.0 cell down.
  StepPlayerY(S.ActionFrames > 4 ? SlowStep : FastStep);
  StepPlayerX(d * SideStep);
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  return ResolveSideLanding(d);
}
