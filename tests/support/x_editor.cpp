/*
 * Starts the editor, waits for its form to settle in place and be painted, and then works it
 * through screenshots and clicks taken relative to the form's top-left corner. Shot is the base of
 * every pixel check and needs rect_ to be set, so the constructor sets rect_ before it first calls
 * Shot.
 */
#include "support/x_editor.h"

#include <X11/Xlib.h>

namespace harness {

XEditor::XEditor(const XDesktop& desk) : desk_(desk) {
  std::vector<std::string> env = desk.Environment();
  env.push_back("XDG_RUNTIME_DIR=" + folder_.Path());  // its own single-copy lock
  program_ = XProgram({folder_.Program()}, env, folder_.Path());
  const auto w = desk.WaitForWindow(kEditorCaption, 20);
  // If no window with the caption comes up, window_ stays 0 and rect_ empty, so Ready() is false.
  if (!w) return;
  window_ = *w;
  // In its place (a window manager may still move it) and painted: the
  // floor-kind group box is drawn beside the black map.
  std::optional<XRect> r;
  const bool settled = WaitUntil(
      [&] {
        const auto now = desk.Rect(window_);
        // Settled means two polls in a row give the same rect and its width is 874.
        const bool same = now && r && *now == *r && now->w == 874;
        r = now;
        if (!same) return false;
        // Shot reads rect_, so it is set before the paint check and reset again if that check
        // fails.
        rect_ = r;
        const bool painted = Shot({526, 524, 71, 48}) != Shot({0, 0, 71, 48});
        if (!painted) rect_.reset();
        return painted;
      },
      10);
  if (!settled) rect_.reset();
}

std::vector<std::uint32_t> XEditor::Shot(const XRect& a) const {
  return desk_.Capture({rect_->x + a.x, rect_->y + a.y, a.w, a.h}).px;
}

bool XEditor::TakeKeyboard() const {
  return WaitUntil(
      [&] {
        XRaiseWindow(desk_.X(), window_);
        desk_.Focus(window_);
        return desk_.HasFocus(window_);
      },
      10);
}

bool XEditor::MakeAChange() const {
  const XRect selected{600 + 8, 486 + 8, 16, 16}, cell{5 * 32 + 8, 5 * 32 + 8, 16, 16};
  const auto selectedBefore = Shot(selected), cellBefore = Shot(cell);
  // Picks the palette part whose centre is at x 8 + 64 + 16 = 88 and waits for the area at 608,494
  // to change.
  desk_.Click(rect_->x + 8 + 2 * 32 + 16, rect_->y + 486 + 16);
  if (!WaitUntil([&] { return Shot(selected) != selectedBefore; }, 5)) return false;
  // Map cell (5,5) spans x 160 to 191, so 176 is its centre and the checked area from 168 is its
  // middle 16 by 16 pixels.
  desk_.Click(rect_->x + 5 * 32 + 16, rect_->y + 5 * 32 + 16);
  return WaitUntil([&] { return Shot(cell) != cellBefore; }, 5);
}

void ClickNo(const XDesktop& desk, const XRect& box) { desk.Click(box.x + box.w - 70, box.y + box.h - 27); }
void ClickYes(const XDesktop& desk, const XRect& box) { desk.Click(box.x + box.w - 180, box.y + box.h - 27); }

}  // namespace harness
