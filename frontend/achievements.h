// The achievement viewer: the 40 achievements as a grid of animated icons
// with the title and a quote of the one under the cursor, the count of
// unlocked ones and the unseen marks; a bonus row below the grid once all
// are unlocked. Opened from the stage menu and the file-stage screen as a
// nested frame loop.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/select_bar.h"

// The viewer draws the bar this many pixels higher than the select screens.
inline constexpr int ViewerBarOffset = 194;
// First place of the bonus row.
inline constexpr int kBonusRowFirst = 40;

// Length in frames of each icon's animation cycle.
extern const std::array<std::int32_t, 40> IconCycleLength;
// Title line and second line of each achievement, and the bonus row's.
extern const std::array<const char*, 40> AchievementTitles;
extern const std::array<const char*, 40> AchievementQuotes;
extern const char* const BonusTitle;
extern const char* const BonusQuote;

// Top-left corner of achievement a's grid cell.
int AchievementCellX(int a);
int AchievementCellY(int a);

// The viewer; mode 0 from the stage menu, any other from the file-stage
// screen. Returns on Z (in the grid), X or Esc, or on a quit request.
void RunAchievementViewer(std::uint8_t mode);
// Advances achievement a's icon counter and draws its icon and "New!".
void DrawAchievementIcon(int a);
// Title line and second line of achievement a (or "？？？" when locked) in
// the sliding part of the bar, `raise` pixels higher than the select screens.
void DrawAchievementText(int a, int raise);

// The common part of a screen with a four-item bar: the black left edge, the
// preview, the bar with its labels and cursor, the achievement count and
// number, the achievement's text and the "New!" label (the stage menu and
// the file-stage screen).
void DrawFourItemBarScreen(const TBarItem (&bar)[4]);
