/*
 * Records and replays the per-frame input mask as runs. ReplayKeys holds a mask, ReplayRuns how
 * many frames it lasted, and ReplayPos the current entry. Normal play calls RecordInputFrame each
 * frame after LogRestart. Replays and demos call PlayBackInputFrame, which moves ReplayPos on once
 * ReplayRunCount reaches the entry's run. A seek restarts the stage from the stored seed and sets
 * ReplaySeek, which stops drawing until ReplayFrame reaches SeekTarget.
 */
#include "services/replay_log.h"

#include <algorithm>

#include "model/stage_model.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/raster.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/frame.h"
#include "services/input_mask.h"
#include "services/input_state.h"
#include "services/main_unit.h"
#include "services/music.h"
#include "services/overlay.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes_state.h"

TReplayLogState ReplayLog;

namespace {

void ResizeLog(std::int32_t entries) {
  // Both arrays keep the same length, and new entries are zero.
  ReplayLog.ReplayKeys.resize(entries, 0);
  ReplayLog.ReplayRuns.resize(entries, 0);
}

// Seconds of one skip while a digit key is held (the first of 1 to 9 held).
std::int32_t SkipSecondsFromDigits() {
  static constexpr std::int32_t kSeconds[9] = {3, 5, 10, 30, 60, 180, 300, 600, 1800};
  // The lowest digit held wins: 4 gives 30 seconds, and no digit gives 1.
  for (int d = 1; d <= 9; ++d)
    if (plat::QueryKey(plat::vk::Digit(d))) return kSeconds[d - 1];
  return 1;
}

void ShowSkipBand(const char* label) {
  DrawBox(plat::Rgb(75, 75, 75), bsSolid, pmCopy, 0, 230, 640, 249);
  DrawOutlinedText(12, plat::Rgb(255, 255, 255), plat::Rgb(50, 50, 50), 265, 232, label);
  DrawOutlinedText(12, plat::Rgb(255, 255, 255), plat::Rgb(50, 50, 50), 375, 232, std::to_string(ReplayLog.SkipStep));
  PresentBackBuffer();
}

}  // namespace

namespace {

void RewindLog() {
  ReplayLog.ReplayRunCount = 0;
  ReplayLog.ReplayPos = 0;
  ReplayLog.Recording = 1;
  ReplayLog.ReplayFrame = 0;
}

}  // namespace

void LogRestartFresh() {
  RewindLog();
  SeedRandom();
  ReplayLog.ReplayCapacity = 500;
  // 501 entries: the capacity of 500 plus one.
  ReplayLog.ReplayKeys.assign(501, 0);
  ReplayLog.ReplayRuns.assign(501, 0);
}

void LogRestart() {
  if (MainUnit.PlayMode == pmNormal) {
    LogRestartFresh();
    return;
  }
  RewindLog();
  RestartRandomFromSeed();
}

void RecordInputFrame() {
  auto& L = ReplayLog;
  // Grows the arrays first if a loaded log left them shorter than capacity + 1.
  if (L.ReplayKeys.size() < static_cast<std::size_t>(L.ReplayCapacity) + 1) ResizeLog(L.ReplayCapacity + 1);
  const std::uint8_t mask = InputToMask();
  // Example: after a restart, masks 0, 0, 5, 5 give entry 0 a run of 2 (it starts as mask 0 with
  // run 0) and entry 1 mask 5 with run 2. Once a run passes 30000, the next frame starts a new
  // entry.
  if (mask == L.ReplayKeys[L.ReplayPos] && L.ReplayRuns[L.ReplayPos] <= 30000) {
    L.ReplayRuns[L.ReplayPos] += 1;
    return;
  }
  L.ReplayPos += 1;
  if (L.ReplayPos >= L.ReplayCapacity) {
    // Capacity grows 500 entries at a time. Once it exceeds ReplayMaxEntries, recording stops and
    // later frames are not stored.
    L.ReplayCapacity += 500;
    if (L.ReplayCapacity >= 30001 && L.ReplayCapacity <= 30497) L.ReplayCapacity = 30000;
    if (L.ReplayCapacity > ReplayMaxEntries) L.Recording = 0;
    ResizeLog(L.ReplayCapacity + 1);
  }
  if (L.Recording == 1) {
    L.ReplayKeys[L.ReplayPos] = mask;
    L.ReplayRuns[L.ReplayPos] = 1;
  }
}

void PlayBackInputFrame() {
  auto& L = ReplayLog;
  const auto entries = static_cast<std::int32_t>(L.ReplayRuns.size());
  if (entries == 0) {
    L.ReplayEnded = 1;
    return;
  }
  // Example: an entry with run 3 is played on three calls, and the fourth call moves to the next
  // entry.
  if (L.ReplayRunCount >= L.ReplayRuns[L.ReplayPos]) {
    L.ReplayPos += 1;
    L.ReplayRunCount = 0;
  }
  L.ReplayRunCount += 1;
  // A log that runs out without its end mark ends there too.
  if (L.ReplayPos >= entries || L.ReplayRuns[L.ReplayPos] == ReplayEndMark) {
    L.ReplayPos = std::min(L.ReplayPos, entries - 1);
    L.ReplayEnded = 1;
  } else {
    InputFromMask(L.ReplayKeys[L.ReplayPos]);
  }
  // The replay clock stops at the end and while a wipe-out runs, and never counts in a demo.
  if (MainUnit.PlayMode == pmReplay && L.ReplayEnded == 0 && Wipes.WipeOutFrame == 0) L.ReplayFrame += 1;
}

void HandleReplaySkipKeys() {
  auto& L = ReplayLog;
  const bool left = Input.RawInput[rawLeft] != 0;
  const bool right = Input.RawInput[rawRight] != 0;
  // SeekArmed blocks another seek until both arrows are released, so a held arrow seeks once.
  if (L.ReplaySeek == 0 && !left && !right) L.SeekArmed = 0;
  if (L.ReplaySeek == 0 && L.SeekArmed == 0) {
    L.SkipStep = SkipSecondsFromDigits();
    if (left && !right) {
      ShowSkipBand("<< Skip Back");
      PlaySoundEffect(SoundEffect(SndCursor));
      // Example: at frame 1000 with a 5-second step, the target is 1000 - 125 = 875. Back seeks
      // clamp at 0 and forward seeks at ReplayLength, and a forward seek needs the replay not yet
      // ended.
      L.SeekTarget = std::max(0, L.ReplayFrame - L.SkipStep * 25);
      RestartReplayForSeek();
    } else if (!left && right && L.ReplayEnded == 0) {
      ShowSkipBand("Skip Feed >>");
      PlaySoundEffect(SoundEffect(SndSelect));
      L.SeekTarget = std::min(L.ReplayLength, L.ReplayFrame + L.SkipStep * 25);
      RestartReplayForSeek();
    }
  } else if (L.ReplaySeek != 0 && (L.ReplayFrame >= L.SeekTarget || L.ReplayEnded == 1)) {
    // An end mark inside the log ends the replay before the frames counted in
    // its length, and the clock stands still from there: the seek stops at
    // the end instead of fast-forwarding for ever.
    L.ReplaySeek = 0;
    const std::uint32_t spent = plat::TimeMs() - L.SeekStartTime;
    // A seek takes at least 82 ms in all. The frame-rate window restarts so the undrawn frames are
    // not counted.
    if (spent < 82) WaitMs(static_cast<int>(82 - spent));
    RestartFrameRateWindow();
  }
}

void RestartReplayForSeek() {
  ResetPlayState();
  CopyMapToWork();
  RewindLog();
  RestartRandomFromSeed();
  CallScreen(Screens.SetupStage);
  // The stage restarts from its intro with ReplaySeek set, so nothing is drawn until the target is
  // reached.
  MainUnit.GameState = gsStageIntro;
  ReplayLog.ReplaySeek = 1;
  ReplayLog.SeekArmed = 1;
  ReplayLog.SeekStartTime = plat::TimeMs();
}
