// Components made at run time (the sound and display-mode components): the
// creator sets their properties, then calls LoadComponent once.
//
// A component whose halt option is on ends the program when one of its
// platform calls fails: the failure is written to standard error, shown in a
// message box when it happens on the thread that loaded the component (the
// game's window thread), and the program ends with a non-zero status.
#pragma once

#include <string>
#include <thread>

class TComponent {
 public:
  TComponent() = default;
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  // Runs once the properties are set (the component opens its device here).
  virtual void Loaded() {}
};

// Calls the component's Loaded step.
void LoadComponent(TComponent& component);

// Called instead of ending the program (tests install one that throws). It
// must not return; if it does, the program ends anyway.
using TMediaHaltHook = void (*)(const std::string& message);

struct TComponentLoadState {
  std::string HaltCaption = "Tovarinelle ver.Brimax";  // caption of the halt message box
  TMediaHaltHook HaltHook = nullptr;
  std::thread::id WindowThread;  // the thread that loaded the last component
};
extern TComponentLoadState ComponentLoad;

// Reports a failed platform call and ends the program with a non-zero status.
[[noreturn]] void HaltOnMediaError(const std::string& message);

// Writes `utf8` as one line of a debug log (Shift-JIS on disk), truncating
// the file first when `fresh`. Raises std::ios_base::failure when the file
// cannot be written.
void AppendMediaLogLine(const std::string& path, const std::string& utf8, bool fresh);
