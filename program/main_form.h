// The game's form: program entry with its single-instance check, start-up
// in a fixed order (or the fatal path with its message), the window's
// handlers (close question, paint, minimise, dropped files, the dialog
// timer) and the tear-down. The window itself, as the screens use it, is in
// services/form.h.
#pragma once

#include <string>
#include <vector>

#include "services/form.h"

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
