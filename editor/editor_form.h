// The stage editor's window on FLTK: the map picture, the palette, the
// selected part, the right-hand panel of types and variants, the music,
// floor, initialise, maker and one-phrase groups. Every control calls the
// handler of the same name in the model and then shows `Editor` again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/path_names.h"

class Fl_Double_Window;

class TForm1 {
 public:
  TForm1();
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // Start-up (EditorFormCreate) with the timer; false when it ended the
  // program.
  bool FormCreate(const std::vector<std::string>& args, bool sound = true);
  // Copies the model's controls and pictures onto the widgets.
  void SyncControls();
  void Show();
  void BringToFront();
  // One timer tick (tests call it directly).
  void Tick();
  bool QuitRequested() const { return quit_; }
  Fl_Double_Window& Window();

  // Which window is active now; tests replace it.
  std::function<const void*()> ActiveWindowProbe;

 private:
  class TFormWindow;
  static void TimerTick(void* self);
  std::unique_ptr<TFormWindow> window_;
  bool timerOn_ = false;
  bool quit_ = false;
};

// The paths of a drop: one per line, as plain paths or file:// addresses.
inline std::vector<std::string> EditorDroppedPaths(std::string_view text) { return DroppedPaths(text); }

// The program: the window until it is closed. Returns the exit status.
int RunEditorProgram(const std::vector<std::string>& args);
