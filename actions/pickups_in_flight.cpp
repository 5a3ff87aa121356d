// Keys, magic balls and gates in a cell that a move passes through on its
// way (the diagonal rises, drifts and hops), and the hand-over to the
// all-magic-balls sequence when the last ball is taken there.
#include "actions/handlers.h"
#include "platform/clock.h"
#include "services/frame.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/screens.h"

void CheckPassedCellPickups(int cx, int cy) {
  auto& S = Stage;
  auto& G = S.GateObjects;
  for (int i = 1; i <= G.Count && i < ObjectSlots; ++i) {
    if ((G.State[i] == 0 || G.State[i] == 1) && G.X[i] == cx && G.Y[i] == cy) {
      PlayEffect(SndGateClose);
      G.State[i] = 2;
      SetCellCode(G.X[i], G.Y[i], tcGateClosed);
    }
  }
  auto& K = S.KeyObjects;
  for (int i = 1; i <= K.Count && i < ObjectSlots; ++i) {
    if (K.State[i] == 0 && K.X[i] == cx && K.Y[i] == cy) {
      if (S.FrameEventFlags[5] == 0) {
        S.FrameEventFlags[5] = 1;
        PlayEffect(SndKey);
      }
      K.State[i] = 1;
      if (S.KeyCount < 99) ++S.KeyCount;
    }
  }
  auto& M = S.MagicBallObjects;
  for (int i = 1; i <= M.Count && i < ObjectSlots; ++i) {
    if (M.State[i] == 0 && M.X[i] == cx && M.Y[i] == cy) {
      M.State[i] = 1;
      ++S.MagicBallsTaken;
      if (S.FrameEventFlags[6] == 0) {
        S.FrameEventFlags[6] = 1;
        PlayEffect(SndMagicBall);
      }
      if (S.MagicBallsTaken == S.MagicBallTotal && S.MagicBallTotal != 0) HandOverToMagicBallsDone();
    }
  }
}

void HandOverToMagicBallsDone() {
  auto& M = MainUnit;
  M.FrameEnd = plat::TimeMs();
  M.FrameElapsed = static_cast<std::int32_t>(M.FrameEnd - M.FrameStart);
  if (M.FrameElapsed < FramePeriod) WaitMs(FramePeriod - M.FrameElapsed);
  // Character 3's drift is drawn in its frame 2 during the sequences.
  if (Stage.CharacterNo == 3 && (Stage.PlayerAction == paDriftRight || Stage.PlayerAction == paDriftLeft))
    Stage.ActionFrames = 2;
  CallScreen(Screens.SnapMovableObjects);
  CallScreen(Screens.DrawStageFrame);
  CallScreen(Screens.PlayMagicBallsDoneSequence);
}
