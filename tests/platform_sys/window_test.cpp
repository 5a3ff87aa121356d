#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/cpu.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "support/pixel_paths.h"
#include "support/session.h"

namespace {

// Every test here runs on SDL's dummy video driver (no screen).
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(window.Create("Tovarinelle ver.Brimax")) << window.Error();
  }

  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = window.Id();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void PushDrop(Uint32 type, const char* file = nullptr) {
    SDL_Event e{};
    e.type = type;
    e.drop.file = file ? SDL_strdup(file) : nullptr;
    e.drop.windowID = window.Id();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void PushKey(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.windowID = window.Id();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  harness::KeyboardScope keyboard;
  plat::Window window;
};

plat::Bitmap TestFrame() {
  plat::Bitmap frame(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) frame.At(x, y) = plat::Rgb(x & 255, y & 255, (x + y) & 255);
  frame.At(0, 0) = plat::Rgb(255, 0, 0);
  frame.At(639, 479) = plat::Rgb(0, 0, 255);
  return frame;
}

TEST_F(WindowTest, CreatedHiddenWithItsClientSizeAndCaption) {
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(window.Active());
  int w = 0, h = 0;
  window.ClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(window.Caption(), "Tovarinelle ver.Brimax");
  window.SetCaption("RpyToTvm");
  EXPECT_EQ(window.Caption(), "RpyToTvm");
  window.SetIcon(plat::Bitmap(32, 32, plat::Rgb(0, 128, 255)), plat::kBlack);
  plat::Bitmap broken(32, 32);
  broken.pixels.clear();
  window.SetIcon(broken);  // refused, not read past

  window.Show();
  EXPECT_TRUE(window.Visible());
  EXPECT_TRUE(window.Active());
  window.Hide();
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(window.Active());
}

TEST_F(WindowTest, PresentShowsTheFrameWithRedInTheLowByte) {
  window.Show();
  EXPECT_EQ(window.ReadPixels(), std::nullopt);  // nothing shown yet
  const plat::Bitmap frame = TestFrame();
  ASSERT_TRUE(window.Present(frame)) << window.Error();
  auto shown = window.ReadPixels();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->width, 640);
  ASSERT_EQ(shown->height, 480);
  EXPECT_EQ(shown->At(0, 0), plat::Rgb(255, 0, 0));
  EXPECT_EQ(shown->At(639, 479), plat::Rgb(0, 0, 255));
  EXPECT_TRUE(shown->pixels == frame.pixels);

  // A width that is no multiple of eight: the row ends come through too.
  plat::Bitmap odd(13, 9);
  for (int i = 0; i < 13 * 9; ++i) odd.pixels[i] = plat::Rgb(i * 7, 255 - i, i * 31);
  ASSERT_TRUE(window.Present(odd)) << window.Error();
  shown = window.ReadPixels();
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->pixels == odd.pixels);

  // A frame of the wrong size or without pixels is refused, not read past.
  plat::Bitmap broken(640, 480);
  broken.pixels.resize(10);
  EXPECT_FALSE(window.Present(broken));
  EXPECT_FALSE(window.Present(plat::Bitmap()));
}

TEST(WindowRows, AFrameThatChangesAFewRowsShowsWhole) {
  // Rows the same as the frame before are not written again: a change in
  // one pixel of a row, at its start, in its middle or at its end (also past
  // the last whole block of eight pixels) must still show, and so must the
  // way back.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (const int width : {640, 100}) {
    const int height = width == 640 ? 480 : 10;
    plat::Window window;
    ASSERT_TRUE(window.Create("rows", width, height)) << window.Error();
    window.Show();
    plat::Bitmap first(width, height);
    for (int i = 0; i < width * height; ++i) first.pixels[i] = plat::Rgb(i * 7, 255 - i % 256, i * 31);
    ASSERT_TRUE(window.Present(first)) << window.Error();
    const std::vector<std::pair<int, int>> places = {
        {0, 1}, {width / 2, height / 2}, {width - 1, height - 2}, {width - 5, 0}};
    for (const auto& [x, y] : places) {
      SCOPED_TRACE(std::to_string(width) + " wide, pixel " + std::to_string(x) + "," + std::to_string(y));
      plat::Bitmap next = first;
      next.At(x, y) ^= 0x010101;
      ASSERT_TRUE(window.Present(next)) << window.Error();
      auto shown = window.ReadPixels();
      ASSERT_TRUE(shown.has_value());
      EXPECT_TRUE(shown->pixels == next.pixels);
      ASSERT_TRUE(window.Present(first)) << window.Error();
      ASSERT_TRUE(window.Present(first)) << window.Error();  // nothing changed
      shown = window.ReadPixels();
      ASSERT_TRUE(shown.has_value());
      EXPECT_TRUE(shown->pixels == first.pixels);
    }
  }
}

TEST(WindowRows, PlainAndAvx2RowCopiesShowTheSamePixels) {
  // The frame's trip onto the window's surface (red and blue swapped, and
  // rows compared with what is shown) exists twice on x86: both must show
  // every frame exactly, whatever the width's tail past the last block of
  // eight pixels and wherever in a row a change lies.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const harness::PixelPaths pixelPaths;
  const std::vector<bool>& paths = pixelPaths.Avx2;
  for (const bool avx2 : paths) {
    plat::Cpu.avx2 = avx2;
    for (const int width : {1, 7, 8, 9, 23, 640}) {
      SCOPED_TRACE(std::string(avx2 ? "AVX2" : "plain") + ", " + std::to_string(width) + " wide");
      plat::Window window;
      ASSERT_TRUE(window.Create("rows", width, 6)) << window.Error();
      window.Show();
      std::uint32_t seed = 12345;
      auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
      plat::Bitmap frame(width, 6);
      for (plat::Colour& c : frame.pixels) c = next() & 0xFFFFFF;
      for (int step = 0; step < 40; ++step) {
        ASSERT_TRUE(window.Present(frame)) << window.Error();
        const auto shown = window.ReadPixels();
        ASSERT_TRUE(shown.has_value());
        ASSERT_EQ(shown->pixels, frame.pixels) << "step " << step;
        // One or two pixels change anywhere, or nothing does.
        for (int k = static_cast<int>(next() % 3); k > 0; --k)
          frame.pixels[next() % frame.pixels.size()] ^= (next() & 0xFFFFFF) | 1;
      }
    }
  }
}

TEST_F(WindowTest, TheLastFrameOutlivesAChangeOfWindowSize) {
  // A frame of the window's own size may go straight onto the window's
  // surface, which a change of size throws away: the frame must still show
  // (scaled) afterwards, on a repaint too, and at the old size again.
  window.Show();
  const plat::Bitmap frame = TestFrame();
  ASSERT_TRUE(window.Present(frame)) << window.Error();
  window.SetClientSize(800, 600);
  window.Repaint();
  auto shown = window.ReadPixels();
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->pixels == frame.pixels);

  plat::Bitmap next = TestFrame();
  next.At(320, 240) = plat::Rgb(1, 2, 3);
  ASSERT_TRUE(window.Present(next)) << window.Error();  // scaled, through the texture
  window.SetClientSize(640, 480);
  ASSERT_TRUE(window.EnterFullScreenDesktop()) << window.Error();
  ASSERT_TRUE(window.LeaveFullScreen()) << window.Error();
  shown = window.ReadPixels();
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->pixels == next.pixels);

  ASSERT_TRUE(window.Present(frame)) << window.Error();  // straight on again
  window.Repaint();
  shown = window.ReadPixels();
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->pixels == frame.pixels);
}

TEST(WindowFormat, TheTextureFormatMatchesTheGamesColourValues) {
  // Independent of the window: the pixel format the frames are uploaded in
  // must read a colour value as red + 256 green + 65536 blue.
  SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_XBGR8888);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(SDL_MapRGB(format, 255, 0, 0), plat::Rgb(255, 0, 0));
  EXPECT_EQ(SDL_MapRGB(format, 0, 255, 0), plat::Rgb(0, 255, 0));
  EXPECT_EQ(SDL_MapRGB(format, 0, 0, 255), plat::Rgb(0, 0, 255));
  SDL_FreeFormat(format);
}

TEST_F(WindowTest, CloseRequestIsQueuedOnceOrGoesToTheHandler) {
  window.Show();
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);  // the system's request in the same batch
  plat::PumpMessages();
  EXPECT_TRUE(window.TakeCloseRequest());
  EXPECT_FALSE(window.TakeCloseRequest());

  int asked = 0;
  window.SetCloseHandler([&] { ++asked; });
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  plat::PumpMessages();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(window.TakeCloseRequest());
  EXPECT_TRUE(window.Visible()) << "closing is the program's decision";
}

TEST_F(WindowTest, DroppedFilesArriveOneListPerDrop) {
  PushDrop(SDL_DROPBEGIN);
  PushDrop(SDL_DROPFILE, "/home/u/stage1.tvm");
  PushDrop(SDL_DROPFILE, "/home/u/ステージ2.tvm");
  PushDrop(SDL_DROPCOMPLETE);
  PushDrop(SDL_DROPFILE, "/home/u/play.rpy");  // a drop without begin/complete marks
  PushDrop(SDL_DROPBEGIN);
  PushDrop(SDL_DROPTEXT, "some text");
  PushDrop(SDL_DROPCOMPLETE);  // text only: no files
  plat::PumpMessages();

  auto first = window.TakeDrop();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, (std::vector<std::string>{"/home/u/stage1.tvm", "/home/u/ステージ2.tvm"}));
  auto second = window.TakeDrop();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, (std::vector<std::string>{"/home/u/play.rpy"}));
  EXPECT_EQ(window.TakeDrop(), std::nullopt);

  std::vector<std::size_t> counts;
  window.SetDropHandler([&](const std::vector<std::string>& files) { counts.push_back(files.size()); });
  PushDrop(SDL_DROPBEGIN);
  PushDrop(SDL_DROPFILE, "/a.tvm");
  PushDrop(SDL_DROPFILE, "/b.tvm");
  PushDrop(SDL_DROPCOMPLETE);
  plat::PumpMessages();
  EXPECT_EQ(counts, std::vector<std::size_t>{2});
  EXPECT_EQ(window.TakeDrop(), std::nullopt);
}

TEST_F(WindowTest, FocusAndMinimiseFollowTheWindowMessages) {
  window.Show();
  struct {
    Uint8 event;
    bool active, minimised;
  } const table[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, false, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
      {SDL_WINDOWEVENT_MINIMIZED, false, true},   {SDL_WINDOWEVENT_RESTORED, true, false},
      {SDL_WINDOWEVENT_HIDDEN, false, false},     {SDL_WINDOWEVENT_SHOWN, true, false},
  };
  for (const auto& row : table) {
    PushWindowEvent(row.event);
    plat::PumpMessages();
    EXPECT_EQ(window.Active(), row.active) << int(row.event);
    EXPECT_EQ(window.Minimised(), row.minimised) << int(row.event);
  }
  // Messages of another window change nothing.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = window.Id() + 100;
  SDL_PushEvent(&e);
  plat::PumpMessages();
  EXPECT_TRUE(window.Active());
}

TEST_F(WindowTest, KeysReachTheKeyStateAndFocusLossReleasesThem) {
  window.Show();
  PushKey(SDLK_z, true);
  PushKey(SDLK_z, true, true);  // auto-repeat is not a new press
  PushKey(SDLK_LEFT, true);
  PushKey(SDLK_LEFT, false);
  plat::PumpMessages();
  EXPECT_TRUE(plat::QueryKey(plat::vk::Z));
  EXPECT_TRUE(plat::QueryKey(plat::vk::Left));   // pressed since
  EXPECT_FALSE(plat::QueryKey(plat::vk::Left));  // mark cleared
  EXPECT_TRUE(plat::KeyIsDown(plat::vk::Z));

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  plat::PumpMessages();
  EXPECT_FALSE(plat::KeyIsDown(plat::vk::Z)) << "a key stays stuck after the focus went";
}

// While a box is up: the window's paint requests are taken out of the queue
// (and answered at once with the last frame: desktop_game shows that);
// keys, focus and close wait in the queue for the game's own pump.
TEST_F(WindowTest, WhileModalOnlyPaintRequestsAreServed) {
  window.Show();
  ASSERT_TRUE(window.Present(TestFrame()));
  plat::PumpMessages();  // whatever showing the window queued
  int painted = 0, closes = 0;
  window.SetPaintHandler([&] { ++painted; });
  window.SetCloseHandler([&] { ++closes; });
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PushKey(SDLK_z, true);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  plat::ServeWindowWhileModal();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 3)
      << "the key, the focus and the close request wait for the pump";
  EXPECT_EQ(painted, 0) << "the game's own painting runs after the box";
  EXPECT_FALSE(plat::KeyIsDown(plat::vk::Z));

  plat::PumpMessages();
  EXPECT_FALSE(window.Active());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(painted, 0) << "a paint request served during the box comes back";
}

TEST_F(WindowTest, FullScreenBothWaysAndBackToTheSameWindow) {
  window.Show();
  window.SetPosition(100, 50);
  ASSERT_TRUE(window.Present(TestFrame()));
  int left = 0, top = 0;
  window.Position(left, top);

  ASSERT_TRUE(window.EnterFullScreenDesktop()) << window.Error();
  EXPECT_EQ(window.Mode(), plat::ScreenMode::FullScreenDesktop);
  ASSERT_TRUE(window.LeaveFullScreen()) << window.Error();
  EXPECT_EQ(window.Mode(), plat::ScreenMode::Window);

  ASSERT_TRUE(window.EnterFullScreenMode(640, 480)) << window.Error();
  EXPECT_EQ(window.Mode(), plat::ScreenMode::FullScreenMode);
  auto shown = window.ReadPixels();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->At(0, 0), plat::Rgb(255, 0, 0));
  ASSERT_TRUE(window.LeaveFullScreen()) << window.Error();
  EXPECT_EQ(window.Mode(), plat::ScreenMode::Window);

  int w = 0, h = 0;
  window.ClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  int l2 = 0, t2 = 0;
  window.Position(l2, t2);
  EXPECT_EQ(l2, left);
  EXPECT_EQ(t2, top);
  EXPECT_TRUE(window.LeaveFullScreen()) << "leaving a window is a no-op";
}

TEST_F(WindowTest, DisplayModesAreListed) {
  const auto modes = plat::ListDisplayModes();
  ASSERT_FALSE(modes.empty());
  for (const auto& m : modes) {
    EXPECT_GT(m.width, 0);
    EXPECT_GT(m.height, 0);
    EXPECT_GT(m.bitsPerPixel, 0);
    EXPECT_GE(m.bytesPerPixel * 8, m.bitsPerPixel);
  }
  const auto desktop = plat::DesktopDisplayMode();
  ASSERT_TRUE(desktop.has_value());
  EXPECT_GT(desktop->width, 0);
  EXPECT_TRUE(plat::CurrentDisplayMode().has_value());
}

TEST(WindowNone, PumpWithoutAWindowDoesNothing) {
  plat::PumpMessages();
  plat::Window never;
  EXPECT_FALSE(never.Created());
  EXPECT_FALSE(never.Present(plat::Bitmap(640, 480)));
  EXPECT_FALSE(never.EnterFullScreenDesktop());
  never.Show();
  EXPECT_FALSE(never.Visible());
}

}  // namespace
