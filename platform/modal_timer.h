// A tick that goes on while a modal message box or file dialog is open.
//
// The frame loop stands still while a box waits for its answer; a program
// that must keep something going meanwhile (the music) sets this tick, and
// every dialog back end calls it at the interval for as long as its box is
// open. Not set, nothing runs.
#pragma once

#include <functional>

namespace plat {

void SetModalTimer(std::function<void()> tick, int intervalMs = 100);
void ClearModalTimer();
bool ModalTimerSet();
int ModalTimerInterval();

// Runs the tick once, when one is set (for the dialog back ends).
void RunModalTick();

struct TModalTimerState {
  std::function<void()> Tick;
  int IntervalMs = 100;
  bool Running = false;  // a tick is running (a tick never nests)
};
extern TModalTimerState ModalTimer;

}  // namespace plat
