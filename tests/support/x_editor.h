// The stage editor on a desktop of the test's own: started from a program
// folder of its own, waited for until its form is in place and painted, and
// given an unsaved change the way a stage author makes one.
#pragma once

#include <optional>
#include <string>

#include "support/x_desktop.h"

namespace harness {

constexpr const char* kEditorCaption = "ステージエディタ";               // its form
constexpr const char* kEditorBoxCaption = "ver.Brimaxステージエディタ";  // its boxes

class XEditor {
 public:
  explicit XEditor(const XDesktop& desk);
  // The form came up, settled in its place and painted.
  bool Ready() const { return rect_.has_value(); }
  XWindow Window() const { return window_; }
  const XRect& Rect() const { return *rect_; }
  XProgram& Program() { return program_; }
  const std::string& Folder() const { return folder_.Path(); }

  // The form's pixels in an area given in the form's own coordinates.
  std::vector<std::uint32_t> Shot(const XRect& area) const;
  // Gives the form the keyboard; true once it has it.
  bool TakeKeyboard() const;
  // An unsaved change: a part from the palette put on the map. True once
  // the map shows it.
  bool MakeAChange() const;
  // The map's area in the form.
  static constexpr XRect kMap{0, 0, 20 * 32, 15 * 32};

 private:
  const XDesktop& desk_;
  XProgramFolder folder_{"brimax_edit"};
  XProgram program_;
  XWindow window_ = 0;
  std::optional<XRect> rect_;
};

// The answers of a Yes/No box, by their place in it.
void ClickNo(const XDesktop& desk, const XRect& box);
void ClickYes(const XDesktop& desk, const XRect& box);

}  // namespace harness
