/*
 * Watches the raw input while a replay or demonstration plays. In a replay, Esc opens the replay
 * pause menu and reports whether that menu left for another screen. In a demo, any raw input byte
 * ends the demo, returns to the title and restores normal play. Each mode has its own latch, so a
 * held key acts only once.
 */
#include "services/replay_interrupt.h"

#include <algorithm>

#include "files/results.h"
#include "model/stage_model.h"
#include "platform/raster.h"
#include "services/frame.h"
#include "services/input_state.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/replay_log_state.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

bool CheckReplayInterrupt() {
  auto& L = ReplayLog;
  const auto& raw = Input.RawInput;
  if (MainUnit.PlayMode == pmReplay) {
    bool changed = false;
    if (raw[rawEsc] && L.ReplayDeviceLatch == 0) {
      PlaySoundEffect(SoundEffect(SndPause));
      L.ReplayDeviceLatch = 1;
      MainUnit.MenuFrame = 0;
      changed = Screens.RunReplayPauseMenu ? Screens.RunReplayPauseMenu() : false;
    }
    // The latch is released only when Z, X and Esc are all up, including keys still down from the
    // menu loop.
    if (L.ReplayDeviceLatch == 1 && !raw[rawZ] && !raw[rawX] && !raw[rawEsc]) L.ReplayDeviceLatch = 0;
    return changed;
  }
  if (MainUnit.PlayMode == pmDemo) {
    const bool any = std::any_of(raw.begin(), raw.end(), [](std::uint8_t b) { return b != 0; });
    bool changed = false;
    if (L.DemoKeyLatch == 0 && any) {
      MainUnit.GameState = gsTitle;
      WipeOut(1);
      UnlockAchievement(acDemoPlayed, MainUnit.PlayMode);
      PlayMusic("brimax.mid");
      plat::FillRect(Surfaces.StaticLayer, 0, 0, 646, 446, plat::kBlack);
      Stage.StageNo = MainUnit.SavedStageNo;
      ResetPlayState();
      CallScreen(Screens.RestoreDemoTitleCursor);
      MainUnit.PlayMode = pmNormal;
      changed = true;
    }
    // The demo latch clears only once every raw input byte is zero.
    if (L.DemoKeyLatch == 1 && !any) L.DemoKeyLatch = 0;
    return changed;
  }
  return false;
}
