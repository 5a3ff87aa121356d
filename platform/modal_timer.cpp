/*
 * Holds the single modal tick and its interval in ModalTimer; RunModalTick calls the tick unless
 * none is set or a call is already in progress.
 */
#include "platform/modal_timer.h"

namespace plat {

TModalTimerState ModalTimer;

void SetModalTimer(std::function<void()> tick, int intervalMs) {
  ModalTimer.Tick = std::move(tick);
  // An interval of zero or less becomes 1 ms.
  ModalTimer.IntervalMs = intervalMs > 0 ? intervalMs : 1;
}

void ClearModalTimer() { ModalTimer.Tick = nullptr; }

bool ModalTimerSet() { return static_cast<bool>(ModalTimer.Tick); }

int ModalTimerInterval() { return ModalTimer.IntervalMs; }

void RunModalTick() {
  if (!ModalTimer.Tick || ModalTimer.Running) return;
  struct Running {
    Running() { ModalTimer.Running = true; }
    ~Running() { ModalTimer.Running = false; }
  } running;
  auto tick = ModalTimer.Tick;  // the tick may clear or replace itself
  tick();
}

}  // namespace plat
