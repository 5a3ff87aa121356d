// The game's window and its two media components, as the frame services of
// every screen reach them: serving the window's messages, presenting the back
// buffer and telling whether the window is active. The program's form
// creates them at start-up and frees them at the end.
#pragma once

#include <memory>
#include <string>

#include "platform/instance_lock.h"
#include "platform/window.h"

class TPelnix;
class TSorvel;

struct TMainFormState {
  std::unique_ptr<plat::Window> Form;
  std::unique_ptr<TPelnix> ScreenComponent;
  std::unique_ptr<TSorvel> SoundComponent;
  // The dialog timer keeps the music going while a file dialog is open.
  bool Timer1Enabled = false;
  // Start-up got past creating the surfaces (the tear-down frees only what
  // start-up created).
  bool SurfacesCreated = false;
  bool StartupFailed = false;
  // The program's folder when not the running program's own (tests run the
  // start-up against a temporary folder).
  std::string ProgramFolderOverride;
  // No sound device and no notification thread: whoever runs the game mixes
  // the sound and looks at the play position itself (long runs on the test
  // clock, where the music must end after as many frames in every build).
  bool SoundByOwner = false;
  // The program holds the single-instance lock: no other copy of this user
  // runs. With the game's save-folder lock held alone as well, no copy at all
  // can be saving, so start-up removes what cut-short saves left there.
  bool HoldsInstanceLock = false;
  // The game's save-folder lock (files/leftovers.h), held for the whole run.
  std::unique_ptr<plat::SharedInstanceLock> SavesLock;
};
extern TMainFormState MainForm;

// Serves the window's pending messages (keys, close, drops, paint).
void ProcessMessages();
// Copies the whole back buffer to the window (nothing while seeking).
void PresentBackBuffer();
// The game's window is the active window.
bool GameWindowActive();
// Records the active window as the game's (after activating it).
void NoteGameWindow();
