/*
 * Holds the window and media components and forwards message serving and presentation to the
 * platform window, presenting nothing while seeking or windowless.
 */
#include "services/form.h"

#include "media/pelnix9.h"
#include "media/sorvel.h"
#include "platform/window.h"
#include "services/replay_log_state.h"
#include "services/surfaces.h"

TMainFormState MainForm;

bool GameWindowActive() { return MainForm.Form && MainForm.Form->Active(); }

void NoteGameWindow() {}

void PresentBackBuffer() {
  if (ReplayLog.ReplaySeek != 0 || !MainForm.Form) return;
  MainForm.Form->Present(Surfaces.BackBuffer);
}

void ProcessMessages() { plat::PumpMessages(); }
