// Files dragged from a window of the test's own and dropped on each
// program's window, as a file manager drops them (the XDND protocol): each
// drop gets exactly one answer, "accepted, copied", and no source ends a
// program by closing its window at a moment it may close it.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run_folder.h"
#include "support/x_desktop.h"

namespace {

namespace fs = std::filesystem;
using harness::XDesktop;
using harness::XProgram;
using harness::XProgramFolder;
using harness::XWindow;

struct Program {
  const char* name;
  const char* caption;     // of its window
  const char* boxCaption;  // of its message boxes
};
const Program kConverter{"rpy_to_tvm", "RpyToTvm", "RpyToTvm"};
const Program kEditor{"brimax_edit", "ステージエディタ", "ver.Brimaxステージエディタ"};
const Program kGame{"brimax", "Tovarinelle ver.Brimax", "Tovarinelle ver.Brimax"};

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
    if (const auto w = desk.WaitForWindow(p.caption, 20)) window = *w;
  }
};

// The source of a drag: a window of the test's own that owns the drag's
// selection, sends the XDND messages to the target, serves the transfer of
// the dropped file list and keeps every answer the target sends.
class DragSource {
 public:
  DragSource(const XDesktop& desk, XWindow target, std::string uris)
      : x_(desk.X()), target_(target), uris_(std::move(uris)) {
    window_ = id_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x_, Atom("XdndSelection"), window_, CurrentTime);
    XSync(x_, False);
  }
  ~DragSource() { Close(); }

  // Takes the window away, as a source may once it has its answer. Later
  // messages still name it, as those of a source that has just gone do.
  void Close() {
    if (!window_) return;
    XDestroyWindow(x_, window_);
    XSync(x_, False);
    window_ = 0;
  }

  void Enter() { Send("XdndEnter", 5L << 24, static_cast<long>(Atom("text/uri-list")), 0, 0); }
  // Over the middle of the target's window.
  void Position(const harness::XRect& r) {
    Send("XdndPosition", 0, ((r.x + r.w / 2L) << 16) | (r.y + r.h / 2L), CurrentTime,
         static_cast<long>(Atom("XdndActionCopy")));
  }
  void Drop() { Send("XdndDrop", 0, CurrentTime, 0, 0); }
  void Leave() { Send("XdndLeave", 0, 0, 0, 0); }

  // Serves the transfer and gathers answers until `done` holds.
  bool ServeUntil(const std::function<bool()>& done, double seconds) {
    return harness::WaitUntil(
        [&] {
          Serve();
          return done();
        },
        seconds);
  }
  bool Answered(const char* message, double seconds) {
    return ServeUntil([&] { return Count(message) > 0; }, seconds);
  }
  int Count(const char* message) const {
    int n = 0;
    for (const auto& a : answers_) n += a.message_type == Atom(message);
    return n;
  }
  const std::vector<XClientMessageEvent>& Answers() const { return answers_; }
  ::Atom Atom(const char* name) const { return XInternAtom(x_, name, False); }

  // Called for each answer as it comes (the source may close then).
  std::function<void(const XClientMessageEvent&)> onAnswer;

 private:
  void Send(const char* message, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target_;
    e.xclient.message_type = Atom(message);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(id_);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(x_, target_, False, NoEventMask, &e);
    XSync(x_, False);
  }

  void Serve() {
    XSync(x_, False);
    while (XPending(x_) > 0) {
      XEvent e;
      XNextEvent(x_, &e);
      if (e.type == ClientMessage && window_ && e.xclient.window == window_) {
        answers_.push_back(e.xclient);
        if (onAnswer) onAnswer(e.xclient);
      }
      if (e.type == SelectionRequest && window_) {
        const XSelectionRequestEvent& q = e.xselectionrequest;
        XChangeProperty(x_, q.requestor, q.property, q.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris_.data()), static_cast<int>(uris_.size()));
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = q.requestor;
        n.xselection.selection = q.selection;
        n.xselection.target = q.target;
        n.xselection.property = q.property;
        n.xselection.time = q.time;
        XSendEvent(x_, q.requestor, False, NoEventMask, &n);
        XSync(x_, False);
      }
    }
  }

  Display* x_;
  XWindow target_;
  std::string uris_;
  ::Window window_ = 0;  // 0 once closed
  ::Window id_ = 0;      // the window's id, kept
  std::vector<XClientMessageEvent> answers_;
};

std::string FileUri(const std::string& path) { return "file://" + path + "\r\n"; }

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

      DragSource source(desk, run.window, FileUri(run.replay) + FileUri(run.replay));
      if (closesAfterAnswer)
        source.onAnswer = [&](const XClientMessageEvent& a) {
          if (a.message_type == source.Atom("XdndFinished")) source.Close();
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
      for (const auto& a : source.Answers()) {
        if (a.message_type != source.Atom("XdndFinished")) continue;
        EXPECT_EQ(a.data.l[0], static_cast<long>(run.window));
        EXPECT_EQ(a.data.l[1] & 1, 1) << "answered as not accepted";
        EXPECT_EQ(a.data.l[2], static_cast<long>(source.Atom("XdndActionCopy")));
      }
      EXPECT_TRUE(run.program.Running()) << "the program ended: status " << run.program.ExitStatus().value_or(-1);
    }
  }
}

// A source that goes away in the middle of a drag, before the program has
// answered where the drag is: the answer goes to a window that is no more
// (an X error for the program), which ends no program. A second drag is
// answered as usual.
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
      DragSource gone(desk, run.window, FileUri(run.replay));
      gone.Enter();
      gone.Close();
      gone.Position(*r);
    }
    DragSource source(desk, run.window, FileUri(run.replay));
    source.Enter();
    source.Position(*r);
    EXPECT_TRUE(source.Answered("XdndStatus", 10)) << "no answer to the second drag";
    source.Leave();
    EXPECT_TRUE(run.program.Running()) << "the program ended: status " << run.program.ExitStatus().value_or(-1);
  }
}

}  // namespace
