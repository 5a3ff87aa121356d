// Hops: the end of a launch that lifts the player straight up, then
// carries him one cell sideways on a small arc.
#include "actions/handlers.h"

namespace {

constexpr long double ArcStep = 0.075L;
constexpr long double SlowSink = 0.06L;
constexpr long double SideStep = 0.125L;

}  // namespace

THandlerEnd RunRiseToHop(int d) {
  return RiseThenTurnSideways(d, paHopRight, paHopLeft) == TRiseEnd::TurnedToRise ? THandlerEnd::ReturnsAtOnce
                                                                                  : THandlerEnd::GoesOn;
}

THandlerEnd RunHop(int d) {
  auto& S = Stage;
  // ActionFrames 8 down to 4 rise (five frames of 0.075 = 0.375) and 3 to 1 sink (0.225, or 0.18
  // when slow), a net rise of 0.15 or 0.195 over one cell across.
  if (S.ActionFrames >= 4) {
    StepPlayerY(-ArcStep);
  } else {
    // A carrying player sinks slowly toward a warp or a ladder.
    const std::uint8_t into = CellCode(RoundCell(static_cast<long double>(S.PlayerX) + 0.5L * d), PlayerCellY());
    const bool slow = S.CarryFlag == 1 && (into == tcWarp || into == tcInertWarp || IsLadderCode(into));
    StepPlayerY(slow ? SlowSink : ArcStep);
  }
  StepPlayerX(d * SideStep);
  if (!CountDownFrames()) return THandlerEnd::GoesOn;
  // Collects pickups in the column the hop just crossed.
  CheckPassedCellPickups(RoundCell(static_cast<long double>(S.PlayerX) - d), PlayerCellY());

  const std::uint8_t own = Cell(0, 0);
  const std::uint8_t below = Cell(0, 1);
  const std::uint8_t wayConveyor = d > 0 ? tcConveyorRight : tcConveyorLeft;
  const std::uint8_t otherConveyor = d > 0 ? tcConveyorLeft : tcConveyorRight;
  if (IsLadderCode(own)) {
    if (S.CarryFlag == 0) S.PlayerFacing = fcBack;
    Contact();
    SettleSprite();
  } else if (own == tcUpdraft && S.CarryFlag == 0) {
    Contact();
    SettleSprite();
  } else if (LandingCodes.Has(below) && below != tcIceBlock) {
    LandFromDescent();
    Pickups();
  } else if (below == tcUpdraft && S.CarryFlag == 0) {
    Contact();
    SettleSprite();
  } else if (below == tcIceBlock || below == wayConveyor) {
    ConveyorRule(d > 0 ? paConveyRight : paConveyLeft, d, false);
  } else if (below == otherConveyor) {
    ConveyorRule(d > 0 ? paConveyLeft : paConveyRight, -d, false);
  } else if (below == tcOneShotStand) {
    OneShotStandRule();
  } else if (S.CarryFlag == 1 && (own == tcWarp || own == tcInertWarp)) {
    S.PlayerAction = paNone;
    SettleSprite();
    S.WarpHooked = 1;
    S.ForbiddenGlow = 0;
    S.SealedGlow = 0;
    return THandlerEnd::ReturnsAtOnce;
  } else {
    // Nothing holds the player, so he falls for 6 frames.
    S.PlayerAction = paFall;
    S.ActionFrames = 6;
    Pickups();
  }
  return THandlerEnd::GoesOn;
}
