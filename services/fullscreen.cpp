/*
 * Switches the 640 x 480 game window between a bordered window and full screen.
 * Settings.FullScreenByDisplayMode chooses how: either a desktop display-mode change with the
 * window moved to 0,0, or the display component's full-screen device at a mode found for 640 x
 * 480. FullScreenState holds the flag and the window position taken on entry, which
 * LeaveFullScreen restores. ReadDesktopMode must run first, because entering by display mode uses
 * the desktop's bits per pixel and refresh. Each completed switch makes the game window current
 * and then waits kSettleMs through WaitMs.
 */
#include "services/fullscreen.h"

#include "files/save_io.h"
#include "files/settings.h"
#include "media/pelnix9.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "services/form.h"
#include "services/frame.h"

TFullScreenState FullScreenState;

namespace {

// The pause after each switch; messages are served during it, and it is skipped while a replay
// seeks.
constexpr int kSettleMs = 1750;

// Used by both directions so that the window is activated and noted as the game window after every
// switch.
void MakeGameWindowCurrent(plat::Window& form) {
  form.Activate();
  NoteGameWindow();
}

}  // namespace

void ReadDesktopMode() {
  auto& F = FullScreenState;
  if (auto mode = plat::DesktopDisplayMode()) {
    F.DesktopWidth = mode->width;
    F.DesktopHeight = mode->height;
    F.DesktopBitsPerPixel = mode->bitsPerPixel;
    F.DesktopRefresh = mode->refresh;
  } else {
    // When the platform reports no desktop mode, a 640 x 480, 24-bit mode with refresh 0 is
    // assumed.
    F.DesktopWidth = 640;
    F.DesktopHeight = 480;
    F.DesktopBitsPerPixel = 24;
    F.DesktopRefresh = 0;
  }
}

void DisableDesktopComposition() { Settings.DisableComposition = 2; }

void EnterFullScreen() {
  auto& F = FullScreenState;
  plat::Window* form = MainForm.Form.get();
  if (!form) return;
  if (Settings.DisableComposition != 2) DisableDesktopComposition();
  form->SetBordered(false);
  plat::Window::ShowMouseCursor(false);
  const bool byMode = Settings.FullScreenByDisplayMode == 1;
  // The position is taken before the window moves, so the failure path below and LeaveFullScreen
  // can put it back.
  form->Position(F.SavedWindowLeft, F.SavedWindowTop);
  if (byMode) {
    // A refused mode change is not detected: the window is then borderless
    // at the top left of the desktop.
    if (MainForm.ScreenComponent)
      MainForm.ScreenComponent->ChangeDisplaySettings(640, 480, F.DesktopBitsPerPixel, F.DesktopRefresh);
    form->SetPosition(0, 0);
  } else {
    std::optional<TPelnixDisplayMode> mode;
    if (MainForm.ScreenComponent) mode = FindFullScreenMode(*MainForm.ScreenComponent, 0, 640, 480);
    // With no usable mode, the border, cursor and position are restored and an error is shown;
    // FullScreen stays 0, so LeaveFullScreen does nothing.
    if (!mode) {
      form->SetBordered(true);
      plat::Window::ShowMouseCursor(true);
      form->SetPosition(F.SavedWindowLeft, F.SavedWindowTop);
      plat::MessageBox(kGameCaption, "フルスクリーン化に失敗しました。", plat::MsgButtons::Ok, plat::MsgIcon::Error);
      return;
    }
    MainForm.ScreenComponent->ChangeToFullScreen(
        640, 480, mode->Format, {d3dfmt::D16, d3dfmt::D16Lockable, d3dfmt::D32}, mode->RefreshRate, 1, 1, 0, 0);
  }
  // The window is kept topmost while it covers the screen and is released from topmost on leaving.
  F.FullScreen = 1;
  MakeGameWindowCurrent(*form);
  form->SetTopmost(true);
  WaitMs(kSettleMs);
}

void LeaveFullScreen() {
  auto& F = FullScreenState;
  // Because of this guard, the call is a no-op when the game is windowed and can be made on any
  // quit path.
  if (F.FullScreen != 1) return;
  plat::Window* form = MainForm.Form.get();
  if (!form) return;
  form->SetBordered(true);
  plat::Window::ShowMouseCursor(true);
  // Undoes the switch by the route the setting names now: either restoring the display settings or
  // returning the component to a window.
  if (Settings.FullScreenByDisplayMode == 1) {
    if (MainForm.ScreenComponent) MainForm.ScreenComponent->RestoreDisplaySettings();
  } else if (MainForm.ScreenComponent) {
    MainForm.ScreenComponent->ChangeToWindow(640, 480, {}, 0, 1, 0, 0);
  }
  form->SetPosition(F.SavedWindowLeft, F.SavedWindowTop);
  F.FullScreen = 0;
  // The client area is set back to 640 x 480 once the border returns.
  form->SetClientSize(640, 480);
  MakeGameWindowCurrent(*form);
  form->SetTopmost(false);
  WaitMs(kSettleMs);
}
