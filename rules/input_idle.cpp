/*
 * Counts frames of standing still sideways and of facing front. At a per-character threshold each
 * count unlocks an achievement and winds back, so the tail of the gag repeats. UpdateIdleCounter
 * then ApplyIdleResets run in that order, and the second can clear a count the first has just
 * raised. The pause key opens the pause menu.
 */
#include "rules/input_idle.h"

#include "files/results.h"
#include "model/stage_model.h"
#include "rules/input_shared.h"
#include "services/game_saves.h"
#include "services/input.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/wipes.h"

namespace {

// Achievements of the idle and front-facing gags.
enum : std::uint8_t {
  acPekoeShanDozed = 23,
  acHeroineDozed = 24,
  acHeroineClassicDanced = 25,
  acChibiVaFlew = 26,
  acChibiVaFailedToFly = 27,
  acVarroDance = 28,
  acPekoeShanBlinked = 29,
  acHeroineBlinked = 30,
  acHeroineClassicBlinked = 31,
  acChibiVaSpun = 32,
  acVarroBlinked = 33,
};

// The shade tile of the pause darkening (x 64 of the shade strip).

bool IdleBreaksOn(std::uint8_t action) {
  // The range tests depend on the order of the pa values from paLand to paCloudPress3 and from
  // paRiseCarrying to paPutDown.
  return action == paFall || action == paStandLaunch || (action >= paLand && action <= paCloudPress3) ||
         action == paRise || action == paDescend || (action >= paRiseCarrying && action <= paPutDown) ||
         action == paConveyRight || action == paConveyLeft;
}

// Counts the idle frame on; at the character's threshold its achievement
// unlocks and the count winds back so the gag's tail repeats.
void CountIdleFrame() {
  auto& S = Stage;
  S.IdleTimer += 1;
  std::int32_t& t = S.IdleTimer;
  switch (S.CharacterNo) {
    case 0:
      // Winding back from 2330 to 2171 makes the last 160 frames repeat.
      if (t > 2330) {
        UnlockAchievement(acPekoeShanDozed);
        t = 2171;
      }
      break;
    case 1:
      if (t > 2221) {
        UnlockAchievement(acHeroineDozed);
        t = 2082;
      }
      break;
    case 2:
      if (t > 2050) {
        UnlockAchievement(acHeroineClassicDanced);
        t = 1531;
      }
      break;
    case 3:
      // With a carried object or a closed cell above, the failure gag loops. Otherwise the unlock
      // happens at exactly 2010, and the wind-back to 2191 lies past that frame, so it unlocks
      // once per idle stretch.
      if (S.CarryFlag != 0 || !OpenCodes.Has(PlayerCellCode(0, -1))) {
        if (t > 1910) {
          UnlockAchievement(acChibiVaFailedToFly);
          t = 1831;
        }
      } else if (t == 2010) {
        UnlockAchievement(acChibiVaFlew);
      } else if (t > 2430) {
        t = 2191;
      }
      break;
    case 4:
      if (t > 1682) {
        UnlockAchievement(acVarroDance);
        t = 1631;
      }
      break;
    default: break;
  }
}

// A row for each character: the count above which the achievement unlocks, and the value it winds
// back to.
struct TFrontGag {
  std::int32_t above;
  std::int32_t windBack;
  std::uint8_t achievement;
};
constexpr TFrontGag kFrontGags[5] = {
    {451, 314, acPekoeShanBlinked}, {427, 306, acHeroineBlinked}, {414, 301, acHeroineClassicBlinked},
    {420, 326, acChibiVaSpun},      {415, 304, acVarroBlinked},
};

}  // namespace

void UpdateIdleCounter() {
  auto& S = Stage;
  const std::uint8_t here = PlayerCellCode(0, 0);
  const bool reset = IdleBreaksOn(S.PlayerAction) || (S.PlayerFacing != fcRight && S.PlayerFacing != fcLeft) ||
                     Input.InputLeft != 0 || Input.InputRight != 0 || S.ForbiddenGlow != 0 || S.SealedGlow != 0 ||
                     here == tcGateOpen || here == tcUpdraft;
  if (reset) {
    S.IdleTimer = 0;
  } else {
    CountIdleFrame();
  }
}

void ApplyIdleResets() {
  auto& S = Stage;
  if (IsLadderCode(PlayerCellCode(0, 0))) {
    const std::uint8_t below = PlayerCellCode(0, 1);
    static constexpr TCodeSet kRestless{tcEmpty,     tcLadder,     tcJumpStand,     tcKey,          tcForbiddenFloor,
                                        tcMagicBall, tcCloud,      tcConveyorRight, tcConveyorLeft, tcGoal,
                                        tcOffBlock,  tcRopeLadder, tcWarp,          tcOneShotStand, tcSealedFloor,
                                        tcHandle,    tcInertWarp};
    // On a ladder cell, any of these cells below clears the count, and so does an updraft below
    // while carrying.
    if (kRestless.Has(below) || (below == tcUpdraft && S.CarryFlag != 0)) S.IdleTimer = 0;
  }
  if (S.WarpHooked == 1) S.IdleTimer = 0;
}

void UpdateFrontCounter() {
  auto& S = Stage;
  if (S.PlayerFacing != fcFront || S.ForbiddenGlow != 0 || S.SealedGlow != 0 || PlayerCellCode(0, 0) == tcGateOpen) {
    S.FrontTimer = 0;
    return;
  }
  S.FrontTimer += 1;
  // Characters 5 and above keep counting but have no gag.
  if (S.CharacterNo >= 5) return;
  const TFrontGag& gag = kFrontGags[S.CharacterNo];
  if (S.FrontTimer > gag.above) {
    S.FrontTimer = gag.windBack;
    UnlockAchievement(gag.achievement);
  }
}

void HandlePauseKey() {
  auto& I = Input;
  auto& M = MainUnit;
  if (I.InputEsc == 0 || I.KeyLatch != 0) return;
  // The latch is set even outside normal play mode, so one Esc press is used up once.
  I.KeyLatch = 1;
  if (M.PlayMode != pmNormal) return;
  PlaySoundEffect(SoundEffect(SndPause));
  M.GameState = gsPause;
  M.PauseMenuOpen = 1;
  M.MenuFrame = 0;
  DarkenForPauseMenu();
}
