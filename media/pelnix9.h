// The display-mode component: it owns the "device" of the game's window, in
// window mode or full screen, and switches between the two. Nothing is drawn
// through it. Full screen through the component is the desktop's own mode
// with the 640 x 480 picture scaled up; the display modes it reports are the
// display's modes as the system lists them, plus the 640 x 480 mode of that
// scaled full screen (in the desktop's format, refresh 0).
//
// The component talks to the display through a back end: the game's window
// (platform/window.h), or one that a test supplies with its own mode list.
// Main thread only.
#pragma once

#include "media/component_load.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class Window;
}

// DebugOption members (a set of these bits).
enum TPXDebugOption : unsigned {
  pxoHaltOnError = 1,
  pxoDebugMessage = 2,
  pxoDetailedLog = 4,
};
using TPXDebugOptions = unsigned;

// Surface formats, by their numeric values.
namespace d3dfmt {
inline constexpr std::uint32_t Unknown = 0;
inline constexpr std::uint32_t R8G8B8 = 20;
inline constexpr std::uint32_t A8R8G8B8 = 21;
inline constexpr std::uint32_t X8R8G8B8 = 22;
inline constexpr std::uint32_t R5G6B5 = 23;
inline constexpr std::uint32_t X1R5G5B5 = 24;
inline constexpr std::uint32_t A1R5G5B5 = 25;
inline constexpr std::uint32_t X4R4G4B4 = 30;
inline constexpr std::uint32_t D16Lockable = 70;
inline constexpr std::uint32_t D32 = 71;
inline constexpr std::uint32_t D24S8 = 75;
inline constexpr std::uint32_t D24X8 = 77;
inline constexpr std::uint32_t D16 = 80;
}  // namespace d3dfmt

// Result codes of the display calls.
namespace d3derr {
inline constexpr std::uint32_t NotAvailable = 0x8876086A;
inline constexpr std::uint32_t InvalidCall = 0x8876086C;
}  // namespace d3derr

inline constexpr std::uint32_t D3DDEVTYPE_HAL = 1;
inline constexpr std::uint32_t D3DDEVTYPE_REF = 2;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

struct TPelnixDisplayMode {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::uint32_t RefreshRate = 0;
  std::uint32_t Format = 0;
  bool operator==(const TPelnixDisplayMode&) const = default;
};

struct TPelnixAdapterIdentifier {
  std::string Driver;
  std::string Description;
  std::uint32_t VendorId = 0, DeviceId = 0, SubSysId = 0, Revision = 0;
};

struct TPelnixPresentParams {
  std::uint32_t BackBufferWidth = 0;
  std::uint32_t BackBufferHeight = 0;
  std::uint32_t BackBufferFormat = 0;
  std::uint32_t BackBufferCount = 0;
  std::uint32_t MultiSampleType = 0;
  std::uint32_t SwapEffect = 0;
  bool Windowed = false;
  bool EnableAutoDepthStencil = false;
  std::uint32_t AutoDepthStencilFormat = 0;
  std::uint32_t FullScreenRefreshRate = 0;
  std::uint32_t PresentationInterval = 0;
};

// One back buffer of the device (only its description: nothing draws to it).
struct TPelnixSurface {
  std::uint32_t Width = 0, Height = 0, Format = 0;
};

// What the component needs of the display.
class TPelnixBackend {
 public:
  virtual ~TPelnixBackend() = default;
  virtual bool CreateObject() = 0;  // the display can be used at all
  virtual std::vector<TPelnixDisplayMode> AdapterModes(std::uint32_t adapter) = 0;
  virtual TPelnixDisplayMode AdapterMode(std::uint32_t adapter) = 0;  // the mode in force
  virtual TPelnixAdapterIdentifier AdapterIdentifier(std::uint32_t adapter) = 0;
  virtual bool HardwareDevice(std::uint32_t adapter) = 0;
  virtual bool HardwareTransform(std::uint32_t adapter) = 0;
  virtual bool DepthStencilMatch(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t format,
                                 std::uint32_t depthFormat) = 0;
  virtual void ClientSize(int& width, int& height) = 0;
  // Puts the window into the state the parameters ask for (windowed, or
  // full screen); 0 or a result code.
  virtual std::uint32_t CreateDevice(const TPelnixPresentParams& params) = 0;
  // A window whose client area is width x height, not topmost, shown.
  virtual void PlaceWindow(int width, int height) = 0;
  // A real display-mode change of the window's display, and back.
  virtual bool ChangeDisplaySettings(int width, int height, int bitsPerPixel, int refresh) = 0;
  virtual bool RestoreDisplaySettings() = 0;
};

// The back end over the game's window.
std::unique_ptr<TPelnixBackend> MakeWindowPelnixBackend(plat::Window& window);

// Unit-wide state of the display unit.
struct TPelnixUnitState {
  bool HaltSwitch = true;
  bool LogSwitch = true;
  bool DetailSwitch = true;
  std::uint32_t LogLineCounter = 0;
  int LogIndent = 0;
  std::string LogFolder;  // where "Pelnix_DebugLog.txt" goes; empty: the program's folder
};
extern TPelnixUnitState PelnixUnit;

void PelnixLog(const std::string& message);
void PelnixLogDetail(const std::string& message);
// 0 is success; any other code is logged and ends the program under the halt switch.
std::uint32_t PelnixCheck(std::uint32_t code, const std::string& message);
std::string D3DErrorName(std::uint32_t code);
std::string D3DFormatName(std::uint32_t format);

class TPelnix : public TComponent {
 public:
  explicit TPelnix(plat::Window* owner);
  ~TPelnix() override;

  TPXDebugOptions DebugOption() const { return FDebugOption; }
  void SetDebugOption(TPXDebugOptions value);
  bool UseREFDevice = false;
  bool UseSoftwareVertexProcessing = false;

  // Replaces the back end (before LoadComponent).
  void SetBackend(std::unique_ptr<TPelnixBackend> backend) { FBackend = std::move(backend); }

  void Loaded() override;
  void ChangeToWindow(int width, int height, const std::vector<std::uint32_t>& depthFormats,
                      std::uint32_t presentationInterval, std::uint32_t swapEffect, std::uint32_t multiSample,
                      std::uint32_t adapter);
  void ChangeToFullScreen(int width, int height, std::uint32_t format, const std::vector<std::uint32_t>& depthFormats,
                          std::uint32_t refreshRate, std::uint32_t presentationInterval, std::uint32_t swapEffect,
                          std::uint32_t multiSample, std::uint32_t adapter);
  bool IsDisplayModeSupported(std::uint32_t adapter, std::uint32_t width, std::uint32_t height,
                              std::uint32_t refreshRate, std::uint32_t format);
  TPelnixDisplayMode GetDisplayMode(std::uint32_t adapter);
  const TPelnixSurface* GetBackBuffer(std::size_t index) const;

  void InitDisplayMode(std::uint32_t adapter, bool windowed, const TPelnixDisplayMode& mode, std::uint32_t multiSample,
                       const std::vector<std::uint32_t>& depthFormats, std::uint32_t swapEffect,
                       std::uint32_t presentationInterval);
  void CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t behaviourFlags,
                    const TPelnixPresentParams& params);
  void ReleaseDevice();
  std::uint32_t FindDepthStencilFormat(std::uint32_t deviceType);

  // The device resources' callbacks, for when the device goes and comes back
  // (the game registers none).
  void ReleaseAllResources();
  void RebuildAllResources();

  // The display-mode method of full screen (a real mode change), and back.
  bool ChangeDisplaySettings(int width, int height, int bitsPerPixel, int refresh);
  bool RestoreDisplaySettings();

  bool HasDevice() const { return FHasDevice; }
  bool Windowed() const { return FWindowed; }
  std::uint32_t Width() const { return FWidth; }
  std::uint32_t Height() const { return FHeight; }
  std::uint32_t BackBufferFormat() const { return FFormat; }
  std::uint32_t DepthStencilFormat() const { return FDepthStencil ? *FDepthStencil : 0; }
  bool HasDepthStencil() const { return FDepthStencil.has_value(); }
  std::uint32_t LastBehaviourFlags() const { return FBehaviourFlags; }
  std::uint32_t LastDeviceType() const { return FDeviceType; }

 private:
  struct TResource {
    int Id = 0;
    std::string Name;
    std::function<void()> OnLost, OnReset;
  };

  TPXDebugOptions FDebugOption = pxoHaltOnError | pxoDebugMessage | pxoDetailedLog;
  std::unique_ptr<TPelnixBackend> FBackend;
  bool FObject = false;
  bool FHasDevice = false;
  std::vector<TPelnixSurface> FBackBuffers;
  std::optional<std::uint32_t> FDepthStencil;
  bool FWindowed = true;
  std::uint32_t FFormat = 0;
  std::uint32_t FWidth = 0, FHeight = 0;
  TPelnixPresentParams FParams;
  std::uint32_t FAdapter = 0;
  std::uint32_t FDeviceType = 0;
  std::uint32_t FBehaviourFlags = 0;
  std::vector<TResource> FResources;
  bool FResourcesMade = false;
  std::vector<std::uint32_t> FDepthFormats;  // of the display mode being set up
  TPelnixDisplayMode FMode;
};

// The full-screen modes the game tries, in order: X8R8G8B8, X1R5G5B5 and
// X4R4G4B4, each at the default refresh rate (0) and then at 60 Hz. Gives the
// first that the adapter supports at width x height.
std::optional<TPelnixDisplayMode> FindFullScreenMode(TPelnix& pelnix, std::uint32_t adapter, std::uint32_t width,
                                                     std::uint32_t height);
