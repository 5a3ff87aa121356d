// The hidden creature: some stages hide a small winged creature in a closed
// pocket of empty cells that the player can never enter. It sits, now and
// then climbs out, flies about the pocket bouncing off every non-empty cell,
// sometimes breathes fire, and settles on a block again. It reads WorkMap
// and changes nothing but its own variables.
#pragma once

#include <cstdint>

// Pocket marks of the placement's flood fills.
inline constexpr std::int32_t RegionUnvisited = 100;
inline constexpr std::int32_t RegionReached = 101;
inline constexpr std::int32_t RegionCounting = 102;
inline constexpr std::int32_t RegionWallMet = 103;
// A counted pocket's cells hold RegionLabel + its size, apart from the marks.
inline constexpr std::int32_t RegionLabel = 1000;

// The flood fills over RegionMap (each returns at once outside the field).
void FillReachable(int x, int y);
void FillCountRegion(int x, int y);
void FillLabelRegion(int x, int y, std::int32_t size);

// Finds the largest closed pocket with an empty 2 x 2 square and puts the
// creature on a floor cell of it, chosen by random draws. Run at the end of
// every stage set-up.
void PlaceHiddenCreature();

// One frame of the creature (callers test CreaturePresent first).
void UpdateHiddenCreature();

// Draws the creature on the back buffer (nothing without one).
void DrawHiddenCreature();
