// The stage-select screen: one frame loop serving the stage menu (a bar of
// four items under the preview of the current built-in stage: stage choice,
// PLAY, back to the title, achievements) and the stage picker. Also the
// pieces of the bottom bar that the picker, the achievement viewer and the
// file-stage screen draw the same way.
#pragma once

#include <cstdint>

// Items of the stage menu's bar.
enum TStageMenuItem : std::int32_t { smPick = 0, smPlay = 1, smTitle = 2, smAchievements = 3 };

// Sheets of the bar and the menus.
inline constexpr int kMenuCursorSheet = 12;   // three cursor frames, mask at x 96
inline constexpr int kBadgeSheet = 16;        // cleared badges
inline constexpr int kClearableSheet = 22;    // clearable corner mark, mask at x 192
inline constexpr int kBarSheet = 23;          // divider line and right panel
inline constexpr int kBigDigitSheet = 26;     // the picker's digits
inline constexpr int kBarLabelSheet = 37;     // item labels, three looks
inline constexpr int kSmallSpriteSheet = 39;  // corner sprite and small sprite
inline constexpr int kLockedTileSheet = 57;   // locked achievement tiles

inline constexpr int kBarY = 439;

// One item of a bar: label in the label sheet and places on the screen.
struct TBarItem {
  int sourceX;
  int width;
  int x;
  int cursorX;
};
// The stage menu's items, by TStageMenuItem.
inline constexpr TBarItem kStageMenuBar[4] = {
    {240, 97, 49, 16}, {440, 80, 201, 169}, {528, 95, 336, 304}, {120, 112, 486, 454}};

// The label row of an item: the item under the cursor blinks between rows
// 32 and 0, the others use row 64.
int BarLabelRow(bool underCursor);
// The picture common to the select screens: StaticLayer's preview copied to
// (8, 6). With `withBar` also the divider line at (0, 430) and the black
// area below it.
void DrawPreviewCopy();
void DrawBarBackground(int dividerY);
// The common part of a screen with a four-item bar: the black left edge, the
// preview, the bar with its labels and cursor, the achievement count and
// number, the achievement's text and the "New!" label.
void DrawFourItemBarScreen(const TBarItem (&bar)[4]);
// The four black corner spots and, in them, the all-cleared corner sprite.
void DrawAllClearedCorners();
// "STAGE" and the built-in stage number at the top.
void DrawStageCaption();
// "New!" of the bar at (575 - s, y) while there are unseen achievements.
void DrawNewLabel(int y);
// Plays an effect on the next of channels 1-3, or on a given channel.
void PlayFrontSound(int effect);
void PlayFrontSoundOn(int effect, int channel);
// The hint band of the current stage (when the hint screen is installed).
void DrawFrontHint();
// Two digits with a leading zero ("05", "40").
const char* TwoDigits(int value);

// The stage-select loop (gsStageMenu and gsStagePicker); returns with
// GameState gsStartStage or gsTitle, or when a quit is requested.
void RunStageSelect();
// One frame of the stage menu: picture, present, keys.
void StageMenuFrame();

// Sets Screens.RunFileStageScreen and Screens.RunStageSelect.
void InstallSelectScreens();
