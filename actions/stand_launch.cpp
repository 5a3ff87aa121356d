// The stand launch: the player dips with the jump stand or one-shot stand
// under him for twenty frames, then the launch outcome decides what follows.
#include "actions/handlers.h"
#include "services/music.h"

namespace {

constexpr long double DipStep = 0.2L;

void SetStandPhase(std::uint8_t phase) {
  auto& S = Stage;
  if (S.StandIndex >= ObjectSlots) return;
  if (S.StandKind == 1) S.JumpStandObjects.StandPhase[S.StandIndex] = phase;
  if (S.StandKind == 2) S.OneShotStandObjects.StandPhase[S.StandIndex] = phase;
}

}  // namespace

THandlerEnd RunStandLaunch() {
  auto& S = Stage;
  switch (S.ActionFrames) {
    case 0:
      S.StandLaunched = 0;
      S.PlayerY = static_cast<float>(RoundCell(S.PlayerY));
      if (ChooseLaunchOutcome() == THandlerEnd::ReturnsAtOnce) return THandlerEnd::ReturnsAtOnce;
      return THandlerEnd::GoesOn;  // the outcome has counted its first frame
    case 20:
      PlayEffect(SndStandLaunch);
      SetStandPhase(1);
      S.WalkFrame = 1;
      StepPlayerY(DipStep);
      break;
    case 18: S.WalkFrame = 2; break;
    case 14:
      SetStandPhase(2);
      StepPlayerY(DipStep);
      break;
    case 8: S.WalkFrame = 1; break;
    case 6:
      S.PoseCode = 0;
      StepPlayerY(-DipStep);
      SetStandPhase(S.StandKind == 1 ? 1 : 3);
      break;
    case 5: S.WalkFrame = 3; break;
    case 3:
      StepPlayerY(-DipStep);
      SetStandPhase(S.StandKind == 1 ? 0 : 4);
      break;
    default: break;
  }
  CountDownFrames();
  return THandlerEnd::GoesOn;
}
