#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dialog_owner.h"
#include "platform/keys.h"
#include "platform/x_drops.h"
#include "platform/x_errors.h"
#include "platform/x_user_time.h"
#include "platform/x_window_manager.h"

#if BRIMAX_X86_AVX2
#include <immintrin.h>
#endif

// Last: Xlib's macros would hide names above.
#include <SDL_syswm.h>

namespace plat {

namespace {

Window* g_window = nullptr;  // the window the pump serves

// A colour value (red lowest) in red-highest order, as the window's
// surface holds it: red and blue change places.
inline std::uint32_t RedBlueSwapped(std::uint32_t c) {
  return (c & 0x00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

// One row of colour values to red-highest order. The whole frame goes
// through here every frame: with AVX2 (Cpu.avx2) eight pixels at a time by
// one byte shuffle.
void SwapRedBluePlain(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int n) {
  for (int x = 0; x < n; ++x) to[x] = RedBlueSwapped(from[x]);
}

#if BRIMAX_X86_AVX2
// The byte shuffle of eight pixels: byte 0 (red) and byte 2 (blue) of each
// pixel trade places; byte 3 is cleared (an index with its top bit set gives
// 0), as above.
BRIMAX_TARGET_AVX2 inline __m256i RedBlueOrder() {
  constexpr char z = -128;
  return _mm256_setr_epi8(2, 1, 0, z, 6, 5, 4, z, 10, 9, 8, z, 14, 13, 12, z,  //
                          2, 1, 0, z, 6, 5, 4, z, 10, 9, 8, z, 14, 13, 12, z);
}

BRIMAX_TARGET_AVX2 void SwapRedBlueAvx2(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int n) {
  const __m256i order = RedBlueOrder();
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_shuffle_epi8(c, order));
  }
  SwapRedBluePlain(to + x, from + x, n - x);
}

#endif

void SwapRedBlue(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int n) {
#if BRIMAX_X86_AVX2
  if (Cpu.avx2) return SwapRedBlueAvx2(to, from, n);
#endif
  SwapRedBluePlain(to, from, n);
}

// The stretch of a row a frame changed, [begin, end); empty when begin == end.
struct TRowSpan {
  int begin = 0, end = 0;
};

// A row onto the window's surface, only the stretch from its first changed
// pixel to its last written (most rows of a frame at rest are the rows of
// the frame before, and most changes are small): the stretch written.
TRowSpan SwapRedBlueChangedPlain(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int n) {
  int begin = 0;
  while (begin < n && to[begin] == RedBlueSwapped(from[begin])) ++begin;
  if (begin == n) return {n, n};
  int end = n;
  while (to[end - 1] == RedBlueSwapped(from[end - 1])) --end;  // stops at `begin` at the latest
  SwapRedBluePlain(to + begin, from + begin, end - begin);
  return {begin, end};
}

#if BRIMAX_X86_AVX2
// Eight pixels of the row differ from the surface's.
BRIMAX_TARGET_AVX2 inline bool BlockChanged(const std::uint32_t* to, const std::uint32_t* from, __m256i order) {
  const __m256i c = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), order);
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to));
  const __m256i x = _mm256_xor_si256(c, d);
  return !_mm256_testz_si256(x, x);
}

// The same, eight pixels at a time: the stretch found to the block (the
// pixels past the last whole block one by one), written by the shuffle.
BRIMAX_TARGET_AVX2 TRowSpan SwapRedBlueChangedAvx2(std::uint32_t* __restrict to, const std::uint32_t* __restrict from,
                                                   int n) {
  const __m256i order = RedBlueOrder();
  const int blocks = n / 8, tail = blocks * 8;
  int first = 0;
  while (first < blocks && !BlockChanged(to + 8 * first, from + 8 * first, order)) ++first;
  int begin = 8 * first;
  if (first == blocks) {
    while (begin < n && to[begin] == RedBlueSwapped(from[begin])) ++begin;
    if (begin == n) return {n, n};
  }
  int end = n;
  while (end > tail && to[end - 1] == RedBlueSwapped(from[end - 1])) --end;
  if (end == tail) {
    // The tail is unchanged, so a block is: the last one that changed.
    int last = blocks;
    while (last > first + 1 && !BlockChanged(to + 8 * (last - 1), from + 8 * (last - 1), order)) --last;
    end = 8 * last;
  }
  SwapRedBlueAvx2(to + begin, from + begin, end - begin);
  return {begin, end};
}

#endif

TRowSpan SwapRedBlueChanged(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int n) {
#if BRIMAX_X86_AVX2
  if (Cpu.avx2) return SwapRedBlueChangedAvx2(to, from, n);
#endif
  return SwapRedBlueChangedPlain(to, from, n);
}

// OpenGL drawn by the processor (Mesa's llvmpipe or softpipe and the like,
// on machines without a graphics driver: virtual machines, remote desktops):
// its threads spend far more on a frame than writing the frame into the
// window's own surface does. Asked of the renderer's context, current once
// the renderer is made.
bool RasterisesOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char*(SDLCALL*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software", "software", "swrast"})
    if (std::strstr(name, software)) return true;
  return false;
}

// The renderer the frames go through: a graphics card's (OpenGL or the
// like) when there is one; otherwise SDL's software renderer, the frame
// written into the window's surface and the changed rows sent to the
// screen as they are (by shared memory on X), without an OpenGL texture
// behind the surface. A render driver the user names (SDL_RENDER_DRIVER)
// is taken as it comes.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  SDL_Renderer* renderer = nullptr;
  if (named && *named) {
    renderer = SDL_CreateRenderer(window, -1, 0);
  } else {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && RasterisesOnTheProcessor(renderer)) {
      SDL_DestroyRenderer(renderer);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      // A video layer that will not give a surface to a window once drawn
      // with OpenGL: OpenGL it is, slow as it may be.
      if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
  }
  if (!renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  return renderer;
}

void SetHints() {
  // Ctrl+C in a terminal ends the program as usual instead of asking to quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the window is a request the game answers itself.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Full screen is left by the game itself (its keys, quitting), not by
  // minimising when another window takes the keyboard.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

// Holds the video subsystem for the length of one query when no window does.
struct VideoUse {
  bool ours = false;
  bool ok = false;
  VideoUse() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      ok = true;
      return;
    }
    SetHints();
    ok = ours = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  ~VideoUse() {
    if (ours) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

DisplayMode FromSdl(const SDL_DisplayMode& m) {
  DisplayMode d;
  d.width = m.w;
  d.height = m.h;
  d.refresh = m.refresh_rate;
  d.format = m.format;
  d.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(m.format));
  d.bytesPerPixel = static_cast<int>(SDL_BYTESPERPIXEL(m.format));
  return d;
}

}  // namespace

std::vector<DisplayMode> ListDisplayModes(int display) {
  std::vector<DisplayMode> modes;
  VideoUse video;
  if (!video.ok) return modes;
  const int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back(FromSdl(m));
  }
  return modes;
}

std::optional<DisplayMode> DesktopDisplayMode(int display) {
  VideoUse video;
  SDL_DisplayMode m{};
  if (!video.ok || SDL_GetDesktopDisplayMode(display, &m) != 0) return std::nullopt;
  return FromSdl(m);
}

std::optional<DisplayMode> CurrentDisplayMode(int display) {
  VideoUse video;
  SDL_DisplayMode m{};
  if (!video.ok || SDL_GetCurrentDisplayMode(display, &m) != 0) return std::nullopt;
  return FromSdl(m);
}

Window::Window() = default;

Window::~Window() { Destroy(); }

bool Window::Create(const std::string& caption, int width, int height) {
  Destroy();
  error_.clear();
  SetHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  videoInit_ = true;
  // On X: a window of another program that goes away at the wrong moment
  // (a drop's source) must not end the game.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0) GuardXErrors();
  width_ = width;
  height_ = height;
  window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_HIDDEN);
  if (!window_) {
    error_ = SDL_GetError();
    Destroy();
    return false;
  }
  renderer_ = CreateRenderer(window_);
  if (!renderer_) {
    error_ = SDL_GetError();
    Destroy();
    return false;
  }
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  id_ = SDL_GetWindowID(window_);
  SDL_RenderSetLogicalSize(renderer_, width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_StopTextInput();
  g_window = this;
  WatchDisplayConnection(true);
#if defined(SDL_VIDEO_DRIVER_X11)
  // On X: the window that the game's boxes belong to, drags from other
  // programs put right before SDL reads them, and the time of the player's
  // keys and buttons noted as they come.
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    dropGuard_.emplace(wm.info.x11.display);
    WatchSdlUserTime(wm.info.x11.display);
    SetProgramWindow(wm.info.x11.window);
  }
#endif
  return true;
}

// On X the frame wait sleeps on the display connection, so that the
// window's messages are served as they arrive instead of at a fixed moment.
void Window::WatchDisplayConnection(bool watch) {
  Clock.MessageFd = -1;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (watch && driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
    Clock.MessageFd = kNoDisplay;
    return;
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (watch && window_ && SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
    Clock.MessageFd = ConnectionNumber(info.info.x11.display);
#else
  (void)watch;
#endif
}

void Window::Destroy() {
  if (g_window == this) {
    g_window = nullptr;
    WatchDisplayConnection(false);
    SetProgramWindow(0);
  }
  dropGuard_.reset();  // while SDL's connection is still open
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  texWidth_ = texHeight_ = 0;
  hasFrame_ = false;
  software_ = false;
  onSurface_ = nullptr;
  active_ = minimised_ = false;
  mode_ = ScreenMode::Window;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
}

void Window::SetCaption(const std::string& caption) {
  if (window_) SDL_SetWindowTitle(window_, caption.c_str());
}

void Window::SetIcon(const Bitmap& icon, std::optional<Colour> transparent) {
  if (!window_ || icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() < static_cast<std::size_t>(icon.width) * icon.height)
    return;
  std::vector<std::uint32_t> rgba(icon.pixels.size());
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    const Colour c = icon.pixels[i] & 0xFFFFFF;
    rgba[i] = (transparent && c == (*transparent & 0xFFFFFF)) ? 0u : c | 0xFF000000u;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), icon.width, icon.height, 32, icon.width * 4,
                                                            SDL_PIXELFORMAT_ABGR8888);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

std::string Window::Caption() const { return window_ ? SDL_GetWindowTitle(window_) : ""; }

void Window::Show() {
  if (!window_) return;
  SDL_ShowWindow(window_);
  active_ = true;
  minimised_ = false;
}

void Window::Hide() {
  if (!window_) return;
  SDL_HideWindow(window_);
  active_ = false;
}

bool Window::Visible() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

void Window::Activate() {
  if (!window_) return;
  if (minimised_) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
  if (Visible()) {
    active_ = true;
    minimised_ = false;
  }
}

void Window::Minimise() {
  if (!window_) return;
  SDL_MinimizeWindow(window_);
  minimised_ = true;
  active_ = false;
}

void Window::Restore() {
  if (!window_) return;
  SDL_RestoreWindow(window_);
  minimised_ = false;
  if (Visible()) active_ = true;
}

void Window::SetClientSize(int width, int height) {
  width_ = width;
  height_ = height;
  if (!window_ || mode_ != ScreenMode::Window) return;
  KeepFrameInTexture();
  SDL_SetWindowSize(window_, width, height);
}

void Window::ClientSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void Window::Position(int& left, int& top) const {
  left = top = 0;
  if (window_) SDL_GetWindowPosition(window_, &left, &top);
}

void Window::SetPosition(int left, int top) {
  if (window_) SDL_SetWindowPosition(window_, left, top);
}

void Window::SetBordered(bool bordered) {
  bordered_ = bordered;
  // In full screen the wish waits for the way back to a window (the video
  // layer ignores a border change there).
  if (window_ && mode_ == ScreenMode::Window) SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE);
}

void Window::RestoreBorder() {
  if (!window_) return;
  // Set it off and on again: the video layer skips a change to the state it
  // believes the window has, and the window manager may have dropped the
  // decorations of a full-screen window on its own.
  SDL_SetWindowBordered(window_, bordered_ ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowBordered(window_, bordered_ ? SDL_TRUE : SDL_FALSE);
}

void Window::CoverDisplayWithoutWindowManager() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_ || !SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* display = info.info.x11.display;
  if (WindowManagerRunning(display)) return;
  const int index = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return;
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XRaiseWindow(display, info.info.x11.window);
  XSync(display, False);
#endif
}

void Window::SetTopmost(bool topmost) {
  if (window_) SDL_SetWindowAlwaysOnTop(window_, topmost ? SDL_TRUE : SDL_FALSE);
}

void Window::ShowMouseCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

bool Window::EnsureTexture(int width, int height) {
  if (texture_ && texWidth_ == width && texHeight_ == height) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  // A colour value keeps red in its lowest byte: XBGR8888 as a packed
  // format, which a graphics renderer takes as it is. The software renderer
  // copies the texture onto the window's own surface, converting every pixel
  // when the two orders differ; there the texture takes the surface's order
  // (red highest on the usual surfaces), and the upload swaps red and blue
  // as it copies. (At the window's own size the frame skips the texture and
  // goes onto the surface itself, see PresentOnSurface.)
  texFormat_ = SDL_PIXELFORMAT_XBGR8888;
  if (software_) {
    const std::uint32_t surface = SDL_GetWindowPixelFormat(window_);
    if (surface == SDL_PIXELFORMAT_XRGB8888 || surface == SDL_PIXELFORMAT_ARGB8888)
      texFormat_ = SDL_PIXELFORMAT_XRGB8888;
  }
  texture_ = SDL_CreateTexture(renderer_, texFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) {
    texWidth_ = texHeight_ = 0;
    error_ = SDL_GetError();
    return false;
  }
  texWidth_ = width;
  texHeight_ = height;
  SDL_RenderSetLogicalSize(renderer_, width, height);
  return true;
}

bool Window::UploadFrame(const Bitmap& frame) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  const int w = frame.width;
  for (int y = 0; y < frame.height; ++y) {
    const Colour* __restrict from = frame.Row(y);
    auto* __restrict to =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch);
    if (texFormat_ == SDL_PIXELFORMAT_XBGR8888) {
      std::memcpy(to, from, static_cast<std::size_t>(w) * 4);
    } else {
      SwapRedBlue(to, from, w);
    }
  }
  SDL_UnlockTexture(texture_);
  return true;
}

void Window::ShowTexture() {
  // Whole-number scales stay sharp; others are smoothed.
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  const bool whole = texWidth_ > 0 && texHeight_ > 0 && outW % texWidth_ == 0 && outH % texHeight_ == 0 &&
                     outW / texWidth_ == outH / texHeight_;
  SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // A whole-number scale fills the output exactly: the copy covers every
  // pixel and nothing needs clearing first. Other sizes leave black bars.
  if (!whole) SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool Window::PresentOnSurface(const Bitmap& frame) {
  if (!software_ || texFormat_ != SDL_PIXELFORMAT_XRGB8888) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w != frame.width || surface->h != frame.height ||
      (surface->format->format != SDL_PIXELFORMAT_XRGB8888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  // Only the rows that changed are written, and only the bands they form
  // are sent to the screen; a surface that did not hold the last frame is
  // written and sent whole.
  const bool whole = surface != onSurface_;
  bands_.clear();
  for (int y = 0; y < frame.height; ++y) {
    auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                static_cast<std::size_t>(y) * surface->pitch);
    TRowSpan span{0, frame.width};
    if (whole)
      SwapRedBlue(to, frame.Row(y), frame.width);
    else
      span = SwapRedBlueChanged(to, frame.Row(y), frame.width);
    if (span.begin == span.end) continue;
    // Changed rows one under the other make one band, as wide as all of
    // their changed stretches together.
    if (!bands_.empty() && bands_.back().y + bands_.back().h == y) {
      SDL_Rect& band = bands_.back();
      const int right = std::max(band.x + band.w, span.end);
      band.x = std::min(band.x, span.begin);
      band.w = right - band.x;
      ++band.h;
    } else {
      bands_.push_back(SDL_Rect{span.begin, y, span.end - span.begin, 1});
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole)
    SDL_UpdateWindowSurface(window_);
  else if (!bands_.empty())
    SDL_UpdateWindowSurfaceRects(window_, bands_.data(), static_cast<int>(bands_.size()));
  onSurface_ = surface;
  return true;
}

bool Window::Present(const Bitmap& frame) {
  if (!renderer_ || frame.width <= 0 || frame.height <= 0) return false;
  if (frame.pixels.size() < static_cast<std::size_t>(frame.width) * frame.height) return false;
  if (!EnsureTexture(frame.width, frame.height)) return false;
  if (PresentOnSurface(frame)) {
    hasFrame_ = true;
    return true;
  }
  onSurface_ = nullptr;
  if (!UploadFrame(frame)) return false;
  hasFrame_ = true;
  ShowTexture();
  return true;
}

bool Window::SurfaceHoldsFrame() {
  if (!onSurface_) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == onSurface_ && surface->w == texWidth_ && surface->h == texHeight_) return true;
  // The window changed size behind our back: its picture went with the old
  // surface, and the next frame brings a new one.
  onSurface_ = nullptr;
  hasFrame_ = false;
  return false;
}

void Window::KeepFrameInTexture() {
  if (!SurfaceHoldsFrame()) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    const SDL_Surface* surface = onSurface_;
    for (int y = 0; y < texHeight_; ++y)
      std::memcpy(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch,
                  static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                  static_cast<std::size_t>(texWidth_) * 4);
    SDL_UnlockTexture(texture_);
  } else {
    hasFrame_ = false;
  }
  onSurface_ = nullptr;
}

void Window::Repaint() {
  if (!renderer_) return;
  if (SurfaceHoldsFrame()) {
    SDL_UpdateWindowSurface(window_);
  } else if (hasFrame_) {
    ShowTexture();
  } else {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
  }
}

std::optional<Bitmap> Window::ReadPixels() {
  if (!renderer_) return std::nullopt;
  if (SurfaceHoldsFrame()) {
    Bitmap out(texWidth_, texHeight_);
    const SDL_Surface* surface = onSurface_;
    for (int y = 0; y < texHeight_; ++y)
      SwapRedBlue(out.Row(y),
                  reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                         static_cast<std::size_t>(y) * surface->pitch),
                  texWidth_);
    return out;
  }
  if (!hasFrame_) return std::nullopt;
  // Draw the frame once more at its own size, read it, then show it again.
  SDL_Rect area{0, 0, texWidth_, texHeight_};
  SDL_RenderClear(renderer_);
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderCopy(renderer_, texture_, nullptr, &area);
  Bitmap out(texWidth_, texHeight_);
  const int r = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_XBGR8888, out.pixels.data(), texWidth_ * 4);
  SDL_RenderSetLogicalSize(renderer_, texWidth_, texHeight_);
  ShowTexture();
  if (r != 0) return std::nullopt;
  for (Colour& c : out.pixels) c &= 0xFFFFFF;
  return out;
}

bool Window::EnterFullScreenMode(int width, int height, int refresh, std::uint32_t format) {
  if (!window_) return false;
  KeepFrameInTexture();
  if (mode_ == ScreenMode::Window) Position(savedLeft_, savedTop_);
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode want{};
  want.w = width;
  want.h = height;
  want.refresh_rate = refresh;
  want.format = format;
  SDL_DisplayMode got{};
  if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got)) {
    error_ = SDL_GetError();
    return false;
  }
  if (mode_ != ScreenMode::Window) SDL_SetWindowFullscreen(window_, 0);
  if (SDL_SetWindowDisplayMode(window_, &got) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
    error_ = SDL_GetError();
    SDL_SetWindowFullscreen(window_, 0);
    mode_ = ScreenMode::Window;
    RestoreBorder();
    SDL_SetWindowSize(window_, width_, height_);
    SDL_SetWindowPosition(window_, savedLeft_, savedTop_);
    return false;
  }
  mode_ = ScreenMode::FullScreenMode;
  CoverDisplayWithoutWindowManager();
  Repaint();
  return true;
}

bool Window::EnterFullScreenDesktop() {
  if (!window_) return false;
  KeepFrameInTexture();
  if (mode_ == ScreenMode::Window) Position(savedLeft_, savedTop_);
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  mode_ = ScreenMode::FullScreenDesktop;
  CoverDisplayWithoutWindowManager();
  Repaint();
  return true;
}

bool Window::LeaveFullScreen() {
  if (!window_) return false;
  if (mode_ == ScreenMode::Window) return true;
  KeepFrameInTexture();
  if (SDL_SetWindowFullscreen(window_, 0) != 0) {
    error_ = SDL_GetError();
    return false;
  }
  mode_ = ScreenMode::Window;
  RestoreBorder();
  SDL_SetWindowSize(window_, width_, height_);
  PlaceAt(savedLeft_, savedTop_);
  Repaint();
  return true;
}

void Window::PlaceAt(int left, int top) {
  // The frame the window manager has just given back may not be known yet
  // when the move is asked for, and the window then lands a title bar too
  // low: look again, and move again, until it is where it belongs.
  for (int attempt = 0; attempt < 20; ++attempt) {
    SDL_SetWindowPosition(window_, left, top);
    SDL_PumpEvents();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (x == left && y == top) return;
    SDL_Delay(25);
    SDL_PumpEvents();
    SDL_GetWindowPosition(window_, &x, &y);
    if (x == left && y == top) return;
  }
}

void Window::RequestClose() {
  if (closeHandler_) {
    auto handler = closeHandler_;
    handler();
    return;
  }
  closePending_ = true;
}

bool Window::TakeCloseRequest() {
  const bool pending = closePending_;
  closePending_ = false;
  return pending;
}

std::optional<std::vector<std::string>> Window::TakeDrop() {
  if (drops_.empty()) return std::nullopt;
  auto drop = std::move(drops_.front());
  drops_.pop_front();
  return drop;
}

void Window::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SHOWN: active_ = !minimised_; break;
        case SDL_WINDOWEVENT_HIDDEN: active_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: active_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          active_ = false;
          ReleaseAllKeys();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          active_ = false;
          ReleaseAllKeys();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimised_) active_ = true;
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window's surface is made anew: the next frame goes onto it
          // whole.
          onSurface_ = nullptr;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          Repaint();
          if (paintHandler_) {
            auto handler = paintHandler_;
            handler();
          }
          break;
        case SDL_WINDOWEVENT_CLOSE: RequestClose(); break;
        default: break;
      }
      break;
    case SDL_QUIT:
      // The system ends the session: the same question as the close button.
      if (!closePending_) RequestClose();
      break;
    case SDL_DROPBEGIN:
      inDrop_ = true;
      dropping_.clear();
      break;
    case SDL_DROPFILE:
      if (e.drop.file) dropping_.emplace_back(e.drop.file);
      if (inDrop_) break;
      [[fallthrough]];  // a file dropped alone, without a begin mark
    case SDL_DROPCOMPLETE: {
      inDrop_ = false;
      std::vector<std::string> files = std::move(dropping_);
      dropping_.clear();
      if (files.empty()) break;  // only text was dropped
      if (dropHandler_) {
        auto handler = dropHandler_;
        handler(files);
      } else {
        drops_.push_back(std::move(files));
      }
      break;
    }
    default: break;
  }
}

namespace {

// Takes the game window's paint requests out of the queue (the rest waits
// for the game's own pump): how many there were.
int TakeExposures() {
  if (!g_window) return 0;
  struct Count {
    std::uint32_t id;
    int exposed;
  } count{g_window->Id(), 0};
  SDL_FilterEvents(
      [](void* data, SDL_Event* e) -> int {
        auto* c = static_cast<Count*>(data);
        if (e->type == SDL_WINDOWEVENT && e->window.windowID == c->id && e->window.event == SDL_WINDOWEVENT_EXPOSED) {
          ++c->exposed;
          return 0;
        }
        return 1;
      },
      &count);
  return count.exposed;
}

}  // namespace

void ServeWindowWhileModal() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_PumpEvents();
  if (TakeExposures() > 0) g_window->Repaint();
}

void PumpMessages() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) {
          if (const int vk = VkFromSdlKey(e.key.keysym.sym)) InjectKey(vk, e.type == SDL_KEYDOWN);
        }
        break;
      case SDL_WINDOWEVENT:
        if (g_window && e.window.windowID == g_window->Id()) g_window->HandleEvent(e);
        break;
      case SDL_QUIT:
      case SDL_DROPBEGIN:
      case SDL_DROPFILE:
      case SDL_DROPCOMPLETE:
        if (g_window) g_window->HandleEvent(e);
        break;
      default: break;
    }
    if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) SDL_free(e.drop.file);
  }
}

}  // namespace plat
