// Full screen by each method, against a display back end that the test
// controls: which mode is used, the window's place afterwards, the settle
// wait, the failure message, and the F, Alt and Tab keys of the overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/settings.h"
#include "media/pelnix9.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "program/main_form.h"
#include "services/fullscreen.h"
#include "services/overlay.h"
#include "services_fixture.h"
#include "support/needs.h"

namespace servicestest {
namespace {

namespace vk = plat::vk;

// Record of everything the fake back end is asked to do: Modes is the list it reports, Devices
// collects the present parameters of each device creation, ModeChanges collects each display-mode
// change, and Restores counts the returns to the desktop mode.
struct Display {
  std::vector<TPelnixDisplayMode> Modes;
  std::vector<TPelnixPresentParams> Devices;
  std::vector<std::vector<int>> ModeChanges;  // width, height, bits, refresh
  int Restores = 0;
};

// Stands in for the display back end: every capability query answers yes and the desktop is a
// fixed 1920x1080 at 60, so in the device method only the Modes list decides which candidate is
// taken.
class FakeDisplay : public TPelnixBackend {
 public:
  // Keeps a reference, so the calls it records land in the fixture's Display where the tests read
  // them.
  explicit FakeDisplay(Display& d) : D(d) {}
  bool CreateObject() override { return true; }
  std::vector<TPelnixDisplayMode> AdapterModes(std::uint32_t) override { return D.Modes; }
  TPelnixDisplayMode AdapterMode(std::uint32_t) override { return {1920, 1080, 60, d3dfmt::X8R8G8B8}; }
  TPelnixAdapterIdentifier AdapterIdentifier(std::uint32_t) override { return {}; }
  bool HardwareDevice(std::uint32_t) override { return true; }
  bool HardwareTransform(std::uint32_t) override { return true; }
  bool DepthStencilMatch(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
  // The client size sets the full-screen size: both the mode change and the back buffer are
  // expected at 640x480.
  void ClientSize(int& w, int& h) override { w = 640, h = 480; }
  // Every creation attempt is recorded, so the tests can tell entering (one full-screen device)
  // from leaving (a second, windowed device) by counting entries.
  std::uint32_t CreateDevice(const TPelnixPresentParams& p) override {
    D.Devices.push_back(p);
    return 0;
  }
  void PlaceWindow(int, int) override {}
  bool ChangeDisplaySettings(int w, int h, int bits, int refresh) override {
    D.ModeChanges.push_back({w, h, bits, refresh});
    return true;
  }
  bool RestoreDisplaySettings() override {
    ++D.Restores;
    return true;
  }

 private:
  Display& D;
};

class FullScreenTest : public ServicesTest {
 protected:
  // The window must be shown before it is placed, and the fake back end must be set before the
  // component is loaded and handed to the main form.
  void SetUp() override {
    ServicesTest::SetUp();
    MakeSurfacesWithStrip();
    // Without a shown window the test is marked as needing a display and goes no further.
    if (!MakeShownWindow()) BRIMAX_MISSING(harness::Need::Display) << "no window here";
    // A position other than 0,0, so that the position restored after leaving can be told apart
    // from the full-screen position.
    MainForm.Form->SetPosition(120, 90);
    auto pelnix = std::make_unique<TPelnix>(MainForm.Form.get());
    pelnix->SetBackend(std::make_unique<FakeDisplay>(display));
    pelnix->SetDebugOption(pxoHaltOnError);
    LoadComponent(*pelnix);
    MainForm.ScreenComponent = std::move(pelnix);
    // Drops any device created while loading, so each test counts only the devices created by full
    // screen.
    display.Devices.clear();
    // Desktop depth and refresh are set so the mode change can be checked against them: 640x480 at
    // 24 bits and 75 gives {640, 480, 24, 75}.
    FullScreenState.DesktopBitsPerPixel = 24;
    FullScreenState.DesktopRefresh = 75;
  }
  void Position(int& left, int& top) { MainForm.Form->Position(left, top); }
  Display display;
};

// The display-mode method changes the mode to the client size at the desktop depth and refresh,
// creates no device, and moves the window to 0,0. Leaving restores the mode once and puts the
// window back where it was.
TEST_F(FullScreenTest, DisplayModeMethodChangesTheModeAndComesBack) {
  Settings.FullScreenByDisplayMode = 1;
  int left0, top0;
  Position(left0, top0);
  std::uint32_t t = plat::TimeMs();
  EnterFullScreen();
  EXPECT_GE(plat::TimeMs() - t, 1750u);  // the display settles
  EXPECT_EQ(FullScreenState.FullScreen, 1);
  EXPECT_EQ(display.ModeChanges, (std::vector<std::vector<int>>{{640, 480, 24, 75}}));
  EXPECT_TRUE(display.Devices.empty());
  EXPECT_EQ(Settings.DisableComposition, 2);
  EXPECT_TRUE(MainForm.Form->Active());
  int left, top;
  Position(left, top);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);

  t = plat::TimeMs();
  LeaveFullScreen();
  // Leaving waits just as long as entering.
  EXPECT_GE(plat::TimeMs() - t, 1750u);
  EXPECT_EQ(FullScreenState.FullScreen, 0);
  EXPECT_EQ(display.Restores, 1);
  int left1, top1;
  Position(left1, top1);
  EXPECT_EQ(left1, left0);
  EXPECT_EQ(top1, top0);
  // Shows the restored position is not simply 0,0 again.
  EXPECT_NE(left1, 0);
  // Leaving when not in full screen does nothing.
  LeaveFullScreen();
  EXPECT_EQ(display.Restores, 1);
}

// The device method creates one full-screen 640x480 device. The cases show the choice: in the
// first the 32-bit format wins over X1R5G5B5, in the third X1R5G5B5 wins over X4R4G4B4 and the
// 800x600 mode is ignored, and in the last X8R8G8B8 at 75 is passed over for X4R4G4B4 at 60.
TEST_F(FullScreenTest, DeviceMethodUsesTheFirstSupportedCandidate) {
  Settings.FullScreenByDisplayMode = 0;
  struct Case {
    std::vector<TPelnixDisplayMode> modes;
    std::uint32_t format, refresh;
  };
  using d3dfmt::X1R5G5B5, d3dfmt::X4R4G4B4, d3dfmt::X8R8G8B8;
  const std::vector<Case> cases = {
      {{{640, 480, 0, X1R5G5B5}, {640, 480, 0, X8R8G8B8}}, X8R8G8B8, 0},
      {{{640, 480, 0, X1R5G5B5}, {640, 480, 60, X8R8G8B8}}, X8R8G8B8, 60},
      {{{640, 480, 60, X1R5G5B5}, {640, 480, 0, X4R4G4B4}, {800, 600, 0, X8R8G8B8}}, X1R5G5B5, 60},
      {{{640, 480, 60, X4R4G4B4}, {640, 480, 75, X8R8G8B8}}, X4R4G4B4, 60},
  };
  for (const Case& c : cases) {
    // Format times 1000 plus refresh gives each case a distinct trace number.
    SCOPED_TRACE(c.format * 1000 + c.refresh);
    display.Modes = c.modes;
    display.Devices.clear();
    EnterFullScreen();
    ASSERT_EQ(FullScreenState.FullScreen, 1);
    ASSERT_EQ(display.Devices.size(), 1u);
    const TPelnixPresentParams& p = display.Devices[0];
    EXPECT_FALSE(p.Windowed);
    EXPECT_EQ(p.BackBufferWidth, 640u);
    EXPECT_EQ(p.BackBufferHeight, 480u);
    EXPECT_EQ(p.BackBufferFormat, c.format);
    EXPECT_EQ(p.FullScreenRefreshRate, c.refresh);
    EXPECT_EQ(p.PresentationInterval, 1u);
    EXPECT_EQ(p.SwapEffect, 1u);
    // The device method never touches the display mode, either entering or leaving.
    EXPECT_TRUE(display.ModeChanges.empty());
    LeaveFullScreen();
    EXPECT_EQ(FullScreenState.FullScreen, 0);
    // Leaving creates a second device, a windowed one.
    ASSERT_EQ(display.Devices.size(), 2u);
    EXPECT_TRUE(display.Devices[1].Windowed);
    EXPECT_EQ(display.Restores, 0);
  }
}

// When no 640x480 mode is offered, full screen fails: an error box is shown, no device is created,
// there is no settle wait and the window stays where it was.
TEST_F(FullScreenTest, NoSupportedModeIsReportedAndTheWindowStays) {
  Settings.FullScreenByDisplayMode = 0;
  display.Modes = {{800, 600, 60, d3dfmt::X8R8G8B8}};
  int left0, top0;
  Position(left0, top0);
  // The answer is queued in advance so the error box returns at once; the text is the message the
  // box is expected to show.
  session->dialogs.Answer(plat::MsgResult::Ok, "フルスクリーン化に失敗しました。");
  const std::uint32_t t = plat::TimeMs();
  EnterFullScreen();
  EXPECT_LT(plat::TimeMs() - t, 1750u);  // no settle wait
  EXPECT_EQ(FullScreenState.FullScreen, 0);
  EXPECT_TRUE(display.Devices.empty());
  ASSERT_EQ(session->dialogs.Seen().size(), 1u);
  EXPECT_EQ(session->dialogs.Seen()[0].icon, plat::MsgIcon::Error);
  EXPECT_EQ(session->dialogs.Seen()[0].caption, "Tovarinelle ver.Brimax");
  int left1, top1;
  Position(left1, top1);
  EXPECT_EQ(left1, left0);
  EXPECT_EQ(top1, top0);
}

// F toggles full screen only on a fresh press. Alt, Tab or either Windows key leaves it, and after
// that F is ignored until a frame sees all of the keys up.
TEST_F(FullScreenTest, OverlayKeysSwitchAndLeave) {
  Settings.FullScreenByDisplayMode = 1;
  // Each call is one overlay frame with exactly the given keys down: all five watched keys are
  // released first, then the listed ones are pressed.
  auto frame = [](std::vector<int> down) {
    for (int k : {vk::F, vk::Menu, vk::Tab, vk::LWin, vk::RWin}) plat::InjectKey(k, false);
    for (int k : down) plat::InjectKey(k, true);
    DrawFrameOverlay();
  };
  frame({vk::F});
  EXPECT_EQ(FullScreenState.FullScreen, 1);
  frame({vk::F});  // still held: nothing
  EXPECT_EQ(FullScreenState.FullScreen, 1);
  frame({});
  frame({vk::F});
  EXPECT_EQ(FullScreenState.FullScreen, 0);
  frame({});
  frame({vk::F});
  ASSERT_EQ(FullScreenState.FullScreen, 1);
  // Alt (and Tab, and either Windows key) leaves at once...
  frame({vk::Menu});
  EXPECT_EQ(FullScreenState.FullScreen, 0);
  // ...and F does nothing until every one of them is up.
  frame({vk::Menu, vk::F});
  EXPECT_EQ(FullScreenState.FullScreen, 0);
  // F is still down from the frame before, so there is no fresh press.
  frame({vk::F});
  EXPECT_EQ(FullScreenState.FullScreen, 0);
  frame({});
  // Tab and both Windows keys leave in the same way; the empty frame after each one lets the latch
  // go before the next round.
  for (int leaveKey : {vk::Tab, vk::LWin, vk::RWin}) {
    frame({vk::F});
    ASSERT_EQ(FullScreenState.FullScreen, 1);
    frame({leaveKey});
    EXPECT_EQ(FullScreenState.FullScreen, 0) << leaveKey;
    frame({});
  }
}

// A leave key pressed and released between two frames is still seen by the next frame, even though
// the key is up when that frame looks.
TEST_F(FullScreenTest, ALeaveKeyTappedBetweenTwoFramesStillLeaves) {
  Settings.FullScreenByDisplayMode = 1;
  for (int leaveKey : {vk::Menu, vk::Tab, vk::LWin, vk::RWin}) {
    // F goes down and then up over two frames, so the next press of F is not blocked when the
    // round repeats.
    plat::InjectKey(vk::F, true);
    DrawFrameOverlay();
    plat::InjectKey(vk::F, false);
    DrawFrameOverlay();
    ASSERT_EQ(FullScreenState.FullScreen, 1);
    // Down and up again before the next frame looks.
    plat::InjectKey(leaveKey, true);
    plat::InjectKey(leaveKey, false);
    DrawFrameOverlay();
    EXPECT_EQ(FullScreenState.FullScreen, 0) << leaveKey;
    DrawFrameOverlay();  // every key up: the latch lets go
    EXPECT_EQ(FullScreenState.FullScreenKeyLatch, 0) << leaveKey;
  }
}

}  // namespace
}  // namespace servicestest
