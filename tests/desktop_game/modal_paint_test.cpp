// The game's window while a modal window is up (the close question, the
// replay save dialog), with SDL's default renderer and with the software
// one, with and without a window manager: it keeps showing its last frame
// and shows it again when a window that covered it goes away. The save
// dialog takes the keyboard when it opens and gives it back to the game when
// it closes.
#include <gtest/gtest.h>
// After the test framework: Xlib's macros would hide its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/x_desktop.h"

namespace {

using harness::XDesktop;
using harness::XImageRgb;
using harness::XProgram;
using harness::XProgramFolder;
using harness::XRect;
using harness::XWindow;

constexpr const char* kCaption = "Tovarinelle ver.Brimax";
constexpr const char* kSaveDialog = "名前を付けて保存";

struct Desktop {
  bool windowManager;
  const char* renderer;  // "" for SDL's default
};

std::string Name(const Desktop& s) {
  return std::string(s.windowManager ? "with" : "without") + " a window manager, renderer " +
         (s.renderer[0] ? s.renderer : "default");
}

struct Game {
  XProgramFolder folder{"brimax"};
  XProgram program;
  XWindow window = 0;
  std::optional<XRect> rect;
  Game(const XDesktop& desk, const Desktop& setup) {
    std::vector<std::string> env = desk.Environment();
    env.push_back("XDG_RUNTIME_DIR=" + folder.Path());  // its own single-copy lock
    if (setup.renderer[0]) env.push_back(std::string("SDL_RENDER_DRIVER=") + setup.renderer);
    program = XProgram({folder.Program()}, env, folder.Path());
    const auto w = desk.WaitForWindow(kCaption, 20);
    if (!w) return;
    window = *w;
    if (!setup.windowManager) desk.Focus(window);  // nobody else gives it the keyboard
    harness::WaitUntil([&] { return (rect = desk.Rect(window)) && rect->w == 640; }, 10);
  }
};

// Pixels of `a` and `b` that differ, leaving out the area `skip` (relative).
int Differences(const XImageRgb& a, const XImageRgb& b, const std::optional<XRect>& skip) {
  if (a.w != b.w || a.h != b.h || a.px.empty()) return -1;
  int n = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      if (skip && x >= skip->x && x < skip->x + skip->w && y >= skip->y && y < skip->y + skip->h) continue;
      n += a.At(x, y) != b.At(x, y);
    }
  return n;
}

int NonBlack(const XImageRgb& img, const std::optional<XRect>& skip) {
  XImageRgb black = img;
  for (auto& p : black.px) p = 0;
  return Differences(img, black, skip);
}

// The area of `w` with its frame and some room around, relative to `to`.
std::optional<XRect> AreaOver(const XDesktop& desk, XWindow w, const XRect& to) {
  const auto r = desk.Rect(w);
  if (!r) return std::nullopt;
  constexpr int margin = 40;
  return XRect{r->x - to.x - margin, r->y - to.y - margin, r->w + 2 * margin, r->h + 2 * margin};
}

// Lays a white window over `area` and takes it away again; true when the
// cover was seen on the screen.
bool CoverAndUncover(const XDesktop& desk, const XRect& area) {
  Display* x = desk.X();
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = WhitePixel(x, DefaultScreen(x));
  const ::Window cover = XCreateWindow(x, DefaultRootWindow(x), area.x, area.y, static_cast<unsigned>(area.w),
                                       static_cast<unsigned>(area.h), 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(x, cover);
  XSync(x, False);
  const XRect corner{area.x + 2, area.y + 2, 8, 8};
  const bool seen = harness::WaitUntil(
      [&] {
        const XImageRgb img = desk.Capture(corner);
        for (auto p : img.px)
          if (p != 0xFFFFFF) return false;
        return true;
      },
      5);
  XDestroyWindow(x, cover);
  XSync(x, False);
  return seen;
}

// The window's picture comes back as it was before it was covered (outside
// `skip`); the number of pixels that still differ.
int AfterUncovering(const XDesktop& desk, const XRect& game, const XImageRgb& before,
                    const std::optional<XRect>& skip) {
  int diff = -1;
  harness::WaitUntil([&] { return (diff = Differences(desk.Capture(game), before, skip)) == 0; }, 5);
  return diff;
}

// Waits until the window's picture stands still (outside `skip`): the same
// picture captured twice in a row, which `still` then holds.
bool StandsStill(const XDesktop& desk, const XRect& area, const std::optional<XRect>& skip, XImageRgb& still) {
  return harness::WaitUntil(
      [&] {
        const XImageRgb now = desk.Capture(area);
        const bool same = Differences(now, still, skip) == 0;
        still = now;
        return same;
      },
      5);
}

class ModalPaint : public testing::TestWithParam<Desktop> {};

// The close question: the frame stays behind the box, and comes back when
// a window laid over the game goes away.
TEST_P(ModalPaint, CloseQuestionKeepsTheFrame) {
  const Desktop setup = GetParam();
  XDesktop desk(setup.windowManager);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  Game game(desk, setup);
  ASSERT_NE(game.window, 0u) << "no game window";
  ASSERT_TRUE(game.rect);
  const XRect area = *game.rect;
  // The opening's white picture is up.
  ASSERT_TRUE(harness::WaitUntil([&] { return NonBlack(desk.Capture(area), std::nullopt) > 640 * 400; }, 20));

  desk.AskToClose(game.window);
  const auto box = desk.WaitForWindow(kCaption, 10, {game.window});
  ASSERT_TRUE(box) << "no close question";
  std::optional<XRect> skip;
  ASSERT_TRUE(harness::WaitUntil([&] { return (skip = AreaOver(desk, *box, area)).has_value(); }, 5));
  // The game stands still behind its box: one picture, seen twice alike.
  XImageRgb before;
  ASSERT_TRUE(StandsStill(desk, area, skip, before));
  EXPECT_GT(NonBlack(before, skip), 640 * 200) << Name(setup) << ": the window is black behind the box";

  ASSERT_TRUE(CoverAndUncover(desk, area)) << "the cover did not show";
  EXPECT_EQ(AfterUncovering(desk, area, before, skip), 0)
      << Name(setup) << ": pixels of the game's window not shown again after it was uncovered";
  EXPECT_TRUE(game.program.Running());
}

// Presses a key while `done` does not hold yet, up to `seconds`.
bool TapUntil(const XDesktop& desk, const std::string& key, const std::function<bool()>& done, double seconds) {
  return harness::WaitUntil(
      [&] {
        if (done()) return true;
        desk.Tap(key);
        return harness::WaitUntil(done, 0.35);
      },
      seconds);
}

// The save dialog from the pause menu: the frame stays behind it and comes
// back when uncovered; the dialog has the keyboard (a name typed into it is
// the saved file's name), and once it is closed the game has it again (R
// opens the dialog once more).
TEST_P(ModalPaint, SaveDialogKeepsTheFrameAndHandsTheKeyboardBack) {
  const Desktop setup = GetParam();
  XDesktop desk(setup.windowManager);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  Game game(desk, setup);
  ASSERT_NE(game.window, 0u) << "no game window";
  ASSERT_TRUE(game.rect);
  const XRect area = *game.rect;
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 10)) << "no keyboard";

  // Z through the opening and the title to the stage menu (its four boxes
  // along the bottom), then PLAY.
  auto stageMenu = [&] {
    const XImageRgb img = desk.Capture(area);
    for (auto [x, y] : {std::pair{205, 445}, {275, 465}, {340, 445}, {425, 465}})
      if (img.px.empty() || img.At(x, y) != 0x141430) return false;
    return true;
  };
  ASSERT_TRUE(TapUntil(desk, "z", stageMenu, 40)) << "the stage menu did not come";
  desk.Tap("Right");
  ASSERT_TRUE(TapUntil(
      desk, "z", [&] { return !stageMenu(); }, 10))
      << "the stage did not start";

  // In play (once the intro is over), Esc opens the pause menu and R the
  // save dialog. The menu takes no key while it opens, and Esc again closes
  // it: each try waits longer for the menu before R, so that on a busy
  // machine a try does not keep coming too early.
  XImageRgb last;
  std::optional<XWindow> dialog;
  double menuWait = 0.4;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        desk.Tap("Escape");
        harness::WaitUntil([] { return false; }, menuWait);
        menuWait = std::min(menuWait * 1.5, 4.0);
        last = desk.Capture(area);
        desk.Tap("r");
        return (dialog = desk.WaitForWindow(kSaveDialog, 1.5)).has_value();
      },
      60))
      << "no save dialog";
  ASSERT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(*dialog); }, 10))
      << Name(setup) << ": the dialog does not take the keyboard";

  std::optional<XRect> skip;
  ASSERT_TRUE(harness::WaitUntil([&] { return (skip = AreaOver(desk, *dialog, area)).has_value(); }, 5));
  XImageRgb shown;
  ASSERT_TRUE(StandsStill(desk, area, skip, shown));
  const int outside = area.w * area.h - skip->w * skip->h;
  EXPECT_GT(NonBlack(shown, skip), outside / 2) << Name(setup) << ": the window is black behind the dialog";
  // The pause menu's last frame, but for its blinking cursor.
  EXPECT_LT(Differences(shown, last, skip), 8000) << Name(setup) << ": not the last frame behind the dialog";

  ASSERT_TRUE(CoverAndUncover(desk, area)) << "the cover did not show";
  EXPECT_EQ(AfterUncovering(desk, area, shown, skip), 0)
      << Name(setup) << ": pixels of the game's window not shown again after it was uncovered";

  // A name typed into the dialog saves the replay.
  if (!desk.HasFocus(*dialog)) desk.Focus(*dialog);  // the cover may have moved the keyboard
  desk.Type("kept");
  desk.Tap("Return");
  const std::string saved = game.folder.Path() + "kept.rpy";
  EXPECT_TRUE(harness::WaitUntil([&] { return std::filesystem::exists(saved); }, 10)) << "nothing at " << saved;
  EXPECT_TRUE(harness::WaitUntil([&] { return !desk.Shown(*dialog); }, 5));

  // The game has the keyboard again: R opens the dialog once more.
  EXPECT_TRUE(harness::WaitUntil([&] { return desk.HasFocus(game.window); }, 5))
      << Name(setup) << ": the keyboard did not come back to the game";
  std::optional<XWindow> again;
  EXPECT_TRUE(harness::WaitUntil(
      [&] {
        desk.Tap("r");
        return (again = desk.WaitForWindow(kSaveDialog, 1.0)).has_value();
      },
      10))
      << Name(setup) << ": a key after the dialog does not reach the game";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ModalPaint,
                         testing::Values(Desktop{true, ""}, Desktop{true, "software"}, Desktop{false, ""},
                                         Desktop{false, "software"}),
                         [](const testing::TestParamInfo<Desktop>& info) {
                           return std::string(info.param.windowManager ? "Wm" : "NoWm") +
                                  (info.param.renderer[0] ? "Software" : "Default");
                         });

}  // namespace
