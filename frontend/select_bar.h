// The pieces of the select screens that the stage menu, the stage picker,
// the achievement viewer and the file-stage screen draw the same way: the
// bottom bar with its labels, the preview copy, the corner marks, the
// captions, the "New!" label, the hint band and the menu sounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Items of the stage menu's bar.
enum TStageMenuItem : std::int32_t { smPick = 0, smPlay = 1, smTitle = 2, smAchievements = 3 };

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
// Left and Right, once each until the key latch is let go, step `value`
// round 0 to count - 1 with the cursor sound (Left first).
void StepWithLeftRight(std::int32_t& value, int count);
// The character keys, digits 1-5, read from the keyboard: how many are
// down and the last of them.
struct TDigitKeys {
  int count = 0;
  int digit = 0;
};
TDigitKeys ReadCharacterDigits();
// Two digits with a leading zero ("05", "40").
const char* TwoDigits(int value);

// The extension of a path: from the last '.' of its last part, "" if none.
std::string FileExtension(const std::string& path);
// The loaded file is of the other edition (its extension exactly ".vdm").
bool LoadedFileIsVdm();
// The clear state of the loaded stage file in the four corners: the cleared
// badge (its row by the file's edition), else the clearable mark. With
// `blankAlways` the corner spots are blacked even without a mark.
void DrawFileClearCorners(bool blankAlways);
// "STAGE E" or "STAGE R" and the maker and player names.
void DrawFileStageHeader();

// What one frame of a select screen tells its loop.
enum class TSelectFrame {
  Next,     // the frame ends as usual
  Leave,    // the screen is left at once
  Restart,  // the next frame starts at once, without this frame's end
};

// The frame loop of a select screen, until the game quits or a frame says
// Leave. Each time round `stays` (when given) is asked first and ends the
// loop when false; then the frame clock starts, the input is read, `frame`
// runs while the game is not suspended, and (with `releaseLatch`) the key
// latch is let go once its keys are up, the music kept looping, the window
// served and the frame's time waited out.
void RunSelectLoop(const std::function<TSelectFrame()>& frame, bool releaseLatch,
                   const std::function<bool()>& stays = nullptr);

// The counters every select screen advances each frame: the frame counter
// (back to 0 at `frameWrap`), the blink and the menu cursor's sprite frame.
void AdvanceSelectCounters(int frameWrap);
