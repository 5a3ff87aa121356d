// The pause menus. During a stage Esc darkens the frame and shows a panel
// of five items: Resume, Retry, Stage select, Title and Save replay. The
// pause state of the main loop, the stage intro and the in-stage sequences
// all draw it with DrawPauseMenu and drive it with HandlePauseMenuInput, one
// frame per call. While a replay is shown, Esc opens a variant with the
// first four items only, which runs its own frame loop on the real controls
// (RunReplayPauseMenu).
//
// A screen among the services: the stage intro and in-stage sequences, the
// clear sequences and the front end's select screens all pause through it,
// and none of those three may include another, so it sits below them all.
#pragma once

#include <cstdint>

// The items, in the order of the panel.
enum TPauseItem : std::int32_t {
  piResume = 0,
  piRetry = 1,
  piStageSelect = 2,
  piTitle = 3,
  piSaveReplay = 4,
};

struct TPauseMenuState {
  // 0..22, advanced once per drawn menu frame: the selected label shows its
  // first blink picture while BlinkCycle mod 22 is below 11.
  std::uint8_t BlinkCycle = 0;
  // 0..2: the cursor's picture, advanced every 8th MenuFrame.
  std::int32_t MenuSpriteFrame = 0;
};
extern TPauseMenuState PauseMenu;

// Places of the menu's pictures.
inline constexpr int kPanelX = 195, kPanelY = 124;
inline constexpr int kPanelWidth = 251, kPanelHeight = 232;
inline constexpr int kCursorX = 221, kCursorY = 144, kItemPitch = 40;
inline constexpr int kCursorMaskX = 96;
inline constexpr int kLabelX = 255;

struct TPauseLabel {
  int sheetX;
  int width;
  int y;
};
// The label of each item in data33.dat and its place on the screen.
inline constexpr TPauseLabel kPauseLabels[5] = {
    {760, 77, 144}, {848, 134, 184}, {0, 114, 224}, {528, 95, 264}, {632, 116, 304}};

// The last item the cursor may reach: Save replay in normal play while the
// play is being recorded, Title otherwise.
std::int32_t LastPauseItem();

// Draws the panel over the (already darkened) back buffer and presents the
// frame.
void DrawPauseMenu();
// The overlay corner was darkened with the rest of the frame when the menu
// opened; its clean copy is put back every frame, so it is darkened again
// with the 5 x 4 pause-shade cells from (533, 358) that cover it.
void DarkenOverlayCorner();
// One frame of input for the in-stage menu (the input bytes and KeyLatch).
void HandlePauseMenuInput();
// Whether a key the in-stage menu reads is still down (R too while a normal
// stage is being recorded): KeyLatch stays set until none is.
bool PauseMenuKeyHeld();
// The replay's pause menu as a nested frame loop on the real controls. True
// when it changed the screen (Retry, Stage select, Title); false on Resume,
// X or Esc, or when the program quits.
bool RunReplayPauseMenu();

// The play-state reset of Stage select: everything ResetPlayState clears
// except the title cursor, the pose code and the warp hook.
void StageSelectReset();
// Saves the play so far as a replay cut at the current log entry. The menu
// stays open; a cancelled or failed save plays the pause sound and keeps
// the menu's key latch set for the rest of the frame.
void SaveReplayFromPauseMenu();

// Sets the pause menus and the demonstration-play services in the Screens
// table.
void InstallPauseScreens();
