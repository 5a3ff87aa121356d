// The game itself on a desktop of its own, driven by real keys and clicks:
// the close question shows its caption whole in the window manager's title
// bar and leaves the screen the moment it is answered, and F
// fills the screen and gives the window back with its border and title bar
// (the picture itself is checked on the window alone, desktop_window).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/x_desktop.h"

namespace {

using harness::XDesktop;
using harness::XProgram;
using harness::XProgramFolder;
using harness::XRect;

constexpr const char* kCaption = "Tovarinelle ver.Brimax";

// Settings with every byte at its default but the full-screen method.
void WriteSettings(const XProgramFolder& folder, int fullScreenByDisplayMode) {
  std::vector<char> cfg = {1, 2, 3, 4, 1, 0, 1, 0, 0, 0, 1, static_cast<char>(fullScreenByDisplayMode), 1};
  cfg.resize(44, 0);
  std::ofstream(folder.Path() + "savedata/brimax.cfg", std::ios::binary).write(cfg.data(), 44);
}

struct RunningGame {
  XProgramFolder folder{"brimax"};
  XProgram program;
  harness::XWindow window = 0;

  RunningGame(const XDesktop& desk, int fullScreenByDisplayMode) {
    WriteSettings(folder, fullScreenByDisplayMode);
    // Its own lock folder: another game running on this machine (a player's,
    // or another test's) does not make this one a second copy.
    std::vector<std::string> env = desk.Environment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.Path());
    program = XProgram({folder.Program()}, env, folder.Path());
    // Up and in its own loop, where it answers a close request.
    const auto w = desk.WaitForWindow(kCaption, 20);
    if (w && desk.WaitForPicture(*w, 30)) window = *w;
  }
};

// The title bar above a window's client area, as the window manager draws it.
std::optional<harness::XImageRgb> TitleBar(const XDesktop& desk, harness::XWindow w) {
  const auto r = desk.Rect(w);
  const std::vector<long> frame = desk.Cardinals(w, "_NET_FRAME_EXTENTS");
  if (!r || frame.size() != 4 || frame[2] <= 2) return std::nullopt;
  return desk.Capture(XRect{r->x, static_cast<int>(r->y - frame[2] + 1), r->w, static_cast<int>(frame[2] - 2)});
}

// The columns of a title bar that are not plain background (the most common
// column), as a string of '#' and '.'.
std::string InkColumns(const harness::XImageRgb& bar) {
  std::vector<std::vector<std::uint32_t>> columns(static_cast<std::size_t>(bar.w));
  for (int x = 0; x < bar.w; ++x)
    for (int y = 0; y < bar.h; ++y) columns[static_cast<std::size_t>(x)].push_back(bar.At(x, y));
  std::size_t best = 0;
  int bestCount = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int n = static_cast<int>(std::count(columns.begin(), columns.end(), columns[i]));
    if (n > bestCount) best = i, bestCount = n;
  }
  std::string ink;
  for (const auto& c : columns) ink += c == columns[best] ? '.' : '#';
  return ink;
}

// The ink of a caption alone: the caption on a wide window's title bar,
// from its first to its last inked column, the frame's icon and buttons
// left out (they sit at the ends, far from the centred caption).
std::string CaptionInk(const std::string& ink) {
  const std::size_t mid = ink.size() / 2;
  std::size_t from = ink.find('#', ink.size() / 6), to = ink.rfind('#', ink.size() * 5 / 6);
  if (from == std::string::npos || to == std::string::npos || from > mid || to < mid) return {};
  return ink.substr(from, to - from + 1);
}

TEST(GameDesktop, CloseQuestionShowsItsCaptionWhole) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  RunningGame game(desk, 1);
  ASSERT_NE(game.window, 0u) << "the game window did not show";
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 10)) << "no keyboard";
  desk.Key("Alt_L", true);
  desk.Tap("F4");
  desk.Key("Alt_L", false);
  const auto box = desk.WaitForWindow(kCaption, 10, {game.window});
  ASSERT_TRUE(box) << "no close question";
  std::optional<harness::XImageRgb> boxBar;
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(*box) && (boxBar = TitleBar(desk, *box)); }, 10));

  // The same caption on a wide window of our own, active as the box was.
  Display* x = desk.X();
  const unsigned long wide = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 900, 60, 0, 0, 0xFFFFFF);
  const std::string caption = kCaption;
  Xutf8SetWMProperties(x, wide, caption.c_str(), caption.c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  XMapWindow(x, wide);
  XSync(x, False);
  std::optional<harness::XImageRgb> wideBar;
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.Shown(wide) && TitleBar(desk, wide); }, 10));
  const auto wr = desk.Rect(wide);
  ASSERT_TRUE(wr);
  desk.Click(wr->x + wr->w / 2, wr->y + wr->h / 2);
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(wide); }, 10));
  // Drawn as active once the window manager has had its turn.
  std::string want;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        wideBar = TitleBar(desk, wide);
        if (!wideBar) return false;
        const std::string again = CaptionInk(InkColumns(*wideBar));
        const bool settled = !again.empty() && again == want;
        want = again;
        return settled;
      },
      10));
  const std::string shown = InkColumns(*boxBar);
  EXPECT_NE(shown.find(want), std::string::npos)
      << "the box's title bar cuts the caption\n  box:      " << shown << "\n  caption:  " << want;
  XDestroyWindow(x, wide);
  XSync(x, False);
}

TEST(GameDesktop, CloseQuestionLeavesTheScreenWhenAnswered) {
  XDesktop desk(true);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  RunningGame game(desk, 1);
  ASSERT_NE(game.window, 0u) << "the game window did not show";

  // The window manager's close (Alt+F4) asks first; No keeps the game.
  auto ask = [&]() -> std::optional<harness::XWindow> {
    if (!harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 10)) return std::nullopt;
    desk.Key("Alt_L", true);
    desk.Tap("F4");
    desk.Key("Alt_L", false);
    return desk.WaitForWindow(kCaption, 10, {game.window});
  };
  const auto box = ask();
  ASSERT_TRUE(box) << "no close question";
  const auto r = desk.Rect(*box);
  ASSERT_TRUE(r);
  desk.Click(r->x + r->w - 70, r->y + r->h - 27);  // いいえ
  EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5)) << "the answered box stays on the screen";
  EXPECT_TRUE(game.program.Running());
  EXPECT_TRUE(desk.Shown(game.window));

  // Yes ends the game.
  const auto again = ask();
  ASSERT_TRUE(again) << "no second close question";
  const auto r2 = desk.Rect(*again);
  ASSERT_TRUE(r2);
  desk.Click(r2->x + r2->w - 180, r2->y + r2->h - 27);  // はい
  EXPECT_TRUE(game.program.WaitForExit(10)) << "the game goes on after Yes";
}

// Every close request asks, however many were answered No before, and also
// when it comes a while after the last answer, as a player asks again: with
// a window manager by its close button, without one by the request it would
// send. Each question is on the screen in front of the game, with the
// keyboard (a box mapped behind the game is no question a player sees), and
// tells the window manager it is the game's. No
// twice keeps the game; Yes the third time ends it, and well.
void EveryCloseRequestAsks(bool windowManager) {
  XDesktop desk(windowManager);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  RunningGame game(desk, 1);
  ASSERT_NE(game.window, 0u) << "the game window did not show";
  if (!windowManager) desk.Focus(game.window);
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 10)) << "no keyboard";
  for (int request = 1; request <= 3; ++request) {
    SCOPED_TRACE("request " + std::to_string(request));
    // The player looks at the game a moment before asking again.
    if (request > 1) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (windowManager)
      desk.ClickCloseButton(game.window);
    else
      desk.AskToClose(game.window);
    const auto box = desk.WaitForWindow(kCaption, 10, {game.window});
    ASSERT_TRUE(box) << "no close question";
    std::optional<XRect> r;
    bool inFront = false;
    ASSERT_TRUE(harness::WaitUntil(
        [&] {
          inFront = desk.StackedAbove(*box, game.window);
          return (r = desk.Rect(*box)) && inFront && desk.HasFocus(*box);
        },
        5))
        << (inFront ? "the question has no keyboard" : "the question is behind the game");
    // The game's own question: a window manager keeps it with the game.
    EXPECT_EQ(desk.Cardinals(*box, "WM_TRANSIENT_FOR"), std::vector<long>{static_cast<long>(game.window)});
    const bool yes = request == 3;
    desk.Click(r->x + r->w - (yes ? 180 : 70), r->y + r->h - 27);
    if (yes) break;
    EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*box); }, 5)) << "the answered box stays";
    ASSERT_TRUE(game.program.Running()) << "the game ended after No";
    ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 10)) << "the keyboard did not come back";
  }
  ASSERT_TRUE(game.program.WaitForExit(10)) << "the game goes on after Yes";
  ASSERT_TRUE(game.program.ExitStatus());
  EXPECT_TRUE(WIFEXITED(*game.program.ExitStatus())) << "status " << *game.program.ExitStatus();
  EXPECT_EQ(WEXITSTATUS(*game.program.ExitStatus()), 0);
}

TEST(GameDesktop, EveryCloseRequestAsksWithWindowManager) { EveryCloseRequestAsks(true); }
TEST(GameDesktop, EveryCloseRequestAsksWithoutWindowManager) { EveryCloseRequestAsks(false); }

// F pressed as a player presses it: held for a moment, released, and pressed
// again while nothing happened (a press during the game's settle wait after
// a switch is not seen, as the game means it).
bool PressFUntil(const XDesktop& desk, const std::function<bool()>& done) {
  return harness::WaitUntil(
      [&] {
        desk.Key("f", true);
        const bool switched = harness::WaitUntil(done, 0.4);
        desk.Key("f", false);
        return switched || harness::WaitUntil(done, 0.3);
      },
      15);
}

void FullScreenAndBack(bool windowManager, int fullScreenByDisplayMode) {
  XDesktop desk(windowManager);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  RunningGame game(desk, fullScreenByDisplayMode);
  ASSERT_NE(game.window, 0u) << "the game window did not show";
  if (!windowManager) desk.Focus(game.window);  // nobody else gives it the keyboard
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 10)) << "no keyboard";
  std::optional<XRect> before;
  std::vector<long> frame;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        before = desk.Rect(game.window);
        frame = desk.Cardinals(game.window, "_NET_FRAME_EXTENTS");
        return before && (!windowManager || (frame.size() == 4 && frame[2] > 0));
      },
      5));
  EXPECT_EQ(before->w, 640);
  EXPECT_EQ(before->h, 480);

  const XRect screen{0, 0, desk.Width(), desk.Height()};
  EXPECT_TRUE(PressFUntil(desk, [&] { return desk.Rect(game.window) == screen; })) << "F does not fill the screen";

  EXPECT_TRUE(PressFUntil(desk, [&] {
    return desk.Rect(game.window) == before &&
           (!windowManager || desk.Cardinals(game.window, "_NET_FRAME_EXTENTS") == frame);
  })) << "F again does not give the window back as it was";
  if (windowManager) {
    EXPECT_EQ(desk.Cardinals(game.window, "_NET_FRAME_EXTENTS"), frame) << "border and title bar";
    for (const std::string& state : desk.AtomNames(game.window, "_NET_WM_STATE"))
      EXPECT_NE(state, "_NET_WM_STATE_FULLSCREEN");
  }
}

TEST(GameDesktop, FullScreenByDeviceWithWindowManager) { FullScreenAndBack(true, 0); }
TEST(GameDesktop, FullScreenByDisplayModeWithoutWindowManager) { FullScreenAndBack(false, 1); }

}  // namespace
