// Full screen: the game's 640 x 480 picture in a window or filling the
// screen, by a real display-mode change or through the display component's
// scaled full-screen device (the settings choose). F switches, the Windows
// keys, Alt and Tab leave, and every quit path leaves first.
#pragma once

#include <cstdint>

struct TFullScreenState {
  std::uint8_t FullScreen = 0;
  std::uint8_t FullScreenKeyLatch = 0;
  int SavedWindowLeft = 0;
  int SavedWindowTop = 0;
  // The desktop's mode, taken once at start-up.
  int DesktopWidth = 0;
  int DesktopHeight = 0;
  int DesktopBitsPerPixel = 0;
  int DesktopRefresh = 0;
};
extern TFullScreenState FullScreenState;

void EnterFullScreen();
void LeaveFullScreen();
// Desktop composition cannot be switched off here; the step only records
// that it has run.
void DisableDesktopComposition();
// Takes the desktop's mode (start-up).
void ReadDesktopMode();
