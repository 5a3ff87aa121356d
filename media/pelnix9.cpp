/*
 * Keeps the display state of a Direct3D-style component over an abstract back end. Loaded creates
 * the object and a first windowed mode. Each mode change goes ChangeToWindow or
 * ChangeToFullScreen, then InitDisplayMode, then CreateDevice, which releases any old device
 * first. Registered resources hear OnLost on release and OnReset after a new device. Errors pass
 * through PelnixCheck into the numbered, indented log kept in the shared PelnixUnit, and the
 * window back end turns device creation into switching the SDL window between windowed and desktop
 * full screen.
 */
#include "media/pelnix9.h"

#include "platform/program.h"
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cfenv>
#include <cstdio>

// Shared by every TPelnix and the free log functions: the debug switches, the running line number,
// the indent depth and the log folder.
TPelnixUnitState PelnixUnit;

// ---------------------------------------------------------------------------
// Log and names

void PelnixLog(const std::string& message) {
  // With the log off nothing is written and the line number does not advance, so numbers count
  // written lines only.
  if (!PelnixUnit.LogSwitch) return;
  ++PelnixUnit.LogLineCounter;
  char head[32];
  std::snprintf(head, sizeof head, "#%.5u | ", PelnixUnit.LogLineCounter);
  const std::string indent(static_cast<std::size_t>(std::max(0, PelnixUnit.LogIndent)) * 2, ' ');
  const std::string folder = PelnixUnit.LogFolder.empty() ? plat::ProgramFolder() : PelnixUnit.LogFolder;
  // The last argument is true only for the line written while the counter reads 1.
  AppendMediaLogLine(folder + "Pelnix_DebugLog.txt", head + indent + message, PelnixUnit.LogLineCounter == 1);
}

void PelnixLogDetail(const std::string& message) {
  if (PelnixUnit.DetailSwitch) PelnixLog(message);
}

std::uint32_t PelnixCheck(std::uint32_t code, const std::string& message) {
  // Zero passes through with no log line and no halt. Any other code is logged when the log is on,
  // halts when HaltSwitch is set, and is returned so that callers can test it against 0.
  if (code == 0) return 0;
  const std::string text = message + "(Error Code = " + D3DErrorName(code) + ")";
  PelnixLog(text);
  if (PelnixUnit.HaltSwitch) HaltOnMediaError(text);
  return code;
}

std::string D3DErrorName(std::uint32_t code) {
  struct TName {
    std::uint32_t Code;
    const char* Name;
  };
  static constexpr TName names[] = {
      {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
      {0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
      {0x88760819, "D3DERR_UNSUPPORTEDCOLOROPERATION "},
      {0x8876081A, "D3DERR_UNSUPPORTEDCOLORARG "},
      {0x8876081B, "D3DERR_UNSUPPORTEDALPHAOPERATION "},
      {0x8876081C, "D3DERR_UNSUPPORTEDALPHAARG "},
      {0x8876081D, "D3DERR_TOOMANYOPERATIONS "},
      {0x8876081E, "D3DERR_CONFLICTINGTEXTUREFILTER"},
      {0x8876081F, "D3DERR_UNSUPPORTEDFACTORVALUE"},
      {0x88760821, "D3DERR_CONFLICTINGRENDERSTATE"},
      {0x88760822, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
      {0x88760826, "D3DERR_CONFLICTINGTEXTUREPALETTE "},
      {0x88760827, "D3DERR_DRIVERINTERNALERROR "},
      {0x88760866, "D3DERR_NOTFOUND"},
      {0x88760867, "D3DERR_MOREDATA"},
      {0x88760868, "D3DERR_DEVICELOST"},
      {0x88760869, "D3DERR_DEVICENOTRESET"},
      {0x8876086A, "D3DERR_NOTAVAILABLE"},
      {0x8876086B, "D3DERR_INVALIDDEVICE "},
      {0x8876086C, "D3DERR_INVALIDCALL "},
      {0x8876086D, "D3DERR_DRIVERINVALIDCALL "},
  };
  // Zero has its own name. A code missing from the table is shown in hex, so 1 gives "UNKNOWN
  // ERROR ... $00000001".
  if (code == 0) return "D3D_OK";
  for (const TName& n : names) {
    if (n.Code == code) return n.Name;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "UNKNOWN ERROR ... $%.8x", code);
  return buf;
}

std::string D3DFormatName(std::uint32_t format) {
  struct TName {
    std::uint32_t Format;
    const char* Name;
  };
  // Packs four characters with the first in the lowest byte, the FOURCC layout that shares the
  // number space with the plainly numbered formats.
  constexpr auto fourCC = [](const char* s) {
    return std::uint32_t(std::uint8_t(s[0])) | (std::uint32_t(std::uint8_t(s[1])) << 8) |
           (std::uint32_t(std::uint8_t(s[2])) << 16) | (std::uint32_t(std::uint8_t(s[3])) << 24);
  };
  static const TName names[] = {
      {20, "R8G8B8"},
      {21, "A8R8G8B8"},
      {22, "X8R8G8B8"},
      {23, "R5G6B5"},
      {24, "X1R5G5B5"},
      {25, "A1R5G5B5"},
      {26, "A4R4G4B4"},
      {27, "R3G3B2"},
      {28, "A8"},
      {29, "A8R3G3B2"},
      {30, "X4R4G4B4"},
      {40, "A8P8"},
      {41, "P8"},
      {50, "L8"},
      {51, "A8L8"},
      {52, "A4L4"},
      {60, "V8U8"},
      {61, "L6V5U5"},
      {62, "X8L8V8U8"},
      {63, "Q8W8V8U8"},
      {64, "V16U16"},
      {70, "D16_LOCKABLE"},
      {71, "D32"},
      {73, "D15S1"},
      {75, "D24S8"},
      {77, "D24X8"},
      {79, "D24X4S4"},
      {80, "D16"},
      {100, "VERTEXDATA"},
      {101, "INDEX16"},
      {102, "INDEX32"},
      {fourCC("DXT1"), "DXT1"},
      {fourCC("DXT2"), "DXT2"},
      {fourCC("YUY2"), "YUY2"},
      {fourCC("DXT3"), "DXT3"},
      {fourCC("DXT4"), "DXT4"},
      {fourCC("DXT5"), "DXT5"},
      {fourCC("UYVY"), "UYVY"},
  };
  for (const TName& n : names) {
    if (n.Format == format) return n.Name;
  }
  return "UNKNOWN";
}

namespace {
// Raises the log indent for the life of a scope and lowers it on leaving, also when leaving by an
// exception, so nested steps log one level deeper.
struct TIndent {
  TIndent() { ++PelnixUnit.LogIndent; }
  ~TIndent() { --PelnixUnit.LogIndent; }
};
}  // namespace

// ---------------------------------------------------------------------------
// Component

TPelnix::TPelnix(plat::Window* owner) {
  // Without an owner window there is no back end, so Loaded finds no object and the display calls
  // do nothing.
  if (owner) FBackend = MakeWindowPelnixBackend(*owner);
}

TPelnix::~TPelnix() {
  if (!FResourcesMade) return;
  try {
    PelnixLogDetail("");
    PelnixLogDetail("■■■お別れの時がやってまいりました■■■");
    {
      TIndent in;
      // Resources still registered are logged and dropped before ReleaseDevice runs, so its pass
      // over the resources finds the list empty.
      while (!FResources.empty()) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "ID %d(%s) のPelnixリソースは、明示的に解放されていません",
                      FResources.front().Id, FResources.front().Name.c_str());
        PelnixLogDetail(buf);
        FResources.erase(FResources.begin());
      }
      PelnixLogDetail("Pelnixオブジェクトの解放に伴い、全ての関連オブジェクトを解放します");
      ReleaseDevice();
      PelnixLogDetail("Direct3Dオブジェクトの解放を行います");
      FObject = false;
    }
    PelnixLogDetail("■■■それではごきげんよう■■■");
    PelnixLogDetail("");
  } catch (const std::exception&) {
    // The log could not be written; the component goes all the same.
  }
}

void TPelnix::SetDebugOption(TPXDebugOptions value) {
  FDebugOption = value;
  // The three bits set switches in the shared PelnixUnit, so they govern the logging and halting
  // of every component and of the free log functions.
  PelnixUnit.HaltSwitch = (value & pxoHaltOnError) != 0;
  PelnixUnit.LogSwitch = (value & pxoDebugMessage) != 0;
  PelnixUnit.DetailSwitch = (value & pxoDetailedLog) != 0;
}

void TPelnix::Loaded() {
  FHasDevice = false;
  FBackBuffers.clear();
  FDepthStencil.reset();
  SetDebugOption(FDebugOption);
  // Every floating-point exception masked, rounding to nearest.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  FResources.clear();
  FResourcesMade = true;
  PelnixLogDetail("");
  PelnixLogDetail("■■■起動時の初期化をします■■■");
  ++PelnixUnit.LogIndent;
  PelnixLogDetail("Direct3Dを生成します");
  // The object exists only with a back end that reports success; with the window back end, that
  // means the window has been created.
  FObject = FBackend && FBackend->CreateObject();
  if (!FObject) {
    // Code 1 is not in the error table, so the log shows it in hex; with HaltSwitch on, this
    // halts.
    PelnixCheck(1, "Direct3Dオプジェクトすら生成できません、論外");
    return;
  }
  PelnixLogDetail("ウィンドウのクライアント領域のサイズに合わせて初期化を開始します");
  int cw = 0, ch = 0;
  FBackend->ClientSize(cw, ch);
  // The first mode is windowed at the client size, with no depth formats, so no depth buffer is
  // asked for.
  ChangeToWindow(cw, ch, {}, 0, 1, 0, 0);
  --PelnixUnit.LogIndent;
  PelnixLogDetail("■■■Pelnix 起動しました■■■");
  PelnixLogDetail("");
}

TPelnixDisplayMode TPelnix::GetDisplayMode(std::uint32_t adapter) {
  if (!FObject) return {};
  return FBackend->AdapterMode(adapter);
}

bool TPelnix::IsDisplayModeSupported(std::uint32_t adapter, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t refreshRate, std::uint32_t format) {
  if (!FObject) return false;
  const TPelnixDisplayMode wanted{width, height, refreshRate, format};
  for (const TPelnixDisplayMode& m : FBackend->AdapterModes(adapter)) {
    // All four values must match a listed mode through the type's equality, so a refresh of 0
    // matches only a mode listed with 0.
    if (m == wanted) return true;
  }
  return false;
}

const TPelnixSurface* TPelnix::GetBackBuffer(std::size_t index) const {
  return index < FBackBuffers.size() ? &FBackBuffers[index] : nullptr;
}

void TPelnix::ChangeToWindow(int width, int height, const std::vector<std::uint32_t>& depthFormats,
                             std::uint32_t presentationInterval, std::uint32_t swapEffect, std::uint32_t multiSample,
                             std::uint32_t adapter) {
  if (!FObject) return;
  PelnixLogDetail("");
  PelnixLogDetail("■■■Windowモードへ移行します■■■");
  {
    TIndent in;
    ReleaseDevice();
    // Starting from the adapter's current mode gives the windowed back buffer the desktop's format
    // and refresh; only the size comes from the caller.
    TPelnixDisplayMode mode = GetDisplayMode(adapter);
    mode.Width = static_cast<std::uint32_t>(width);
    mode.Height = static_cast<std::uint32_t>(height);
    InitDisplayMode(adapter, true, mode, multiSample, depthFormats, swapEffect, presentationInterval);
    // This comes after the device step because the window back end resizes only in window mode,
    // and its CreateDevice is what leaves full screen.
    FBackend->PlaceWindow(width, height);
  }
  PelnixLogDetail("■■■Windowモードへ移行しました■■■");
  PelnixLogDetail("");
}

void TPelnix::ChangeToFullScreen(int width, int height, std::uint32_t format,
                                 const std::vector<std::uint32_t>& depthFormats, std::uint32_t refreshRate,
                                 std::uint32_t presentationInterval, std::uint32_t swapEffect,
                                 std::uint32_t multiSample, std::uint32_t adapter) {
  if (!FObject) return;
  PelnixLogDetail("");
  PelnixLogDetail("■■■フルスクリーンモードへ移行します■■■");
  {
    TIndent in;
    // The mode comes wholly from the arguments; there is no early ReleaseDevice, since
    // CreateDevice releases an existing device itself.
    const TPelnixDisplayMode mode{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), refreshRate,
                                  format};
    InitDisplayMode(adapter, false, mode, multiSample, depthFormats, swapEffect, presentationInterval);
  }
  PelnixLogDetail("■■■フルスクリーンモードへ移行しました■■■");
  PelnixLogDetail("");
}

void TPelnix::InitDisplayMode(std::uint32_t adapter, bool windowed, const TPelnixDisplayMode& mode,
                              std::uint32_t multiSample, const std::vector<std::uint32_t>& depthFormats,
                              std::uint32_t swapEffect, std::uint32_t presentationInterval) {
  if (!FObject) return;
  PelnixLogDetail("");
  PelnixLogDetail("■■■画面モードを初期化します■■■");
  {
    TIndent in;
    TPelnixPresentParams p;
    p.BackBufferWidth = mode.Width;
    p.BackBufferHeight = mode.Height;
    p.BackBufferFormat = mode.Format;
    p.MultiSampleType = multiSample;
    p.SwapEffect = swapEffect;
    p.Windowed = windowed;
    p.PresentationInterval = presentationInterval;
    const TPelnixAdapterIdentifier id = FBackend->AdapterIdentifier(adapter);
    PelnixLogDetail("Driver : " + id.Driver);
    PelnixLogDetail("Description : " + id.Description);
    char buf[200];
    std::snprintf(buf, sizeof buf, "VendorID : %.8x, DeviceID : %.8x, SubSysID : %.8x, Revision : %.8x", id.VendorId,
                  id.DeviceId, id.SubSysId, id.Revision);
    PelnixLogDetail(buf);
    if (windowed) {
      std::snprintf(buf, sizeof buf, "ウィンドウモード %ux%uで初期化します", mode.Width, mode.Height);
      PelnixLogDetail(buf);
    } else {
      std::snprintf(buf, sizeof buf, "フルスクリーンモード %ux%u %uHz %s で初期化します", mode.Width, mode.Height,
                    mode.RefreshRate, D3DFormatName(mode.Format).c_str());
      PelnixLogDetail(buf);
      p.FullScreenRefreshRate = mode.RefreshRate;
    }
    // A depth buffer is asked for exactly when the caller listed depth formats.
    p.EnableAutoDepthStencil = !depthFormats.empty();
    FDepthFormats = depthFormats;
    FMode = mode;
    // These are stored before FindDepthStencilFormat runs, since it reads the list, the mode's
    // format and the adapter from the members.
    FAdapter = adapter;
    const bool hardware = FBackend->HardwareDevice(adapter);
    // With the window back end both hardware checks answer true, so the reference device comes
    // only through UseREFDevice, and software vertex processing on HAL only through
    // UseSoftwareVertexProcessing.
    if (!hardware || UseREFDevice) {
      PelnixLogDetail("ソフトウェアエミュレーションを利用します");
      p.AutoDepthStencilFormat = FindDepthStencilFormat(D3DDEVTYPE_REF);
      PelnixLogDetail("デプスステンシルサーフェスのフォーマット..." + D3DFormatName(p.AutoDepthStencilFormat));
      CreateDevice(adapter, D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING, p);
    } else {
      PelnixLogDetail("ハードウェアアクセラレーションを利用します");
      p.AutoDepthStencilFormat = FindDepthStencilFormat(D3DDEVTYPE_HAL);
      PelnixLogDetail("デプスステンシルサーフェスのフォーマット..." + D3DFormatName(p.AutoDepthStencilFormat));
      if (FBackend->HardwareTransform(adapter) && !UseSoftwareVertexProcessing) {
        PelnixLogDetail("ハードウェアT&Lを利用します");
        CreateDevice(adapter, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, p);
      } else {
        PelnixLogDetail("ソフトウェアT&Lを利用します");
        CreateDevice(adapter, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, p);
      }
    }
  }
  PelnixLogDetail("■■■画面モードを初期化しました■■■");
  PelnixLogDetail("");
}

std::uint32_t TPelnix::FindDepthStencilFormat(std::uint32_t deviceType) {
  // The first format in the caller's order that the back end accepts wins: with the window back
  // end, {D24S8, D16} gives D24S8.
  for (std::uint32_t f : FDepthFormats) {
    if (FBackend && FBackend->DepthStencilMatch(FAdapter, deviceType, FMode.Format, f)) return f;
  }
  PelnixLogDetail("希望のデプスステンシルサーフェスのフォーマットが見つかりませんでした");
  // An empty list also ends here, which CreateDevice accepts because no depth buffer is then asked
  // for. A non-empty list with no match makes CreateDevice fail with InvalidCall.
  return d3dfmt::Unknown;
}

void TPelnix::CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t behaviourFlags,
                           const TPelnixPresentParams& params) {
  if (!FObject) return;
  // Releasing first means every resource gets OnLost before the new device's OnReset.
  if (FHasDevice) {
    PelnixLogDetail("新しいデバイスの生成の前に、全ての関連オブジェクトを解放します");
    ReleaseDevice();
  }
  PelnixLogDetail("Direct3DDeviceオブジェクトの生成を行います");
  // A depth buffer asked for without a usable format cannot be made.
  const std::uint32_t code = params.EnableAutoDepthStencil && params.AutoDepthStencilFormat == d3dfmt::Unknown
                                 ? d3derr::InvalidCall
                                 : FBackend->CreateDevice(params);
  // On failure nothing of the new device is stored, and resources released above stay lost,
  // because OnReset runs only after success.
  if (PelnixCheck(code, "Direct3DDeviceオブジェクトの生成に失敗しました") != 0) return;
  FHasDevice = true;
  TPelnixPresentParams kept = params;
  // A back buffer count of 0 is kept as 1, so GetBackBuffer(0) is valid after every successful
  // creation.
  if (kept.BackBufferCount == 0) kept.BackBufferCount = 1;
  FBackBuffers.assign(kept.BackBufferCount,
                      TPelnixSurface{kept.BackBufferWidth, kept.BackBufferHeight, kept.BackBufferFormat});
  if (kept.EnableAutoDepthStencil)
    FDepthStencil = kept.AutoDepthStencilFormat;
  else
    FDepthStencil.reset();
  FParams = kept;
  FAdapter = adapter;
  FDeviceType = deviceType;
  FBehaviourFlags = behaviourFlags;
  FWindowed = kept.Windowed;
  FWidth = kept.BackBufferWidth;
  FHeight = kept.BackBufferHeight;
  FFormat = kept.BackBufferFormat;
  // This runs last so the OnReset callbacks see the new size, format and parameters.
  RebuildAllResources();
}

void TPelnix::ReleaseDevice() {
  PelnixLogDetail("");
  PelnixLogDetail("■■■Direct3Dデバイスを解放します■■■");
  {
    TIndent in;
    ReleaseAllResources();
    // Each step logs only if there was something to free, so a second call writes just the
    // headers.
    if (FDepthStencil) {
      PelnixLogDetail("デプスステンシルサーフェスを解放します");
      FDepthStencil.reset();
    }
    if (!FBackBuffers.empty()) {
      PelnixLogDetail("バックバッファを解放します");
      FBackBuffers.clear();
    }
    if (FHasDevice) {
      PelnixLogDetail("Direct3DDeviceオブジェクトの解放を行います");
      FHasDevice = false;
    }
  }
  PelnixLogDetail("■■■Direct3Dデバイスを解放しました■■■");
  PelnixLogDetail("");
}

void TPelnix::ReleaseAllResources() {
  PelnixLogDetail("全てのPelnixリソースを解放します");
  // Callbacks run in registration order, and entries without one are skipped. Resources stay
  // registered, so the same ones are rebuilt later.
  for (const TResource& r : FResources) {
    if (r.OnLost) r.OnLost();
  }
}

void TPelnix::RebuildAllResources() {
  PelnixLogDetail("全てのPelnixリソースを再構築します");
  for (const TResource& r : FResources) {
    if (r.OnReset) r.OnReset();
  }
}

bool TPelnix::ChangeDisplaySettings(int width, int height, int bitsPerPixel, int refresh) {
  return FBackend && FBackend->ChangeDisplaySettings(width, height, bitsPerPixel, refresh);
}

bool TPelnix::RestoreDisplaySettings() { return FBackend && FBackend->RestoreDisplaySettings(); }

std::optional<TPelnixDisplayMode> FindFullScreenMode(TPelnix& pelnix, std::uint32_t adapter, std::uint32_t width,
                                                     std::uint32_t height) {
  // Formats are tried from most to fewest bits, and for each, refresh 0 before 60. With the window
  // back end, 640 x 480 on a 1920 x 1080 desktop of 4 bytes and 24 bits per pixel matches the
  // added mode {640, 480, 0, X8R8G8B8} on the first try.
  static constexpr std::uint32_t formats[] = {d3dfmt::X8R8G8B8, d3dfmt::X1R5G5B5, d3dfmt::X4R4G4B4};
  for (std::uint32_t format : formats) {
    for (std::uint32_t refresh : {0u, 60u}) {
      if (pelnix.IsDisplayModeSupported(adapter, width, height, refresh, format))
        return TPelnixDisplayMode{width, height, refresh, format};
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The back end over the game's window

namespace {

std::uint32_t FormatOf(const plat::DisplayMode& m) {
  // Four bytes give A8R8G8B8 only at 32 bits, so a 4-byte, 24-bit mode reads as X8R8G8B8; two
  // bytes are told apart by their bits, and any other layout gets Unknown.
  if (m.bytesPerPixel == 4) return m.bitsPerPixel == 32 ? d3dfmt::A8R8G8B8 : d3dfmt::X8R8G8B8;
  if (m.bytesPerPixel == 3) return d3dfmt::R8G8B8;
  if (m.bytesPerPixel == 2) {
    if (m.bitsPerPixel == 16) return d3dfmt::R5G6B5;
    if (m.bitsPerPixel == 15) return d3dfmt::X1R5G5B5;
    if (m.bitsPerPixel == 12) return d3dfmt::X4R4G4B4;
  }
  return d3dfmt::Unknown;
}

TPelnixDisplayMode ModeOf(const plat::DisplayMode& m) {
  return {static_cast<std::uint32_t>(m.width), static_cast<std::uint32_t>(m.height),
          static_cast<std::uint32_t>(m.refresh), FormatOf(m)};
}

class TWindowBackend : public TPelnixBackend {
 public:
  explicit TWindowBackend(plat::Window& window) : FWindow(window) {}

  bool CreateObject() override { return FWindow.Created(); }

  std::vector<TPelnixDisplayMode> AdapterModes(std::uint32_t adapter) override {
    std::vector<TPelnixDisplayMode> modes;
    for (const plat::DisplayMode& m : plat::ListDisplayModes(static_cast<int>(adapter))) modes.push_back(ModeOf(m));
    // Full screen shows the picture scaled on the desktop's own mode, so a
    // 640 x 480 full screen is there whenever the desktop is that large.
    if (const auto desktop = plat::DesktopDisplayMode(static_cast<int>(adapter))) {
      const TPelnixDisplayMode scaled{640, 480, 0, FormatOf(*desktop)};
      // The mode is added only when the desktop is at least 640 x 480 and no listed mode already
      // equals it, so it is never listed twice.
      if (desktop->width >= 640 && desktop->height >= 480 &&
          std::find(modes.begin(), modes.end(), scaled) == modes.end())
        modes.push_back(scaled);
    }
    return modes;
  }

  TPelnixDisplayMode AdapterMode(std::uint32_t adapter) override {
    if (const auto m = plat::CurrentDisplayMode(static_cast<int>(adapter))) return ModeOf(*m);
    return {640, 480, 0, d3dfmt::X8R8G8B8};
  }

  TPelnixAdapterIdentifier AdapterIdentifier(std::uint32_t adapter) override {
    TPelnixAdapterIdentifier id;
    // Only the names are filled in here, from the SDL video driver and display name.
    if (const char* driver = SDL_GetCurrentVideoDriver()) id.Driver = driver;
    if (const char* name = SDL_GetDisplayName(static_cast<int>(adapter))) id.Description = name;
    return id;
  }

  // Both always answer true, so InitDisplayMode takes the hardware path unless its own flags say
  // otherwise.
  bool HardwareDevice(std::uint32_t) override { return true; }
  bool HardwareTransform(std::uint32_t) override { return true; }

  bool DepthStencilMatch(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t depth) override {
    // The adapter, device type and display format are ignored; only these four depth formats are
    // accepted.
    return depth == d3dfmt::D16 || depth == d3dfmt::D24S8 || depth == d3dfmt::D24X8 || depth == d3dfmt::D32;
  }

  void ClientSize(int& width, int& height) override { FWindow.ClientSize(width, height); }

  // No device is made and the back buffer size and refresh go unused. The window only moves
  // between windowed and desktop full screen, giving 0 when it is already there and NotAvailable
  // when the switch fails.
  std::uint32_t CreateDevice(const TPelnixPresentParams& params) override {
    if (params.Windowed) {
      if (FWindow.Mode() == plat::ScreenMode::Window) return 0;
      return FWindow.LeaveFullScreen() ? 0 : d3derr::NotAvailable;
    }
    if (FWindow.Mode() == plat::ScreenMode::FullScreenDesktop) return 0;
    return FWindow.EnterFullScreenDesktop() ? 0 : d3derr::NotAvailable;
  }

  void PlaceWindow(int width, int height) override {
    // Sizing applies only in window mode; the window is always made non-topmost and shown.
    if (FWindow.Mode() == plat::ScreenMode::Window) FWindow.SetClientSize(width, height);
    FWindow.SetTopmost(false);
    FWindow.Show();
  }

  bool ChangeDisplaySettings(int width, int height, int, int refresh) override {
    return FWindow.EnterFullScreenMode(width, height, refresh);
  }

  bool RestoreDisplaySettings() override {
    return FWindow.Mode() == plat::ScreenMode::Window || FWindow.LeaveFullScreen();
  }

 private:
  // Held by reference, so the window must outlive the back end.
  plat::Window& FWindow;
};

}  // namespace

std::unique_ptr<TPelnixBackend> MakeWindowPelnixBackend(plat::Window& window) {
  return std::make_unique<TWindowBackend>(window);
}
