// The editor's Esc question on a desktop of its own, with and without a
// window manager: Esc asks "終了しますか？" only when it is pressed in the
// editor's own window. Esc held in another program's window (the game's
// pause key) asks nothing, not even when the editor gets the keyboard back
// while the key is still down, and the editor keeps its unsaved change.
// Each key is pressed once the window that is to have it has the keyboard
// and shows so: a window's focused control draws its focus box only while
// its window holds the keyboard, and a window manager names the window it
// takes for the active one (so it is done with its own focus moves); and a
// key let go is pressed again only once the editor has seen it let go.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/x_desktop.h"
#include "support/x_editor.h"

namespace {

using harness::XDesktop;
using harness::XProgram;
using harness::XRect;
using harness::XWindow;

// The editor's right-hand panel: its first control that takes the keyboard
// (ロード) draws its focus box there while the window holds the keyboard,
// as the toolkit draws it once it has seen the keyboard come, and takes it
// away once it has seen the keyboard go.
constexpr XRect kPanel{648, 0, 226, 520};

void EscElsewhereAsksNothing(bool windowManager) {
  XDesktop desk(windowManager);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  harness::XEditor run(desk);
  ASSERT_TRUE(run.Ready()) << "no editor form";
  XProgram& editor = run.Program();
  const XWindow window = run.Window();
  const XRect& w = run.Rect();
  auto shot = [&](const XRect& r) { return run.Shot(r); };
  // The right-hand panel as the editor draws it while it holds the keyboard
  // (known once the editor has drawn what it did with the keyboard).
  std::vector<std::uint32_t> withKeyboard;
  // Gives the editor the keyboard; true once X (and a window manager) gave
  // it and the editor shows that it has it.
  auto giveEditorTheKeyboard = [&] {
    return harness::WaitUntil(
               [&] {
                 XRaiseWindow(desk.X(), window);
                 desk.Focus(window);
                 return desk.HasFocus(window) && (!windowManager || desk.ActiveWindow() == window);
               },
               10) &&
           harness::WaitUntil(
               [&] { return desk.HasFocus(window) && (withKeyboard.empty() || shot(kPanel) == withKeyboard); }, 10);
  };
  ASSERT_TRUE(giveEditorTheKeyboard());

  // An unsaved change: a part from the palette put on the map.
  ASSERT_TRUE(run.MakeAChange()) << "no unsaved change";
  // The clicks came after the keyboard, and their change is drawn: so is
  // the focus box.
  withKeyboard = shot(kPanel);

  // Esc held in another program's window, long enough for several of the
  // editor's timer ticks: no question.
  {
    harness::XOtherWindow other(desk);
    ASSERT_TRUE(other.TakeKeyboard());
    ASSERT_TRUE(harness::WaitUntil([&] { return shot(kPanel) != withKeyboard; }, 10))
        << "the editor does not show that it lost the keyboard";
    desk.Key("Escape", true);
    const auto asked = desk.WaitForWindow(harness::kEditorBoxCaption, 1.2, {window});
    desk.Key("Escape", false);
    EXPECT_FALSE(asked) << "Esc in another window asked to quit";

    // Pressed there again and still held when the editor is brought back
    // to the front: no question either.
    ASSERT_TRUE(other.TakeKeyboard());
    desk.Key("Escape", true);
    EXPECT_TRUE(giveEditorTheKeyboard());
    const auto askedBack = desk.WaitForWindow(harness::kEditorBoxCaption, 1.2, {window});
    desk.Key("Escape", false);
    EXPECT_FALSE(askedBack) << "Esc held from another window asked when the editor came back";
  }
  ASSERT_TRUE(editor.Running());

  // Esc pressed in the editor asks; No keeps it. The press comes after the
  // editor has seen the held key let go: a release and a press of the same
  // key in the same millisecond (quicker than any hand) are taken by the
  // toolkit for the key's repeat, and that press never reaches the editor's
  // watch of the key. The pointer moves to another cell of the map after
  // the release; once the editor's cursor stands there, the release is
  // behind it.
  const XRect nextCell{7 * 32, 5 * 32, 32, 32};
  const auto nextCellBefore = shot(nextCell);
  desk.MoveTo(w.x + 7 * 32 + 16, w.y + 5 * 32 + 16);
  ASSERT_TRUE(harness::WaitUntil([&] { return shot(nextCell) != nextCellBefore; }, 10))
      << "the editor's cursor did not follow the pointer";
  ASSERT_TRUE(giveEditorTheKeyboard());
  desk.Tap("Escape");
  const auto box = desk.WaitForWindow(harness::kEditorBoxCaption, 10, {window});
  ASSERT_TRUE(box) << "Esc in the editor did not ask";
  std::optional<XRect> b;
  ASSERT_TRUE(harness::WaitUntil([&] { return (b = desk.Rect(*box)).has_value(); }, 5));
  harness::ClickNo(desk, *b);
  ASSERT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5));
  EXPECT_TRUE(editor.Running());

  // The change is still there: closing asks about the unsaved stage.
  desk.AskToClose(window);
  const auto unsaved = desk.WaitForWindow(harness::kEditorBoxCaption, 10, {window});
  ASSERT_TRUE(unsaved) << "no question about the unsaved change; the editor " << (editor.Running() ? "runs" : "ended")
                       << ", its window " << (desk.Shown(window) ? "shown" : "gone");
  ASSERT_TRUE(harness::WaitUntil([&] { return (b = desk.Rect(*unsaved)).has_value(); }, 5));
  harness::ClickYes(desk, *b);
  ASSERT_TRUE(editor.WaitForExit(10));
  ASSERT_TRUE(editor.ExitStatus());
  EXPECT_TRUE(WIFEXITED(*editor.ExitStatus()) && WEXITSTATUS(*editor.ExitStatus()) == 0);
}

TEST(EditorEsc, EscElsewhereAsksNothingWithWindowManager) { EscElsewhereAsksNothing(true); }
TEST(EditorEsc, EscElsewhereAsksNothingWithoutWindowManager) { EscElsewhereAsksNothing(false); }

}  // namespace
