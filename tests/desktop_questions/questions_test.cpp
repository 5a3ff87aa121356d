// The programs' questions on a desktop of their own, as a player meets them
// when the program is not the window in use: a close request that comes
// while another program's window is in front with the keyboard (a taskbar's
// close, a session ending) or while the game is minimised. Each question is
// its program's own dialog, holds the keyboard only where it is seen (in
// front of the window that had the keyboard, or it leaves the keyboard
// there), and is in front of its program, with the keyboard, once the player
// comes back to the program; keys typed into the other window meanwhile
// answer nothing. And drops that come while a question is open wait for its
// answer: one question at a time, the last file dropped the last one asked
// about.
// Under a window manager of the test's own that refuses every request to
// bring a window forward (as one that keeps new windows from covering the
// window in use does), a covered question never takes the keyboard itself,
// its request says it comes from the program with the time of the player's
// last key or button in the program, a box over one of the program's
// dialogs is that dialog's, and the converter's box over its covered form is
// the form's and gives the keyboard back to it once answered.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_folder.h"
#include "support/x_desktop.h"
#include "support/x_drag.h"
#include "support/x_editor.h"
#include "support/x_refusing_manager.h"

namespace {

using harness::XDesktop;
using harness::XEditor;
using harness::XOtherWindow;
using harness::XProgram;
using harness::XProgramFolder;
using harness::XRect;
using harness::XRefusingManager;
using harness::XWindow;

constexpr const char* kGameCaption = "Tovarinelle ver.Brimax";
constexpr const char* kConverterCaption = "RpyToTvm";  // its form and its boxes

struct RunningGame {
  XProgramFolder folder{"brimax"};
  XProgram program;
  XWindow window = 0;

  explicit RunningGame(const XDesktop& desk) {
    std::vector<std::string> env = desk.Environment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.Path());  // its own single-copy lock
    program = XProgram({folder.Program()}, env, folder.Path());
    // Up and in its own loop, where it answers a close request.
    if (const auto w = desk.WaitForWindow(kGameCaption, 20); w && desk.WaitForPicture(*w, 30)) window = *w;
  }
};

// The converter, waiting at its form.
struct RunningConverter {
  XProgramFolder folder{"rpy_to_tvm"};
  XProgram program;
  XWindow window = 0;

  explicit RunningConverter(const XDesktop& desk) {
    std::vector<std::string> env = desk.Environment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.Path());  // its own single-copy lock
    program = XProgram({folder.Program()}, env, folder.Path());
    if (const auto w = desk.WaitForWindow(kConverterCaption, 20); w && desk.WaitForPicture(*w, 30)) window = *w;
  }
};

// Watches a question for a while after it came: whenever it holds the
// keyboard, it is in front of `front` (the window that had the keyboard).
// Empty when it held; else what was wrong.
std::string KeyboardOnlyWhereSeen(const XDesktop& desk, XWindow box, XWindow front, double seconds) {
  std::string wrong;
  harness::WaitUntil(
      [&] {
        if (desk.HasFocus(box) && !desk.StackedAbove(box, front))
          wrong = "the question holds the keyboard behind the window in front";
        return !wrong.empty();
      },
      seconds);
  return wrong;
}

// The player comes back to the program (a click on its taskbar entry): its
// question is in front of it, and of `front`, with the keyboard.
::testing::AssertionResult InFrontOnReturn(const XDesktop& desk, XWindow program, XWindow box, XWindow front) {
  desk.Activate(program);
  bool above = false, keyboard = false;
  harness::WaitUntil(
      [&] {
        above = desk.Shown(box) && desk.StackedAbove(box, program) && (!front || desk.StackedAbove(box, front));
        keyboard = desk.HasFocus(box);
        return above && keyboard;
      },
      10);
  if (above && keyboard) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << (above ? "the question has no keyboard" : "the question is not in front");
}

// A close request to the game while another program's window covers it
// with the keyboard. Return typed there answers nothing; back at the game
// the question is in front, No keeps the game and gives it the keyboard.
void CoveredGameAsks(bool windowManager) {
  XDesktop desk(windowManager);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  RunningGame game(desk);
  ASSERT_NE(game.window, 0u) << "the game window did not show";
  const auto g = desk.Rect(game.window);
  ASSERT_TRUE(g);
  XOtherWindow other(desk, {g->x - 40, g->y - 40, g->w + 80, g->h + 80});
  ASSERT_TRUE(other.TakeKeyboard());

  desk.AskToClose(game.window);
  const auto box = desk.WaitForWindow(kGameCaption, 10, {game.window});
  ASSERT_TRUE(box) << "no close question";
  EXPECT_EQ(desk.Cardinals(*box, "WM_TRANSIENT_FOR"), std::vector<long>{static_cast<long>(game.window)})
      << "not the game's dialog";
  if (!windowManager) {
    // Nobody else shows it: it comes in front of everything, with the keys.
    EXPECT_TRUE(harness::WaitUntil([&] { return desk.StackedAbove(*box, other.Id()) && desk.HasFocus(*box); }, 5))
        << "without a window manager the question is not in front with the keyboard";
  } else {
    EXPECT_EQ(KeyboardOnlyWhereSeen(desk, *box, other.Id(), 1.5), "");
    if (!desk.HasFocus(*box)) {
      desk.Tap("Return");
      EXPECT_FALSE(game.program.WaitForExit(1)) << "Return in the window in front ended the game";
      EXPECT_TRUE(desk.Shown(*box));
    }
    EXPECT_TRUE(InFrontOnReturn(desk, game.window, *box, other.Id()));
  }
  std::optional<XRect> b;
  ASSERT_TRUE(harness::WaitUntil([&] { return (b = desk.Rect(*box)).has_value(); }, 5));
  harness::ClickNo(desk, *b);
  EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5)) << "the answered question stays";
  EXPECT_TRUE(game.program.Running()) << "the game ended after No";
}

TEST(Questions, CoveredGameAsksWithWindowManager) { CoveredGameAsks(true); }
TEST(Questions, CoveredGameAsksWithoutWindowManager) { CoveredGameAsks(false); }

// A close request to the minimised game: the question is the game's dialog;
// when the game is brought back it is in front of it with the keyboard (not
// covered by the game, which would then take the keys and stand still).
TEST(Questions, MinimisedGameAsks) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  RunningGame game(desk);
  ASSERT_NE(game.window, 0u) << "the game window did not show";
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 10)) << "no keyboard";
  desk.Minimise(game.window);
  ASSERT_TRUE(harness::WaitUntil([&] { return !desk.Shown(game.window); }, 10)) << "not minimised";

  desk.AskToClose(game.window);
  // Shown at once, or kept with the minimised game: either way the game's.
  std::optional<XWindow> box;
  harness::WaitUntil(
      [&] {
        for (const XWindow w : desk.ShownWindows(kGameCaption))
          if (w != game.window) box = w;
        return box.has_value();
      },
      3);
  if (box) {
    EXPECT_EQ(KeyboardOnlyWhereSeen(desk, *box, game.window, 1.0), "");
  }
  desk.Activate(game.window);
  if (!box) box = desk.WaitForWindow(kGameCaption, 10, {game.window});
  ASSERT_TRUE(box) << "no close question after the game came back";
  EXPECT_EQ(desk.Cardinals(*box, "WM_TRANSIENT_FOR"), std::vector<long>{static_cast<long>(game.window)})
      << "not the game's dialog";
  EXPECT_TRUE(InFrontOnReturn(desk, game.window, *box, 0));
  std::optional<XRect> b;
  ASSERT_TRUE(harness::WaitUntil([&] { return (b = desk.Rect(*box)).has_value(); }, 5));
  harness::ClickNo(desk, *b);
  EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5)) << "the answered question stays";
  EXPECT_TRUE(game.program.Running()) << "the game ended after No";
  EXPECT_TRUE(harness::WaitUntil([&] { return desk.Shown(game.window) && desk.HasFocus(game.window); }, 10))
      << "the game did not come back with the keyboard";
}

// The editor with an unsaved stage, covered by another program's window with
// the keyboard, asked to close: 「作成したデータが記録されていませんが、…」
// is the editor's dialog, Return typed in the window in front does not end
// the editor, and back at the editor the question is in front with the
// keyboard; No keeps the stage.
TEST(Questions, CoveredEditorAsks) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XEditor editor(desk);
  ASSERT_TRUE(editor.Ready()) << "no editor form";
  ASSERT_TRUE(editor.TakeKeyboard());
  ASSERT_TRUE(editor.MakeAChange()) << "no unsaved change";
  const XRect& e = editor.Rect();
  XOtherWindow other(desk, {e.x - 20, e.y - 20, e.w + 40, e.h + 40});
  ASSERT_TRUE(other.TakeKeyboard());

  desk.AskToClose(editor.Window());
  const auto box = desk.WaitForWindow(harness::kEditorBoxCaption, 10, {editor.Window()});
  ASSERT_TRUE(box) << "no question about the unsaved stage";
  EXPECT_EQ(desk.Cardinals(*box, "WM_TRANSIENT_FOR"), std::vector<long>{static_cast<long>(editor.Window())})
      << "not the editor's dialog";
  EXPECT_EQ(KeyboardOnlyWhereSeen(desk, *box, other.Id(), 1.5), "");
  if (!desk.HasFocus(*box)) {
    desk.Tap("Return");
    EXPECT_FALSE(editor.Program().WaitForExit(1)) << "Return in the window in front ended the editor";
    EXPECT_TRUE(desk.Shown(*box));
  }
  EXPECT_TRUE(InFrontOnReturn(desk, editor.Window(), *box, other.Id()));
  std::optional<XRect> b;
  ASSERT_TRUE(harness::WaitUntil([&] { return (b = desk.Rect(*box)).has_value(); }, 5));
  harness::ClickNo(desk, *b);
  EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5)) << "the answered question stays";
  EXPECT_TRUE(editor.Program().Running()) << "the editor ended after No";
}

// Two stage files dropped on the editor with an unsaved stage, the second
// while the question about the first is open: one question at a time. No to
// the first, Yes to the second loads the second, the last one dropped.
TEST(Questions, EditorAsksAboutOneDropAtATime) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XEditor editor(desk);
  ASSERT_TRUE(editor.Ready()) << "no editor form";
  ASSERT_TRUE(editor.TakeKeyboard());
  ASSERT_TRUE(editor.MakeAChange()) << "no unsaved change";
  const std::string first = editor.Folder() + "savedata/first.tvm", second = editor.Folder() + "savedata/second.tvm";
  std::filesystem::copy_file(harness::SourcePath("tests/kept_files/files/clearable.tvm"), first);
  std::filesystem::copy_file(harness::SourcePath("tests/kept_files/files/fields.tvm"), second);

  auto drop = [&](const std::string& path) {
    harness::XDragSource source(desk, editor.Window(), harness::FileUri(path));
    source.Enter();
    source.Position(editor.Rect());
    ASSERT_TRUE(source.Answered("XdndStatus", 10));
    source.Drop();
    ASSERT_TRUE(source.Answered("XdndFinished", 10)) << "the drop was never answered";
  };
  auto questions = [&] {
    std::vector<XWindow> open;
    for (const XWindow w : desk.ShownWindows(harness::kEditorBoxCaption))
      if (w != editor.Window()) open.push_back(w);
    return open;
  };
  auto answer = [&](XWindow box, bool yes) {
    std::optional<XRect> b;
    ASSERT_TRUE(harness::WaitUntil([&] { return (b = desk.Rect(box)).has_value(); }, 5));
    yes ? harness::ClickYes(desk, *b) : harness::ClickNo(desk, *b);
    ASSERT_TRUE(harness::WaitUntil([&] { return !desk.Shown(box); }, 5)) << "the answered question stays";
  };

  drop(first);
  const auto q1 = desk.WaitForWindow(harness::kEditorBoxCaption, 10, {editor.Window()});
  ASSERT_TRUE(q1) << "no question about the first drop";
  // With nobody else to keep its states, the box says once that it is modal.
  const std::vector<std::string> states = desk.AtomNames(*q1, "_NET_WM_STATE");
  EXPECT_EQ(std::count(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), 1) << "states of the box";
  drop(second);
  EXPECT_FALSE(desk.WaitForWindow(harness::kEditorBoxCaption, 1.5, {editor.Window(), *q1}))
      << "a second question over the first";
  answer(*q1, false);
  const auto q2 = desk.WaitForWindow(harness::kEditorBoxCaption, 10, {editor.Window(), *q1});
  ASSERT_TRUE(q2) << "the second drop was never asked about";
  EXPECT_EQ(questions().size(), 1u);
  const auto before = editor.Shot(XEditor::kMap);
  answer(*q2, true);
  ASSERT_TRUE(harness::WaitUntil([&] { return editor.Shot(XEditor::kMap) != before; }, 5)) << "nothing loaded";
  ASSERT_TRUE(harness::WaitUntil([&] { return questions().empty(); }, 5));
  const auto loaded = editor.Shot(XEditor::kMap);

  // The stage shown is the second file's: loading the first now (nothing
  // unsaved, so no question) shows another map.
  drop(first);
  EXPECT_TRUE(harness::WaitUntil([&] { return editor.Shot(XEditor::kMap) != loaded; }, 5))
      << "the first file was loaded, not the last one dropped";
  EXPECT_TRUE(questions().empty());
  EXPECT_TRUE(editor.Program().Running());
}

// How long after the window manager got a question's request to come
// forward the question is still watched: the program waits a moment for an
// answer before it settles where the keyboard stays.
constexpr double kWatchAfterRequest = 3;

// Watches a question under the manager that refuses to bring it forward,
// from its coming until well after the manager got its request: whenever it
// holds the keyboard, it is in front of `front`. Empty when it held; else
// what was wrong. `asked`: the request came.
std::string WatchRefusedQuestion(const XDesktop& desk, const XRefusingManager& manager, XWindow box, XWindow front,
                                 bool& asked) {
  auto requested = [&] {
    for (const harness::XActivation& a : manager.Requests())
      if (a.window == box) return true;
    return false;
  };
  std::string wrong;
  asked = harness::WaitUntil(
      [&] {
        wrong = KeyboardOnlyWhereSeen(desk, box, front, 0);
        return !wrong.empty() || requested();
      },
      10);
  if (wrong.empty()) wrong = KeyboardOnlyWhereSeen(desk, box, front, kWatchAfterRequest);
  return wrong;
}

// The game or the editor, just used by the player (a key in the game's
// window, a part put on the editor's map), then covered by another program's
// window that takes the keyboard, is asked to close under a window manager
// that refuses to bring windows forward and maps the question beneath the
// window in use. The question is the program's dialog, stays beneath and
// never holds the keyboard there; the manager got its request to come
// forward, from a program (not from a pager: the player did not choose it),
// with the time of the player's last key or button in the program, which
// for the game is in its own window, apart from the boxes' connection.
void RefusedQuestion(bool editor) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XRefusingManager manager(desk);
  ASSERT_TRUE(manager.Ready()) << "the test's window manager did not start";
  std::optional<RunningGame> game;
  std::optional<XEditor> form;
  XWindow program = 0;
  unsigned long before = 0, after = 0;  // the server's time around the player's input
  if (editor) {
    form.emplace(desk);
    ASSERT_TRUE(form->Ready()) << "no editor form";
    ASSERT_TRUE(form->TakeKeyboard());
    program = form->Window();
    before = harness::ServerTime(desk);
    ASSERT_TRUE(form->MakeAChange()) << "no unsaved change";
    after = harness::ServerTime(desk);
  } else {
    game.emplace(desk);
    ASSERT_NE(game->window, 0u) << "the game window did not show";
    program = game->window;
    desk.Focus(program);
    ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(program); }, 10)) << "no keyboard";
    before = harness::ServerTime(desk);
    desk.Tap("Shift_L");
    after = harness::ServerTime(desk);
  }
  ASSERT_NE(before, 0u);
  ASSERT_NE(after, 0u);
  const auto r = desk.Rect(program);
  ASSERT_TRUE(r);
  XOtherWindow other(desk, {r->x - 20, r->y - 20, r->w + 40, r->h + 40});
  ASSERT_TRUE(other.TakeKeyboard());
  // (The manager raises it in its own time.)
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.StackedAbove(other.Id(), program); }, 10));

  desk.AskToClose(program);
  const auto box = desk.WaitForWindow(editor ? harness::kEditorBoxCaption : kGameCaption, 10, {program});
  ASSERT_TRUE(box) << "no close question";
  EXPECT_EQ(desk.Cardinals(*box, "WM_TRANSIENT_FOR"), std::vector<long>{static_cast<long>(program)})
      << "not the program's dialog";
  bool asked = false;
  EXPECT_EQ(WatchRefusedQuestion(desk, manager, *box, other.Id(), asked), "");
  EXPECT_TRUE(desk.StackedAbove(other.Id(), *box)) << "the question came in front of the window in use";
  EXPECT_TRUE(desk.HasFocus(other.Id())) << "the window in use lost the keyboard";
  ASSERT_TRUE(asked) << "the question never asked to come forward";
  // (The toolkits ask for their own windows as they show them: the
  // question's requests are the program's own.)
  for (const harness::XActivation& a : manager.Requests()) {
    if (a.window != *box) continue;
    EXPECT_EQ(a.source, 1) << "a request not from a program";
    EXPECT_TRUE(a.time >= before && a.time <= after)
        << "a request at " << a.time << ", not at the player's last input, between " << before << " and " << after;
  }
}

TEST(Questions, RefusedGameQuestion) { RefusedQuestion(false); }
TEST(Questions, RefusedEditorQuestion) { RefusedQuestion(true); }

// The converter's open dialog, under the window manager that refuses to
// bring windows forward, gets a name in a folder that is not there: the box
// saying so is the dialog's (not the converter form's), both when the
// dialog has the keyboard (Return typed) and when the keyboard is in
// another program's window (the dialog's Open button clicked).
TEST(Questions, ABoxOverADialogIsTheDialogs) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XRefusingManager manager(desk);
  ASSERT_TRUE(manager.Ready()) << "the test's window manager did not start";
  RunningConverter converter(desk);
  ASSERT_NE(converter.window, 0u) << "no converter form";
  const auto f = desk.Rect(converter.window);
  ASSERT_TRUE(f);
  desk.Click(f->x + 80 + 37, f->y + 40 + 12);  // its button
  const auto dialog = desk.WaitForWindow("開く", 10, {converter.window});
  ASSERT_TRUE(dialog) << "no open dialog";
  std::optional<XRect> d;
  ASSERT_TRUE(harness::WaitUntil([&] { return (d = desk.Rect(*dialog)) && desk.HasFocus(*dialog); }, 10))
      << "the open dialog has no keyboard";
  desk.Type("missing/a.rpy");

  for (const bool keyboardElsewhere : {false, true}) {
    SCOPED_TRACE(keyboardElsewhere ? "the keyboard in another program's window" : "the keyboard in the dialog");
    std::optional<XOtherWindow> other;
    if (keyboardElsewhere) {
      other.emplace(desk, XRect{0, 0, 150, 100});  // beside the dialog
      ASSERT_TRUE(other->TakeKeyboard());
      desk.Click(d->x + 560 - 230 + 53, d->y + 420 - 38 + 14);  // 開く
    } else {
      desk.Tap("Return");
    }
    const auto box = desk.WaitForWindow("開く", 10, {converter.window, *dialog});
    ASSERT_TRUE(box) << "no box about the missing folder";
    EXPECT_EQ(desk.Cardinals(*box, "WM_TRANSIENT_FOR"), std::vector<long>{static_cast<long>(*dialog)})
        << "not the dialog's box";
    std::optional<XRect> b;
    ASSERT_TRUE(harness::WaitUntil([&] { return (b = desk.Rect(*box)).has_value(); }, 5));
    desk.Click(b->x + b->w / 2, b->y + b->h - 27);  // OK
    ASSERT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5)) << "the answered box stays";
    ASSERT_TRUE(desk.Shown(*dialog));
    // From the dialog, the keyboard is back in the dialog before the next
    // row takes it elsewhere.
    if (!keyboardElsewhere) {
      ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(*dialog); }, 10)) << "the dialog has no keyboard";
    }
  }
}

// The converter, covered by another program's window with the keyboard,
// gets a file dropped that is no replay, under the manager that refuses to
// bring windows forward: its box saying so is the converter's dialog (its
// form's, which it named as the owner of its boxes) and holds the keyboard
// only where it is seen. When the player comes back to it (its form and the
// box in front, the box given the keyboard, as a manager does on a click)
// and answers it, the keyboard goes back to the form the box belonged to:
// with nobody else to give it one, it would have none.
TEST(Questions, CoveredConverterSaysSo) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XRefusingManager manager(desk);
  ASSERT_TRUE(manager.Ready()) << "the test's window manager did not start";
  RunningConverter converter(desk);
  ASSERT_NE(converter.window, 0u) << "no converter form";
  const std::string notAReplay = converter.folder.Path() + "savedata/not_a_replay.rpy";
  std::ofstream(notAReplay) << "no replay";
  const auto f = desk.Rect(converter.window);
  ASSERT_TRUE(f);
  XOtherWindow other(desk, {f->x - 20, f->y - 20, f->w + 40, f->h + 40});
  ASSERT_TRUE(other.TakeKeyboard());
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.StackedAbove(other.Id(), converter.window); }, 10));

  harness::XDragSource source(desk, converter.window, harness::FileUri(notAReplay));
  source.Enter();
  source.Position(*f);
  ASSERT_TRUE(source.Answered("XdndStatus", 10));
  source.Drop();
  ASSERT_TRUE(source.Answered("XdndFinished", 10)) << "the drop was never answered";
  const auto box = desk.WaitForWindow(kConverterCaption, 10, {converter.window});
  ASSERT_TRUE(box) << "no box about the file";
  EXPECT_EQ(desk.Cardinals(*box, "WM_TRANSIENT_FOR"), std::vector<long>{static_cast<long>(converter.window)})
      << "not the converter's dialog";
  bool asked = false;
  EXPECT_EQ(WatchRefusedQuestion(desk, manager, *box, other.Id(), asked), "");
  EXPECT_TRUE(asked) << "the box never asked to come forward";

  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        XRaiseWindow(desk.X(), converter.window);
        XRaiseWindow(desk.X(), *box);
        desk.Focus(*box);
        return desk.StackedAbove(*box, other.Id()) && desk.HasFocus(*box);
      },
      10))
      << "the box did not come in front with the keyboard";
  desk.Tap("Return");
  EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5)) << "the answered box stays";
  EXPECT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(converter.window); }, 10))
      << "the keyboard did not go back to the converter";
  EXPECT_TRUE(converter.program.Running());
}

// Three stage files dropped on the editor with an unsaved stage, the second
// and third while the question about the first is open: they are asked
// about in the order dropped. No, No, Yes loads the third.
TEST(Questions, EditorAsksAboutWaitingDropsInTheOrderDropped) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  XEditor editor(desk);
  ASSERT_TRUE(editor.Ready()) << "no editor form";
  ASSERT_TRUE(editor.TakeKeyboard());
  ASSERT_TRUE(editor.MakeAChange()) << "no unsaved change";
  // Three stages that look different: the third is the first with one more
  // block.
  const std::string a = editor.Folder() + "savedata/a.tvm", b = editor.Folder() + "savedata/b.tvm",
                    c = editor.Folder() + "savedata/c.tvm";
  std::filesystem::copy_file(harness::SourcePath("tests/kept_files/files/clearable.tvm"), a);
  std::filesystem::copy_file(harness::SourcePath("tests/kept_files/files/fields.tvm"), b);
  {
    std::ifstream in(a, std::ios::binary);
    std::vector<char> stage((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(stage.size(), 300u);
    ASSERT_EQ(stage[8 * 20 + 5], 0) << "not the empty cell expected";
    stage[8 * 20 + 5] = 1;  // a block at column 5, row 8
    std::ofstream(c, std::ios::binary).write(stage.data(), static_cast<std::streamsize>(stage.size()));
  }

  auto drop = [&](const std::string& path) {
    harness::XDragSource source(desk, editor.Window(), harness::FileUri(path));
    source.Enter();
    source.Position(editor.Rect());
    ASSERT_TRUE(source.Answered("XdndStatus", 10));
    source.Drop();
    ASSERT_TRUE(source.Answered("XdndFinished", 10)) << "the drop was never answered";
  };
  auto question = [&](const std::vector<XWindow>& before) {
    std::vector<XWindow> except = before;
    except.push_back(editor.Window());
    return desk.WaitForWindow(harness::kEditorBoxCaption, 10, except);
  };
  auto answer = [&](XWindow box, bool yes) {
    std::optional<XRect> r;
    ASSERT_TRUE(harness::WaitUntil([&] { return (r = desk.Rect(box)).has_value(); }, 5));
    yes ? harness::ClickYes(desk, *r) : harness::ClickNo(desk, *r);
    ASSERT_TRUE(harness::WaitUntil([&] { return !desk.Shown(box); }, 5)) << "the answered question stays";
  };

  drop(a);
  std::vector<XWindow> asked;
  const auto qa = question(asked);
  ASSERT_TRUE(qa) << "no question about the first drop";
  asked.push_back(*qa);
  drop(b);
  drop(c);
  answer(*qa, false);
  const auto qb = question(asked);
  ASSERT_TRUE(qb) << "no question about the second drop";
  asked.push_back(*qb);
  answer(*qb, false);
  const auto qc = question(asked);
  ASSERT_TRUE(qc) << "no question about the third drop";
  const auto before = editor.Shot(XEditor::kMap);
  answer(*qc, true);
  ASSERT_TRUE(harness::WaitUntil([&] { return editor.Shot(XEditor::kMap) != before; }, 5)) << "nothing loaded";
  const auto loaded = editor.Shot(XEditor::kMap);

  // What is shown is the third file's: with nothing unsaved now (no
  // question), the second shows another stage, and the third brings back
  // the same picture.
  drop(b);
  ASSERT_TRUE(harness::WaitUntil([&] { return editor.Shot(XEditor::kMap) != loaded; }, 5))
      << "the second file was loaded, not the last one dropped";
  drop(c);
  EXPECT_TRUE(harness::WaitUntil([&] { return editor.Shot(XEditor::kMap) == loaded; }, 5))
      << "not the third file's stage";
  for (const XWindow w : desk.ShownWindows(harness::kEditorBoxCaption))
    EXPECT_EQ(w, editor.Window()) << "a question left open";
  EXPECT_TRUE(editor.Program().Running());
}

}  // namespace
