// The launched rise stops under a movable object in the column above: it
// becomes a short straight rise at once, or it is finished to the next
// whole cell in a few frames of its own before the straight rise follows.
#include "actions/handlers.h"
#include "platform/clock.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

namespace {

constexpr long double RiseStep = 0.175L;

void HoldCarriedAbovePlayer() {
  auto& S = Stage;
  if (S.CarryFlag == 0 || S.CarryIndex >= ObjectSlots) return;
  CarriedTable().Y[S.CarryIndex] = static_cast<float>(static_cast<long double>(S.PlayerY) - 1);
}

// The rows the player's body overlaps during the rise.
std::uint8_t UpperCell() { return CellCode(PlayerCellX(), TruncCell(Stage.PlayerY)); }
std::uint8_t LowerCell() { return CellCode(PlayerCellX(), TruncCell(static_cast<long double>(Stage.PlayerY) + 1)); }

bool ObjectInStopRange() {
  const auto& S = Stage;
  const int column = PlayerCellX();
  const int row = PlayerCellY();
  const long double near = S.CarryFlag == 0 ? 2.5L : 3.5L;
  for (int k = 0; k < MovableKinds; ++k) {
    const TMovableTable& t = MovableKind(k);
    for (int i = 1; i <= t.Count && i < ObjectSlots; ++i) {
      if (RoundCell(t.X[i]) != column) continue;
      const long double y = t.Y[i];
      if (RoundCell(y + near) == row || RoundCell(y + near + 1) == row) return true;
    }
  }
  return false;
}

// The rest of the rise in frames of its own: drawn, shown and settled,
// with no input read.
void PlayRemainingRiseFrames(int frames) {
  auto& M = MainUnit;
  for (int n = 0; n < frames; ++n) {
    StepPlayerY(-RiseStep);
    HoldCarriedAbovePlayer();
    M.FrameEnd = plat::TimeMs();
    M.FrameElapsed = static_cast<std::int32_t>(M.FrameEnd - M.FrameStart);
    if (M.FrameElapsed < FramePeriod) WaitMs(FramePeriod - M.FrameElapsed);
    M.FrameStart = plat::TimeMs();
    CallScreen(Screens.DrawStageFrame);
    CallScreen(Screens.TickAnimationCounters);
    UpdateKeyReleaseLatch();
    FlushKeyStates();
    KeepMusicLooping();
    TrackWindowFocus();
    ProcessMessages();
    CallScreen(Screens.SettleObjects);
    ObjectFallStep();
  }
}

}  // namespace

THandlerEnd RunStopUnderObject() {
  auto& S = Stage;
  const bool carrying = S.CarryFlag != 0;
  const bool stop = carrying ? (ObjectColumn(3, ObjectOpenCodes) || ObjectColumn(4, ObjectOpenCodes))
                             : (ObjectColumn(2, ObjectOpenCodes) || ObjectColumn(3, ObjectOpenCodes));
  if (!stop) return THandlerEnd::GoesOn;
  if (!carrying && UpperCell() == tcUpdraft) return THandlerEnd::ReturnsAtOnce;
  HoldCarriedAbovePlayer();
  if (ObjectInStopRange()) {
    S.PoseCode = 3;
    S.ActionFrames = static_cast<std::uint8_t>(S.ActionFrames % 6 + 2);
    S.PlayerAction = paRise;
    if (IsLadderCode(LowerCell()) || IsLadderCode(UpperCell())) S.PlayerPose = 22;
    return THandlerEnd::ReturnsAtOnce;
  }
  PlayRemainingRiseFrames(S.ActionFrames % 6);
  StepPlayerY(RiseStep);
  S.PlayerY = static_cast<float>(RoundCell(S.PlayerY));
  HoldCarriedAbovePlayer();
  ResetStandPhase();
  S.PoseCode = 3;
  S.ActionFrames = 8;
  S.PlayerAction = paRise;
  ApplyRisePose();
  if (!carrying) PopCloudAbove();
  return THandlerEnd::ReturnsAtOnce;
}
