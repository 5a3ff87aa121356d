// The game's window on SDL2: a client area of fixed size that shows the
// back buffer, the message pump that feeds the keyboard and the window's
// handlers, focus and minimised state, the close request, dropped files, and
// the two ways to full screen (a real display-mode change, or the desktop's
// mode with the picture scaled up).
//
// Works with SDL_VIDEODRIVER=dummy: nothing shows, the rest behaves the same.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/x_drops.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace plat {

// One display mode. `bitsPerPixel` and `bytesPerPixel` as the pixel format
// gives them (an X8R8G8B8 mode has 24 bits in 4 bytes, X1R5G5B5 15 in 2,
// X4R4G4B4 12 in 2); `format` is the SDL pixel format; refresh 0 = unknown.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int refresh = 0;
  int bitsPerPixel = 0;
  int bytesPerPixel = 0;
  std::uint32_t format = 0;
};

// Every mode of a display, as the system lists them.
std::vector<DisplayMode> ListDisplayModes(int display = 0);
// The desktop's mode (the one to go back to), and the mode in force now.
std::optional<DisplayMode> DesktopDisplayMode(int display = 0);
std::optional<DisplayMode> CurrentDisplayMode(int display = 0);

enum class ScreenMode { Window, FullScreenMode, FullScreenDesktop };

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window, hidden, with a client area of width x height, centred
  // on the screen, with a border, not resizable. False on failure (Error()).
  bool Create(const std::string& caption, int width = 640, int height = 480);
  bool Created() const { return window_ != nullptr; }
  const std::string& Error() const { return error_; }
  void Destroy();

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // The window's icon; pixels of the colour `transparent` (when given) are clear.
  void SetIcon(const Bitmap& icon, std::optional<Colour> transparent = std::nullopt);

  void Show();
  void Hide();
  bool Visible() const;
  // Brings the window to the front and gives it the keyboard.
  void Activate();
  void Minimise();
  void Restore();

  // The window has the keyboard (shown, not minimised, focused).
  bool Active() const { return active_; }
  bool Minimised() const { return minimised_; }

  void SetClientSize(int width, int height);
  void ClientSize(int& width, int& height) const;
  void Position(int& left, int& top) const;
  void SetPosition(int left, int top);
  void SetBordered(bool bordered);
  void SetTopmost(bool topmost);
  // The mouse pointer over the window, shown or hidden.
  static void ShowMouseCursor(bool show);

  // Shows a frame (a colour is red + 256 green + 65536 blue), scaled to the
  // window when the window is larger than the frame, keeping its shape.
  bool Present(const Bitmap& frame);
  // Shows the last frame again (the window was uncovered).
  void Repaint();
  // What the window shows now, at the frame's size (tests).
  std::optional<Bitmap> ReadPixels();

  // Full screen: (a) the display switched to the mode nearest to width x
  // height (refresh 0 = any; format 0 = the desktop's), or (b) the desktop's
  // own mode with the picture scaled. Leave goes back to a window with the
  // client size and position it had before. Each returns false on failure,
  // and the window is then as it was.
  bool EnterFullScreenMode(int width, int height, int refresh = 0, std::uint32_t format = 0);
  bool EnterFullScreenDesktop();
  bool LeaveFullScreen();
  ScreenMode Mode() const { return mode_; }

  // The close request (title bar close button, or the system asks the
  // program to end). With a handler set, the message pump calls it;
  // otherwise the request waits until taken.
  void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
  bool TakeCloseRequest();

  // Files dropped on the window, one list per drop. With a handler set, the
  // message pump calls it; otherwise drops queue until taken.
  void SetDropHandler(std::function<void(const std::vector<std::string>&)> handler) {
    dropHandler_ = std::move(handler);
  }
  std::optional<std::vector<std::string>> TakeDrop();

  // Called when the window was uncovered and has been repainted with the last frame.
  void SetPaintHandler(std::function<void()> handler) { paintHandler_ = std::move(handler); }

  std::uint32_t Id() const { return id_; }

  // The message pump's view of an event meant for this window.
  void HandleEvent(const SDL_Event& event);

 private:
  bool EnsureTexture(int width, int height);
  // Copies the frame into the texture in the texture's pixel order.
  bool UploadFrame(const Bitmap& frame);
  // Full screen without a window manager: nobody acts on the request, so the
  // window itself is laid over the whole display.
  void CoverDisplayWithoutWindowManager();
  // Tells the frame wait which display connection to sleep on (none when
  // not on X or when `watch` is false).
  void WatchDisplayConnection(bool watch);
  // Back in a window: the border as it should be.
  void RestoreBorder();
  // Moves the client area to (left, top) and makes sure it got there.
  void PlaceAt(int left, int top);
  void ShowTexture();
  // With the software renderer and a window of the frame's own size, the
  // frame goes straight into the window's surface (red and blue swapped on
  // the way), one copy instead of two: the texture then lags behind.
  bool PresentOnSurface(const Bitmap& frame);
  // The window's surface still holds the frame last put there.
  bool SurfaceHoldsFrame();
  // Before the window changes size (its surface goes with it): the frame on
  // the surface is copied into the texture, to be scaled from there.
  void KeepFrameInTexture();
  void RequestClose();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool videoInit_ = false;
  std::uint32_t id_ = 0;
  int width_ = 640, height_ = 480;  // the client size in a window
  int texWidth_ = 0, texHeight_ = 0;
  std::uint32_t texFormat_ = 0;  // the texture's SDL pixel format
  bool hasFrame_ = false;
  bool software_ = false;             // the renderer draws on the window's surface
  SDL_Surface* onSurface_ = nullptr;  // the surface holding the last frame, if it went there
  std::vector<SDL_Rect> bands_;       // the parts of the surface a frame changed
  bool active_ = false;
  bool minimised_ = false;
  ScreenMode mode_ = ScreenMode::Window;
  // On X: drags from other programs put right before SDL reads them, while
  // the window lives.
  std::optional<SdlDropGuard> dropGuard_;
  int savedLeft_ = 0, savedTop_ = 0;
  bool bordered_ = true;  // the border the window has, or gets back, in a window
  bool closePending_ = false;
  std::vector<std::string> dropping_;
  bool inDrop_ = false;
  std::deque<std::vector<std::string>> drops_;
  std::function<void()> closeHandler_;
  std::function<void(const std::vector<std::string>&)> dropHandler_;
  std::function<void()> paintHandler_;
  std::string error_;
};

// Processes every pending message without waiting: keys go to the keyboard
// state (platform/keys.h), window messages to the window's handlers. Safe to
// call with no window and no video.
void PumpMessages();

// While a modal box or dialog waits for its answer (the game's own pump
// stands still): reads the window's messages into the queue, where they
// wait for the pump, and answers the paint requests among them at once by
// showing the last frame again, so the window never shows a hole where
// something covered it. Safe to call with no window and no video.
void ServeWindowWhileModal();

}  // namespace plat
