// Files dragged from a window of the test's own and dropped on each
// program's window, as a file manager drops them (the XDND protocol): each
// drop gets exactly one answer, "accepted, copied", and no source ends a
// program by closing its window at a moment it may close it. A source that
// stops halfway through sending its file list in parts is refused and
// leaves nothing behind.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_folder.h"
#include "support/x_desktop.h"
#include "support/x_drag.h"
#include "support/x_editor.h"

namespace {

namespace fs = std::filesystem;
using harness::FileUri;
using harness::XDesktop;
using harness::XDragSource;
using harness::XEditor;
using harness::XProgram;
using harness::XProgramFolder;
using harness::XWindow;

struct Program {
  const char* name;
  const char* caption;     // of its window
  const char* boxCaption;  // of its message boxes
  // Its window comes up before the program reads its messages (the game's,
  // black while the game starts): it is in its own loop once the window
  // shows a picture.
  bool pictureWhenReady = false;
};
const Program kConverter{"rpy_to_tvm", "RpyToTvm", "RpyToTvm"};
const Program kEditor{"brimax_edit", harness::kEditorCaption, harness::kEditorBoxCaption};
const Program kGame{"brimax", "Tovarinelle ver.Brimax", "Tovarinelle ver.Brimax", true};

// A program on the desktop with a replay in its save folder to drop.
struct Running {
  XProgramFolder folder;
  XProgram program;
  XWindow window = 0;
  std::string replay;

  Running(const XDesktop& desk, const Program& p) : folder(p.name) {
    std::error_code ec;
    replay = folder.Path() + "savedata/play.rpy";
    fs::copy_file(harness::BinaryPath("brimaxdata/dmply1.dat"), replay, ec);
    std::vector<std::string> env = desk.Environment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.Path());  // its own single-copy lock
    program = XProgram({folder.Program()}, env, folder.Path());
    const auto w = desk.WaitForWindow(p.caption, 60);
    if (w && (!p.pictureWhenReady || desk.WaitForPicture(*w, 60))) window = *w;
  }
};

// Two files dropped at once (each program refuses more than one with a box
// of its own, which shows that it has taken the drop), by a source that
// reads every answer and by one that closes its window right after the
// first: one answer each, accepted as a copy, and the program goes on.
TEST(ToolsDrops, EachDropIsAnsweredOnceAsAccepted) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  for (const Program& p : {kConverter, kEditor}) {
    for (const bool closesAfterAnswer : {false, true}) {
      SCOPED_TRACE(std::string(p.name) + (closesAfterAnswer ? ", the source closes" : ", the source stays"));
      Running run(desk, p);
      ASSERT_NE(run.window, 0u) << "no window";
      const auto r = desk.Rect(run.window);
      ASSERT_TRUE(r);

      XDragSource source(desk, run.window, FileUri(run.replay) + FileUri(run.replay));
      if (closesAfterAnswer)
        source.onAnswer = [&](const harness::XDragAnswer& a) {
          if (a.message == source.AtomOf("XdndFinished")) source.Close();
        };
      source.Enter();
      source.Position(*r);
      ASSERT_TRUE(source.Answered("XdndStatus", 10)) << "no answer to the drag";
      source.Drop();
      ASSERT_TRUE(source.Answered("XdndFinished", 10)) << "the drop was never finished";
      // The program has taken the drop once its box is up; any further
      // answer was sent before it.
      const auto box = desk.WaitForWindow(p.boxCaption, 10, {run.window});
      EXPECT_TRUE(box) << "no box for the two files";
      source.ServeUntil([] { return true; }, 0);
      EXPECT_EQ(source.Count("XdndFinished"), 1) << "answered more than once";
      const harness::XDragAnswer finished = source.Last("XdndFinished");
      EXPECT_EQ(finished.l[0], static_cast<long>(run.window));
      EXPECT_EQ(finished.l[1] & 1, 1) << "answered as not accepted";
      EXPECT_EQ(finished.l[2], static_cast<long>(source.AtomOf("XdndActionCopy")));
      EXPECT_TRUE(run.program.Running()) << "the program ended: status " << run.program.ExitStatus().value_or(-1);
    }
  }
}

// A proper drag, two seconds after something went wrong with another: the
// program has long since read the X errors that came of it, and still runs
// and answers, "would be taken".
void StillTakesDrags(const XDesktop& desk, Running& run, const harness::XRect& r) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_TRUE(run.program.Running()) << "the program ended: status " << run.program.ExitStatus().value_or(-1);
  XDragSource source(desk, run.window, FileUri(run.replay));
  source.Enter();
  source.Position(r);
  ASSERT_TRUE(source.Answered("XdndStatus", 10)) << "no answer to a proper drag";
  EXPECT_EQ(source.Last("XdndStatus").l[1] & 1, 1) << "a proper drag refused";
  source.Leave();
  EXPECT_TRUE(run.program.Running()) << "the program ended: status " << run.program.ExitStatus().value_or(-1);
}

// A source that goes away in the middle of a drag, before the program has
// answered where the drag is: the answer goes to a window that is no more
// (an X error for the program), which ends no program.
TEST(ToolsDrops, ASourceGoneBeforeItsAnswerEndsNoProgram) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  for (const Program& p : {kConverter, kEditor, kGame}) {
    SCOPED_TRACE(p.name);
    Running run(desk, p);
    ASSERT_NE(run.window, 0u) << "no window";
    const auto r = desk.Rect(run.window);
    ASSERT_TRUE(r);
    {
      XDragSource gone(desk, run.window, FileUri(run.replay));
      gone.Enter();
      gone.Close();
      gone.Position(*r);
    }
    StillTakesDrags(desk, run, *r);
  }
}

// Drags that name kinds of data by atoms nobody ever made (any client can
// send such a message to a window that takes drops), in the message itself
// or in a list on the source's window, or a list that is gone by the time
// it is read: each is refused, "not taken", the program goes on, and a
// proper drag is answered two seconds later.
TEST(ToolsDrops, AMalformedDragIsRefusedAndEndsNoProgram) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  constexpr Atom kBad = XDragSource::kNeverMade;
  for (const Program& p : {kConverter, kEditor, kGame}) {
    struct Case {
      const char* what;
      bool closeBeforeList;            // the source's window (and its list) gone first
      std::vector<const char*> kinds;  // "?" for an atom nobody made
    } const cases[] = {
        {"in the message", false, {"?"}},
        {"in the message, beside a file list", false, {"?", "text/uri-list", "?"}},
        {"in a list", false, {"?", "?", "?", "?", "?"}},
        {"in a list, beside a file list", false, {"?", "?", "?", "?", "text/uri-list"}},
        {"a list that is gone", true, {"text/uri-list", "?", "?", "?"}},
    };
    Running run(desk, p);
    ASSERT_NE(run.window, 0u) << p.name << ": no window";
    const auto r = desk.Rect(run.window);
    ASSERT_TRUE(r);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ": " + c.what);
      XDragSource source(desk, run.window, FileUri(run.replay));
      std::vector<Atom> kinds;
      bool offersFiles = false;
      for (const char* k : c.kinds) {
        kinds.push_back(std::string(k) == "?" ? kBad : source.AtomOf(k));
        offersFiles = offersFiles || std::string(k) != "?";
      }
      if (c.closeBeforeList) source.Close();
      source.EnterOffering(kinds);
      source.Position(*r);
      if (c.closeBeforeList) continue;  // nobody left to answer
      ASSERT_TRUE(source.Answered("XdndStatus", 10)) << "no answer to the drag";
      if (offersFiles) {
        // Taken as the file list it also offers.
        EXPECT_EQ(source.Last("XdndStatus").l[1] & 1, 1) << "a file list refused";
        source.Leave();
        continue;
      }
      EXPECT_EQ(source.Last("XdndStatus").l[1] & 1, 0) << "a drag with nothing to take, taken";
      source.Drop();
      ASSERT_TRUE(source.Answered("XdndFinished", 10)) << "the drop was never answered";
      EXPECT_EQ(source.Last("XdndFinished").l[1] & 1, 0) << "a drop with nothing to take, taken";
      ASSERT_TRUE(run.program.Running()) << "the program ended: status " << run.program.ExitStatus().value_or(-1);
    }
    StillTakesDrags(desk, run, *r);
  }
}

// The boxes a program shows besides its window.
std::vector<XWindow> Boxes(const XDesktop& desk, const Program& p, XWindow window) {
  std::vector<XWindow> boxes;
  for (const XWindow w : desk.ShownWindows(p.boxCaption))
    if (w != window) boxes.push_back(w);
  return boxes;
}

// A source that begins to send its file list in parts and stops (before
// the first part or after it): its drop is refused, "not taken", within a
// bound, at once when the next drag comes, and nothing of it reaches the
// program (what came of it is no list of one file: a box would say so).
// The next drop (made at once, or once the stalled one was refused) is
// handled as its own, with no box before it: the converter offers to save
// its replay's stage under its name, the editor loads its stage. A list
// sent in parts to its end is taken as a whole one is.
TEST(ToolsDrops, ASourceThatStopsSendingItsListIsRefusedAndLeavesNothing) {
  XDesktop desk(false);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  constexpr std::size_t kPart = 16;  // bytes: a file list is several parts
  struct Case {
    const char* what;
    int partsBeforeStall;  // the stalled source's
    bool nextAtOnce;       // the next drag begins while the stalled source still waits
    bool nextInParts;      // the next drop's list comes in parts too, to its end
  } const cases[] = {
      {"no part sent, the next drag at once", 0, true, false},
      {"one part sent, the next drag once the stalled drop was refused, its list in parts", 1, false, true},
  };
  for (const Program& p : {kConverter, kEditor}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ": " + c.what);
      std::optional<Running> converter;
      std::optional<XEditor> editor;
      XWindow window = 0;
      std::string folder;
      if (&p == &kConverter) {
        converter.emplace(desk, p);
        window = converter->window;
        folder = converter->folder.Path();
      } else {
        editor.emplace(desk);
        if (editor->Ready()) window = editor->Window();
        folder = editor->Folder();
      }
      ASSERT_NE(window, 0u) << "no window";
      const auto r = desk.Rect(window);
      ASSERT_TRUE(r);
      // Files the lists name: a stage for the editor, a replay for the
      // converter, one of each to be taken and one the stalled source
      // offers.
      const std::string kind = &p == &kConverter ? ".rpy" : ".tvm";
      const std::string proper = folder + "savedata/proper" + kind, stalledFile = folder + "savedata/stalled" + kind;
      for (const std::string& f : {proper, stalledFile}) {
        std::error_code ec;
        fs::copy_file(&p == &kConverter ? harness::BinaryPath("brimaxdata/dmply1.dat")
                                        : harness::SourcePath("tests/kept_files/files/clearable.tvm"),
                      f, ec);
        ASSERT_FALSE(ec) << ec.message();
      }
      const auto mapBefore = editor ? editor->Shot(XEditor::kMap) : std::vector<std::uint32_t>{};

      XDragSource stalled(desk, window, FileUri(stalledFile));
      stalled.partSize = kPart;
      stalled.partsBeforeStall = c.partsBeforeStall;
      stalled.Enter();
      stalled.Position(*r);
      ASSERT_TRUE(stalled.Answered("XdndStatus", 10)) << "no answer to the drag";
      stalled.Drop();
      ASSERT_TRUE(stalled.ServeUntil([&] { return stalled.PartsTaken() > c.partsBeforeStall; }, 20))
          << "the transfer never came as far as the source sent it";
      if (!c.nextAtOnce) {
        // Refused within a few seconds, with the program left to itself.
        EXPECT_TRUE(stalled.Answered("XdndFinished", 20)) << "the stalled drop was never answered";
      }

      XDragSource next(desk, window, FileUri(proper));
      if (c.nextInParts) next.partSize = kPart;
      next.Enter();
      next.Position(*r);
      ASSERT_TRUE(next.Answered("XdndStatus", 10)) << "no answer to the next drag";
      EXPECT_EQ(next.Last("XdndStatus").l[1] & 1, 1) << "the next drag refused";
      next.Drop();
      ASSERT_TRUE(next.Answered("XdndFinished", 20)) << "the next drop was never answered";
      EXPECT_EQ(next.Last("XdndFinished").l[1] & 1, 1) << "the next drop answered as not accepted";

      EXPECT_TRUE(stalled.Answered("XdndFinished", 20)) << "the stalled drop was never answered";
      EXPECT_EQ(stalled.Count("XdndFinished"), 1);
      EXPECT_EQ(stalled.Last("XdndFinished").l[1] & 1, 0) << "the stalled drop answered as accepted";

      if (converter) {
        const auto dialog = desk.WaitForWindow("名前を付けて保存", 20);
        ASSERT_TRUE(dialog) << "the next drop's replay was not converted";
        EXPECT_TRUE(Boxes(desk, p, window).empty()) << "a box the user did not ask for";
        ASSERT_TRUE(harness::WaitUntil(
            [&] {
              desk.Focus(*dialog);
              return desk.HasFocus(*dialog);
            },
            10));
        desk.Tap("Return");  // the name it offers
        EXPECT_TRUE(harness::WaitUntil([&] { return fs::exists(folder + "proper.tvm"); }, 10))
            << "not saved under the next drop's replay's name";
        EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*dialog); }, 5));
        EXPECT_FALSE(fs::exists(folder + "stalled.tvm")) << "the stalled drop's replay converted";
      } else {
        EXPECT_TRUE(harness::WaitUntil([&] { return editor->Shot(XEditor::kMap) != mapBefore; }, 20))
            << "the next drop's stage was not loaded";
      }
      EXPECT_TRUE(Boxes(desk, p, window).empty()) << "a box the user did not ask for";
      std::vector<XWindow> late;
      harness::WaitUntil([&] { return !(late = Boxes(desk, p, window)).empty(); }, 1.5);
      EXPECT_TRUE(late.empty()) << "a box came after the drop";
      EXPECT_TRUE((converter ? converter->program : editor->Program()).Running()) << "the program ended";
    }
  }
}

}  // namespace
