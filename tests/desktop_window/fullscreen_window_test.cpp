// The game window's two ways to full screen on a real X server, with and
// without a window manager: the whole 640 x 480 picture fills the screen
// with its shape kept, and leaving gives back the window as it was, in its
// place, at its size, with its border and title bar.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/bitmap.h"
#include "platform/window.h"
#include "support/x_desktop.h"

namespace {

using harness::XDesktop;
using harness::XRect;

// A 5:4 screen: the 4:3 picture is scaled twice and shows with black bands
// of 32 rows above and below.
constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kGrey = 0x808080,
                        kBlack = 0x000000;

// Grey with a 64 x 64 square of its own colour in each corner.
plat::Bitmap Pattern() {
  plat::Bitmap b(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint32_t rgb = kGrey;
      if (x < 64 && y < 64) rgb = kRed;
      if (x >= 576 && y < 64) rgb = kGreen;
      if (x < 64 && y >= 416) rgb = kBlue;
      if (x >= 576 && y >= 416) rgb = kYellow;
      // Frames are red + 256 green + 65536 blue.
      b.pixels[static_cast<std::size_t>(y) * 640 + x] = ((rgb >> 16) & 255) | (rgb & 0xFF00) | ((rgb & 255) << 16);
    }
  return b;
}

bool Near(std::uint32_t got, std::uint32_t want) {
  for (int shift : {0, 8, 16}) {
    const int g = static_cast<int>((got >> shift) & 255), w = static_cast<int>((want >> shift) & 255);
    if (g - w > 12 || w - g > 12) return false;
  }
  return true;
}

struct Probe {
  int x, y;
  std::uint32_t rgb;
};

// Every probe shows its colour (screen coordinates relative to `area`).
std::string Mismatches(const XDesktop& desk, const XRect& area, const std::vector<Probe>& probes) {
  const harness::XImageRgb img = desk.Capture(area);
  std::string out;
  if (img.px.empty()) return "no capture";
  for (const Probe& p : probes) {
    const std::uint32_t got = img.At(p.x, p.y);
    if (!Near(got, p.rgb)) {
      char line[96];
      std::snprintf(line, sizeof line, " (%d,%d) is %06x, not %06x;", p.x, p.y, got, p.rgb);
      out += line;
    }
  }
  return out;
}

const std::vector<Probe> kWindowProbes = {
    {32, 32, kRed}, {608, 32, kGreen}, {32, 448, kBlue}, {608, 448, kYellow}, {320, 240, kGrey}};
// Twice the size, 32 rows down.
const std::vector<Probe> kScreenProbes = {
    {64, 96, kRed},    {1216, 96, kGreen}, {64, 928, kBlue},    {1216, 928, kYellow}, {640, 512, kGrey},
    {140, 300, kGrey}, {640, 8, kBlack},   {640, 1016, kBlack}, {2, 34, kRed},        {1277, 989, kYellow}};

enum class Method { DisplayMode, Desktop };

void RunFullScreenRoundTrip(const XDesktop& desk, bool windowManager, Method method) {
  const plat::Bitmap pattern = Pattern();
  plat::Window win;
  ASSERT_TRUE(win.Create("full screen pattern")) << win.Error();
  win.Show();
  win.Present(pattern);
  const auto xwin = desk.WaitForWindow("full screen pattern", 10);
  ASSERT_TRUE(xwin) << "the window did not show";
  const plat::Bitmap* showing = &pattern;  // the frame presented while waiting
  auto pumpUntil = [&](const std::function<bool()>& done) {
    return harness::WaitUntil(
        [&] {
          plat::PumpMessages();
          win.Present(*showing);
          return done();
        },
        5);
  };
  // Placed (and framed, with a window manager) as a window is.
  std::optional<XRect> before;
  std::vector<long> frame;
  ASSERT_TRUE(pumpUntil([&] {
    before = desk.Rect(*xwin);
    frame = desk.Cardinals(*xwin, "_NET_FRAME_EXTENTS");
    return before && before->w == 640 && before->h == 480 && (!windowManager || (frame.size() == 4 && frame[2] > 0)) &&
           Mismatches(desk, *before, kWindowProbes).empty();
  }));

  // A small change reaches the screen, and so does the way back: frames at
  // rest send only the part that changed.
  plat::Bitmap marked = pattern;
  for (int y = 236; y < 244; ++y)
    for (int x = 317; x < 322; ++x) marked.At(x, y) = 0xFF0000;  // blue
  const std::vector<Probe> markProbes = {{319, 239, kBlue}, {316, 239, kGrey}, {322, 239, kGrey}};
  showing = &marked;
  EXPECT_TRUE(pumpUntil([&] { return Mismatches(desk, *before, markProbes).empty(); }))
      << "a small change:" << Mismatches(desk, *before, markProbes);
  showing = &pattern;
  EXPECT_TRUE(pumpUntil([&] { return Mismatches(desk, *before, kWindowProbes).empty(); }))
      << "back again:" << Mismatches(desk, *before, kWindowProbes);

  // As the game does it: no border, then full screen.
  win.SetBordered(false);
  const bool entered = method == Method::DisplayMode ? win.EnterFullScreenMode(640, 480) : win.EnterFullScreenDesktop();
  ASSERT_TRUE(entered) << win.Error();
  const XRect screen{0, 0, kScreenW, kScreenH};
  EXPECT_TRUE(pumpUntil([&] { return desk.Rect(*xwin) == screen && Mismatches(desk, screen, kScreenProbes).empty(); }))
      << "full screen: window at " << (desk.Rect(*xwin) ? desk.Rect(*xwin)->w : 0) << " x "
      << (desk.Rect(*xwin) ? desk.Rect(*xwin)->h : 0) << ";" << Mismatches(desk, screen, kScreenProbes);

  // Back to the window the user had.
  win.SetBordered(true);
  ASSERT_TRUE(win.LeaveFullScreen()) << win.Error();
  EXPECT_TRUE(pumpUntil([&] {
    const auto now = desk.Rect(*xwin);
    return now == before && desk.Cardinals(*xwin, "_NET_FRAME_EXTENTS") == frame &&
           Mismatches(desk, *before, kWindowProbes).empty();
  })) << "left full screen: "
      << Mismatches(desk, *before, kWindowProbes);
  const auto after = desk.Rect(*xwin);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->x, before->x);
  EXPECT_EQ(after->y, before->y);
  EXPECT_EQ(after->w, 640);
  EXPECT_EQ(after->h, 480);
  if (windowManager) {
    EXPECT_EQ(desk.Cardinals(*xwin, "_NET_FRAME_EXTENTS"), frame) << "border and title bar";
    for (const std::string& state : desk.AtomNames(*xwin, "_NET_WM_STATE"))
      EXPECT_NE(state, "_NET_WM_STATE_FULLSCREEN");
  }
  win.Destroy();
}

// One server for all of them: first bare, then with openbox. The video layer
// stays up the whole time, so the libraries it loads (the GL driver of the
// virtual server among them) are not unloaded with what they keep, which the
// checked builds would report as leaks of an unknown library.
TEST(FullScreenWindow, BothMethodsWithAndWithoutWindowManager) {
  XDesktop desk(false, kScreenW, kScreenH);
  ASSERT_TRUE(desk.Ready()) << desk.Error();
  setenv("DISPLAY", desk.Name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // The server has no graphics hardware: its OpenGL is drawn by the
  // processor, and the window takes the software renderer instead, unless
  // a render driver is named.
  for (const char* renderer : {"", "opengl"}) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
    plat::Window win;
    ASSERT_TRUE(win.Create("renderer")) << win.Error();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(SDL_GetWindowFromID(win.Id())), &info), 0);
    EXPECT_STREQ(info.name, *renderer ? renderer : "software");
  }
  // Without graphics hardware the frames go straight onto the window's
  // surface, which full screen replaces: every way of showing is tried.
  for (bool windowManager : {false, true}) {
    if (windowManager) {
      ASSERT_TRUE(desk.StartWindowManager()) << desk.Error();
    }
    for (const char* renderer : {"", "software", "opengl"}) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, renderer);
      for (Method method : {Method::DisplayMode, Method::Desktop}) {
        SCOPED_TRACE(std::string(windowManager ? "openbox, " : "no window manager, ") +
                     (*renderer ? std::string(renderer) + " renderer, " : std::string()) +
                     (method == Method::DisplayMode ? "display mode" : "desktop"));
        RunFullScreenRoundTrip(desk, windowManager, method);
      }
    }
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
}

}  // namespace
