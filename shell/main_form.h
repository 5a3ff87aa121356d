// The game's form: program entry with its single-instance check, start-up
// in a fixed order (or the fatal path with its message), the window and its
// handlers (close question, paint, minimise, dropped files, the dialog
// timer), presenting the back buffer, and the tear-down.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
};
extern TMainFormState MainForm;

// The whole program: single-instance check, start-up, the game, tear-down.
// Returns the process's exit status (non-zero after a failed start-up).
int RunGameProgram(const std::vector<std::string>& args);

// Start-up in order; false after the fatal path. Enters the frame loop
// unless `runLoop` is false (tests step the frames themselves).
bool FormCreate(const std::vector<std::string>& args, bool runLoop = true);
// Frees what start-up created.
void FormDestroy();
// The close question; true when the window may close.
bool OnCloseQuery();
// Repaints the window with the back buffer.
void FormPaint();
// Files dropped on the window.
void FilesDropped(const std::vector<std::string>& paths);
// The dialog timer's tick.
void Timer1Timer();

// Serves the window's pending messages (keys, close, drops, paint).
void ProcessMessages();
// Copies the whole back buffer to the window (nothing while seeking).
void PresentBackBuffer();
// The game's window is the active window.
bool GameWindowActive();
// Records the active window as the game's (after activating it).
void NoteGameWindow();
