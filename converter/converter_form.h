// The converter's window: one button, "Rpy ⇒ Tvm", and a replay file may be
// dropped on it or named on the command line. Runs on FLTK; the handlers
// are plain member functions so that tests can call them without a display.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/path_names.h"

class Fl_Double_Window;

inline constexpr const char* kMsgManyFiles = "複数のファイルはロードできません。";
inline constexpr const char* kMsgSecondInstance = "二重起動はできません。";

class TForm1 {
 public:
  TForm1();
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The start of the program: the save folder, the timer, the folder memory,
  // then the command line (`args` without the program's own name): one file
  // is converted at once, before the window shows; more are refused.
  void FormCreate(const std::vector<std::string>& args);
  void Button1Click();
  // Every 200 ms: repaints the window once when it becomes the active
  // window again after another one was. True when it repainted.
  bool Timer1Timer();
  // Files dropped on the window: exactly one is converted.
  void WMDropFiles(const std::vector<std::string>& paths);

  // Shows the window centred on the screen (needs a display).
  void Show();
  void BringToFront();
  Fl_Double_Window& Window();

  // Which window is active now (compared with the converter's own); tests
  // replace it.
  std::function<const void*()> ActiveWindowProbe;

 private:
  class TFormWindow;
  static void TimerTick(void* self);
  std::unique_ptr<TFormWindow> window_;
  bool timerOn_ = false;
};

// The program: one running copy (the lock is taken in `lockFolder`, or the
// system's run-time folder when empty), then the window until it is closed.
// Returns the exit status.
int RunConverterProgram(const std::vector<std::string>& args, const std::string& lockFolder = {});
