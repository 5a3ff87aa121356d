// The display-mode component: the mode search against supplied mode lists,
// the switches between window and full screen, and its log.
#include "sound_fixture.h"

#include "platform/sjis.h"
#include "platform/window.h"
#include "support/needs.h"
#include "support/run_folder.h"

#include <cstdio>
#include <sstream>

using namespace soundtest;

namespace {

// A display with a mode list of the test's choosing; it records what the
// component asks of it.
struct FakeDisplay {
  // CreateObject returns this flag, so setting it false makes the component's start-up fail at its
  // first step.
  bool Usable = true;
  std::vector<TPelnixDisplayMode> Modes;
  // The mode AdapterMode reports; the start-up windowed device takes its X8R8G8B8 as the
  // back-buffer format.
  TPelnixDisplayMode Current{1920, 1080, 60, d3dfmt::X8R8G8B8};
  // The depth formats DepthStencilMatch accepts; a test narrows it to make the component skip
  // formats.
  std::vector<std::uint32_t> DepthFormats{d3dfmt::D16, d3dfmt::D32};
  // Returned by every CreateDevice call: 0 lets creation succeed, an error code such as
  // d3derr::NotAvailable makes it fail.
  std::uint32_t DeviceResult = 0;
  // Each present-params record passed to CreateDevice, in call order; index 0 is the start-up
  // device.
  std::vector<TPelnixPresentParams> Devices;
  // Each size passed to PlaceWindow, in call order.
  std::vector<std::pair<int, int>> Placed;
};

// Answers every adapter query from the referenced FakeDisplay and writes device and window
// requests back into it, always reporting hardware support, a 640 x 480 client area and successful
// display-setting changes.
class FakeBackend : public TPelnixBackend {
 public:
  explicit FakeBackend(FakeDisplay& d) : D(d) {}
  bool CreateObject() override { return D.Usable; }
  std::vector<TPelnixDisplayMode> AdapterModes(std::uint32_t) override { return D.Modes; }
  TPelnixDisplayMode AdapterMode(std::uint32_t) override { return D.Current; }
  TPelnixAdapterIdentifier AdapterIdentifier(std::uint32_t) override { return {"fake", "Fake display", 1, 2, 3, 4}; }
  bool HardwareDevice(std::uint32_t) override { return true; }
  bool HardwareTransform(std::uint32_t) override { return true; }
  // Only the depth format f decides the answer; adapter, device and back-buffer formats are
  // ignored.
  bool DepthStencilMatch(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t f) override {
    return std::find(D.DepthFormats.begin(), D.DepthFormats.end(), f) != D.DepthFormats.end();
  }
  void ClientSize(int& w, int& h) override {
    w = 640;
    h = 480;
  }
  std::uint32_t CreateDevice(const TPelnixPresentParams& p) override {
    D.Devices.push_back(p);
    return D.DeviceResult;
  }
  void PlaceWindow(int w, int h) override { D.Placed.push_back({w, h}); }
  bool ChangeDisplaySettings(int, int, int, int) override { return true; }
  bool RestoreDisplaySettings() override { return true; }

 private:
  // Refers to the fixture's Display, which lives for the whole test and so outlives every
  // component Make builds.
  FakeDisplay& D;
};

class PelnixTest : public ::testing::Test {
 protected:
  // LogFolder points the log file into this test's run folder, and the throwing halt hook turns a
  // halt into a catchable Halted.
  void SetUp() override {
    PelnixUnit = {};
    PelnixUnit.LogFolder = Dir.Path();
    ComponentLoad = {};
    ComponentLoad.HaltHook = ThrowOnHalt;
  }
  // Clears the shared units so the next test starts from their defaults.
  void TearDown() override {
    PelnixUnit = {};
    ComponentLoad = {};
  }
  // Builds a component with no window over a FakeBackend on Display; the tests call LoadComponent
  // themselves afterwards.
  std::unique_ptr<TPelnix> Make(TPXDebugOptions options) {
    auto p = std::make_unique<TPelnix>(nullptr);
    p->Name = "Pelnix";
    p->SetBackend(std::make_unique<FakeBackend>(Display));
    p->SetDebugOption(options);
    return p;
  }
  // Reads the log back from the run folder, converts it from CP932 to UTF-8 and strips the CR of
  // each CRLF line end; an absent file gives no lines.
  std::vector<std::string> LogLines() {
    const auto text = Dir.ReadFile("Pelnix_DebugLog.txt");
    std::vector<std::string> lines;
    if (!text) return lines;
    std::istringstream in(plat::Cp932ToUtf8(*text));
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }

  harness::RunFolder Dir;
  FakeDisplay Display;
};

// The depth formats passed to ChangeToFullScreen; only those also in Display.DepthFormats are
// accepted by the fake.
const std::vector<std::uint32_t> GameDepths = {d3dfmt::D16, d3dfmt::D16Lockable, d3dfmt::D32};

}  // namespace

TEST_F(PelnixTest, FullScreenModeSearchFollowsTheGamesOrder) {
  using M = TPelnixDisplayMode;
  struct Case {
    const char* what;
    std::vector<M> modes;
    std::optional<M> expected;
  };
  // Only rates 0 and 60 qualify: in the third case {640, 480, 60, 24} wins over {640, 480, 0, 23},
  // while the sixth case's rates 75 and 72 and format 23 leave nothing.
  const std::vector<Case> cases = {
      {"32-bit at the default rate", {{640, 480, 0, 22}, {640, 480, 60, 22}}, M{640, 480, 0, 22}},
      {"32-bit only at 60 Hz", {{640, 480, 60, 22}, {640, 480, 0, 24}}, M{640, 480, 60, 22}},
      {"16-bit X1R5G5B5 only at 60 Hz",
       {{640, 480, 60, 24}, {640, 480, 0, 23}, {800, 600, 0, 22}},
       M{640, 480, 60, 24}},
      {"X4R4G4B4 at the default rate", {{640, 480, 0, 30}, {640, 480, 75, 22}}, M{640, 480, 0, 30}},
      {"no 640 x 480 at all", {{800, 600, 0, 22}, {1024, 768, 60, 22}}, std::nullopt},
      {"only other formats and rates", {{640, 480, 0, 23}, {640, 480, 75, 22}, {640, 480, 72, 24}}, std::nullopt},
      {"nothing listed", {}, std::nullopt},
  };
  // Every case sets the mode list first and then builds and loads a new component.
  for (const Case& c : cases) {
    Display.Modes = c.modes;
    auto p = Make(pxoHaltOnError);
    LoadComponent(*p);
    EXPECT_EQ(FindFullScreenMode(*p, 0, 640, 480), c.expected) << c.what;
  }
  // A refresh rate of 0 matches only a mode listed with 0.
  Display.Modes = {{640, 480, 60, d3dfmt::X8R8G8B8}};
  auto p = Make(pxoHaltOnError);
  LoadComponent(*p);
  EXPECT_FALSE(p->IsDisplayModeSupported(0, 640, 480, 0, d3dfmt::X8R8G8B8));
  EXPECT_TRUE(p->IsDisplayModeSupported(0, 640, 480, 60, d3dfmt::X8R8G8B8));
}

TEST_F(PelnixTest, SwitchesBetweenWindowAndFullScreen) {
  auto p = Make(pxoHaltOnError);
  LoadComponent(*p);
  // Start-up: a windowed device over the client area, no depth buffer.
  ASSERT_EQ(Display.Devices.size(), 1u);
  EXPECT_TRUE(Display.Devices[0].Windowed);
  EXPECT_EQ(Display.Devices[0].BackBufferWidth, 640u);
  // Placed holds one entry, the 640 x 480 that ClientSize reports.
  EXPECT_EQ(Display.Devices[0].BackBufferFormat, d3dfmt::X8R8G8B8);  // the desktop's
  EXPECT_FALSE(p->HasDepthStencil());
  EXPECT_EQ(Display.Placed, (std::vector<std::pair<int, int>>{{640, 480}}));
  EXPECT_TRUE(p->Windowed());
  // HardwareTransform reports true, so the hardware vertex-processing flag is chosen.
  EXPECT_EQ(p->LastBehaviourFlags(), D3DCREATE_HARDWARE_VERTEXPROCESSING);

  Display.DepthFormats = {d3dfmt::D32};  // D16 refused, D32 taken
  // D16 and D16Lockable are both outside the narrowed list, so D32 is the only depth format the
  // fake accepts.
  p->ChangeToFullScreen(640, 480, d3dfmt::X1R5G5B5, GameDepths, 60, 1, 1, 0, 0);
  ASSERT_EQ(Display.Devices.size(), 2u);
  const TPelnixPresentParams& fs = Display.Devices[1];
  EXPECT_FALSE(fs.Windowed);
  EXPECT_EQ(fs.FullScreenRefreshRate, 60u);
  EXPECT_EQ(fs.BackBufferFormat, d3dfmt::X1R5G5B5);
  EXPECT_TRUE(fs.EnableAutoDepthStencil);
  EXPECT_EQ(fs.AutoDepthStencilFormat, d3dfmt::D32);
  EXPECT_FALSE(p->Windowed());
  EXPECT_EQ(p->DepthStencilFormat(), d3dfmt::D32);
  // The full-screen device has exactly one back buffer: index 1 yields null.
  ASSERT_NE(p->GetBackBuffer(0), nullptr);
  EXPECT_EQ(p->GetBackBuffer(1), nullptr);

  // The empty depth list means no depth buffer in the window.
  p->ChangeToWindow(640, 480, {}, 0, 1, 0, 0);
  EXPECT_TRUE(p->Windowed());
  EXPECT_FALSE(p->HasDepthStencil());
  // Only start-up and this switch placed the window; the full-screen switch did not.
  EXPECT_EQ(Display.Placed.size(), 2u);

  // The software path when asked for.
  p->UseSoftwareVertexProcessing = true;
  p->ChangeToWindow(640, 480, {}, 0, 1, 0, 0);
  EXPECT_EQ(p->LastBehaviourFlags(), D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  // UseSoftwareVertexProcessing is still set here; only the device type is checked.
  p->UseREFDevice = true;
  p->ChangeToWindow(640, 480, {}, 0, 1, 0, 0);
  EXPECT_EQ(p->LastDeviceType(), D3DDEVTYPE_REF);
}

TEST_F(PelnixTest, FailedCallsEndTheProgramUnderTheHaltOption) {
  // No display at all.
  Display.Usable = false;
  auto p = Make(pxoHaltOnError);
  try {
    LoadComponent(*p);
    ADD_FAILURE() << "no halt";
  } catch (const Halted& h) {
    // The code in the message is the one D3DErrorName gives for 1.
    EXPECT_EQ(std::string(h.what()),
              "Direct3Dオプジェクトすら生成できません、論外(Error Code = UNKNOWN ERROR ... $00000001)");
  }
  // A device the display refuses. (The failed start-up left its indent.)
  PelnixUnit.LogIndent = 0;
  Display.Usable = true;
  auto q = Make(pxoHaltOnError);
  LoadComponent(*q);
  // Start-up already created its device with result 0; only later CreateDevice calls fail.
  Display.DeviceResult = d3derr::NotAvailable;
  try {
    q->ChangeToFullScreen(640, 480, d3dfmt::X8R8G8B8, GameDepths, 0, 1, 1, 0, 0);
    ADD_FAILURE() << "no halt";
  } catch (const Halted& h) {
    EXPECT_EQ(std::string(h.what()),
              "Direct3DDeviceオブジェクトの生成に失敗しました(Error Code = D3DERR_NOTAVAILABLE)");
  }
  // Without the halt option the failure is only logged and no device is kept.
  q->SetDebugOption(pxoDebugMessage);
  q->ChangeToFullScreen(640, 480, d3dfmt::X8R8G8B8, GameDepths, 0, 1, 1, 0, 0);
  EXPECT_FALSE(q->HasDevice());
  const auto lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "#00001 |     Direct3DDeviceオブジェクトの生成に失敗しました(Error Code = D3DERR_NOTAVAILABLE)");
}

TEST_F(PelnixTest, DetailedLogOfStartUp) {
  // Text left by an earlier run, which must not survive into the new log.
  Dir.PutFile("Pelnix_DebugLog.txt", std::string("an old run\r\n"));
  auto p = Make(pxoDebugMessage | pxoDetailedLog);
  LoadComponent(*p);
  const auto lines = LogLines();
  ASSERT_GT(lines.size(), 20u);
  // A fresh file: the first line is number 1 with an empty message.
  EXPECT_EQ(lines[0], "#00001 | ");
  EXPECT_EQ(lines[1], "#00002 | ■■■起動時の初期化をします■■■");
  EXPECT_EQ(lines[2], "#00003 |   Direct3Dを生成します");
  // Looks for a whole line, number and indent included.
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("#00006 |   ■■■Windowモードへ移行します■■■"));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("      ウィンドウモード 640x480で初期化します") != std::string::npos;
  }));
  // A window without depth formats finds none and makes no depth buffer.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした") != std::string::npos;
  }));
  // The four numbers FakeBackend's AdapterIdentifier returns, each printed as eight hex digits.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("VendorID : 00000001, DeviceID : 00000002, SubSysID : 00000003, Revision : 00000004") !=
           std::string::npos;
  }));
  char last[64];
  // Lines are numbered from 1, so the second-to-last line carries number size() - 1; with 25 lines
  // it reads "#00024 | ".
  std::snprintf(last, sizeof last, "#%.5zu | ", lines.size() - 1);
  EXPECT_EQ(lines[lines.size() - 2], last + std::string("■■■Pelnix 起動しました■■■"));
  // A clean start-up leaves the shared indent back at zero.
  EXPECT_EQ(PelnixUnit.LogIndent, 0);
}

TEST(PelnixNames, ErrorAndFormatNames) {
  EXPECT_EQ(D3DErrorName(0), "D3D_OK");
  // Codes without a name print as eight hex digits after a fixed prefix.
  EXPECT_EQ(D3DErrorName(1), "UNKNOWN ERROR ... $00000001");
  EXPECT_EQ(D3DErrorName(0x8876086C), "D3DERR_INVALIDCALL ");
  EXPECT_EQ(D3DErrorName(0x8876017C), "D3DERR_OUTOFVIDEOMEMORY");
  EXPECT_EQ(D3DFormatName(22), "X8R8G8B8");
  EXPECT_EQ(D3DFormatName(70), "D16_LOCKABLE");
  // A FourCC format is named by its four characters.
  EXPECT_EQ(D3DFormatName(MakeFourCC('D', 'X', 'T', '5')), "DXT5");
  EXPECT_EQ(D3DFormatName(0), "UNKNOWN");
}

// The game's own window under SDL's dummy video driver.
TEST(PelnixWindow, SwitchesTheGameWindow) {
  // A plain TEST has no fixture, so the shared units are reset here and again at the end.
  PelnixUnit = {};
  ComponentLoad = {};
  ComponentLoad.HaltHook = ThrowOnHalt;
  {
    // The inner scope destroys the component and window before the shared units are reset.
    plat::Window window;
    if (!window.Create("Tovarinelle ver.Brimax")) BRIMAX_MISSING(harness::Need::Display) << window.Error();
    // Built on the real window, and no FakeBackend is set.
    TPelnix p(&window);
    p.Name = "Pelnix";
    p.SetDebugOption(pxoHaltOnError);
    LoadComponent(p);
    EXPECT_TRUE(p.HasDevice());
    EXPECT_TRUE(window.Visible());
    // The scaled full screen offers 640 x 480 on any desktop that large.
    const auto mode = FindFullScreenMode(p, 0, 640, 480);
    EXPECT_TRUE(mode);
    if (mode) {
      // Asks for the found mode's own format and refresh rate.
      p.ChangeToFullScreen(640, 480, mode->Format, GameDepths, mode->RefreshRate, 1, 1, 0, 0);
      EXPECT_EQ(window.Mode(), plat::ScreenMode::FullScreenDesktop);
      p.ChangeToWindow(640, 480, {}, 0, 1, 0, 0);
    }
    // Reached either after switching back or, with no mode found, straight from start-up.
    EXPECT_EQ(window.Mode(), plat::ScreenMode::Window);
    int w = 0, h = 0;
    window.ClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
  }
  PelnixUnit = {};
  ComponentLoad = {};
}
