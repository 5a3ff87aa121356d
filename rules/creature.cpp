/*
 * Hides a creature in the largest closed pocket of empty cells and runs it frame by frame.
 * PlaceHiddenCreature uses the flood fills over RegionMap: it first marks every cell linked to the
 * player or to any object, then counts and labels each remaining pocket, and finally scores the
 * floor cells of the largest pocket at random, putting the creature on the top score.
 * UpdateHiddenCreature then drives a state machine on Stage's Creature fields: 0 sits, 1 climbs
 * out, 2 to 4 fly at slow, fast and slow speed, 5 descends, 6 settles, 7 decides on fire and 8
 * breathes it. DrawHiddenCreature reads the same fields to choose the sprite, and placement leaves
 * RegionMap holding only the candidate scores.
 */
#include "rules/creature.h"

#include <cmath>

#include "files/results.h"
#include "model/stage_model.h"
#include "services/draw.h"
#include "services/frame.h"
#include "services/game_saves.h"
#include "services/surfaces.h"

namespace {

// A reference into RegionMap, so the fills can both read and write a cell's mark.
std::int32_t& Mark(int x, int y) { return Stage.RegionMap[CellIndex(x, y)]; }

// Trunc(NextRandom * n).
int RandomBelow(int n) { return static_cast<int>(std::trunc(static_cast<long double>(NextRandom()) * n)); }

// The code of the cell holding pixel (px, py); outside the field is wall.
int FloorDiv32(int p) { return p >= 0 ? p / 32 : -((-p + 31) / 32); }
// FloorDiv32 rounds toward minus infinity, so pixel -1 maps to cell -1 and pixel -33 to cell -2,
// rather than both falling into cell 0 or -1 as plain division would.
std::uint8_t PixelCell(int px, int py) { return CellCode(FloorDiv32(px), FloorDiv32(py)); }
bool PixelEmpty(int px, int py) { return PixelCell(px, py) == tcEmpty; }
bool PixelWall(int px, int py) { return PixelCell(px, py) == tcBlock; }

// Calls fill only on in-field orthogonal neighbours whose mark still equals mark, so the recursion
// never re-enters a cell it has already marked; its depth can grow to the size of a region.
void Neighbours(int x, int y, std::int32_t mark, void (*fill)(int, int)) {
  const int dx[4] = {-1, 1, 0, 0};
  const int dy[4] = {0, 0, -1, 1};
  for (int k = 0; k < 4; ++k) {
    const int nx = x + dx[k];
    const int ny = y + dy[k];
    if (InField(nx, ny) && Mark(nx, ny) == mark) fill(nx, ny);
  }
}

// Follows only cells still marked RegionCounting, so labelling stays inside the pocket that was
// just counted.
void LabelNeighbours(int x, int y, std::int32_t size) {
  const int dx[4] = {-1, 1, 0, 0};
  const int dy[4] = {0, 0, -1, 1};
  for (int k = 0; k < 4; ++k) {
    const int nx = x + dx[k];
    const int ny = y + dy[k];
    if (InField(nx, ny) && Mark(nx, ny) == RegionCounting) FillLabelRegion(nx, ny, size);
  }
}

// (x, y) is the top-left cell, and the test is true only when all four cells of the square are
// empty.
bool EmptySquareAt(int x, int y) {
  return CellCode(x, y) == tcEmpty && CellCode(x + 1, y) == tcEmpty && CellCode(x, y + 1) == tcEmpty &&
         CellCode(x + 1, y + 1) == tcEmpty;
}

// Below the field is wall like everywhere outside it. (The bottom row is a
// border row, never empty, so no candidate cell asks below it.)
bool WallBelow(int x, int y) { return CellCode(x, y + 1) == tcBlock; }

// Steps of a new flight. The first rule flies freely, the second heads down
// after a failed search for ground.
void DrawSteps(bool firstRule) {
  auto& S = Stage;
  S.CreatureStepX = 5;
  S.CreatureStepY = 5;
  // Both steps start at 5 so the loop draws at least once, and it keeps drawing until their sum is
  // under 7. For example, under the first rule sx 2 gives sy 4 to 6, reduced by 0 to 2 and held at
  // 2 or more, so the sum lands between 4 and 6.
  while (S.CreatureStepX + S.CreatureStepY >= 7) {
    int sx;
    int sy;
    if (firstRule) {
      sx = RandomBelow(5) + 1;
      sy = RandomBelow(3) + 6 - sx;
    } else {
      sx = RandomBelow(4) + 1;
      sy = RandomBelow(2) + 5 - sx;
    }
    // Only steps of 3 or more are reduced, so a 3 can drop to 1 and then be raised to 2 by the
    // clamp below.
    if (sx >= 3) sx -= RandomBelow(3);
    if (sy >= 3) sy -= RandomBelow(3);
    // State 3 steps by the step minus one: never below 2.
    S.CreatureStepX = static_cast<std::uint8_t>(sx < 2 ? 2 : sx);
    S.CreatureStepY = static_cast<std::uint8_t>(sy < 2 ? 2 : sy);
  }
}

// Starts a 20-frame slow flight with zero phases and fresh steps. Each axis flips when a random
// draw plus r, taken mod 7, equals CreatureCycles mod 7, and headDown forces DirY to 0, which
// moves down.
void NewFlight(bool firstRule, int directionDraws, int r, std::uint8_t d, bool headDown) {
  auto& S = Stage;
  S.CreatureState = 2;
  S.CreatureTimer = 20;
  S.CreaturePhaseX = 0;
  S.CreaturePhaseY = 0;
  DrawSteps(firstRule);
  if ((RandomBelow(7) + r) % 7 == S.CreatureCycles % 7) S.CreatureDirX ^= 1;
  if (directionDraws == 2 && (RandomBelow(7) + r) % 7 == S.CreatureCycles % 7) S.CreatureDirY ^= 1;
  if (headDown) S.CreatureDirY = 0;

  // Now and then it stops to breathe fire.
  S.CreatureAltPoseBefore = S.CreatureAltPose;
  // d is the X direction from before the flips, so a switch to state 7 turns the creature back to
  // its earlier facing. AltPoseBefore keeps the old pose because state 7 breathes fire only if
  // that pose was 0.
  const int q = (RandomBelow(3) + r) % 3;
  if (q == S.CreatureCycles % 3 && S.CreatureAltPose == 0) {
    S.CreatureAltPose = 1;
    if (NextRandom() * 100.0f > 90.0f) {
      S.CreatureDirX = d;
      S.CreatureState = 7;
    }
  } else {
    S.CreatureAltPose = 0;
    if (NextRandom() * 100.0f > 75.0f) {
      S.CreatureDirX = d;
      S.CreatureState = 7;
    }
  }
}

// Fails at once if either top corner lies in a wall. It then scans four rows down from the top
// row, and the nearest row decides: a block under pixel column x+11 or x+19 counts as ground,
// while a block at the outer columns x or x+32 ends the search first. Ground in the second row is
// refused when (y+23) mod 32 exceeds 24; for example y=64 gives 23 and lands, but y=66 gives 25
// and does not. The double modulo keeps that offset non-negative for negative y.
bool GroundBelow() {
  const auto& S = Stage;
  const int cx = S.CreatureX;
  const int cy = S.CreatureY;
  if (PixelWall(cx, cy) || PixelWall(cx + 31, cy)) return false;
  const int row0 = FloorDiv32(cy);
  for (int k = 0; k < 4; ++k) {
    const int row = row0 + k;
    const bool under = CellCode(FloorDiv32(cx + 11), row) == tcBlock || CellCode(FloorDiv32(cx + 19), row) == tcBlock;
    if (under) {
      const int within = ((cy + 23) % 32 + 32) % 32;
      return !(k == 1 && within > 24);
    }
    if (CellCode(FloorDiv32(cx), row) == tcBlock || CellCode(FloorDiv32(cx + 32), row) == tcBlock) return false;
  }
  return false;
}

// r runs from 0 to 9, so free flights grow rarer as CreatureCycles rises. With ground below the
// creature starts to descend, and its frame moves on by two.
void FlightDecision() {
  auto& S = Stage;
  const int r = RandomBelow(10);
  const std::uint8_t d = S.CreatureDirX;
  if (r > S.CreatureCycles) {
    ++S.CreatureCycles;
    NewFlight(true, 2, r, d, false);
    return;
  }
  if (GroundBelow()) {
    S.CreatureState = 5;
    S.CreatureTimer = 0;
    S.CreatureFrame = static_cast<std::uint8_t>((S.CreatureFrame + 2) % 4);
    return;
  }
  // With r at most 9, a count of 10 makes every later decision test for ground until state 6
  // clears the count.
  S.CreatureCycles = 10;
  NewFlight(false, 1, r, d, true);
}

// Steps are held at 2 or more, so that the fast phase (step - 1) never
// divides by zero.
int SlowStep(std::uint8_t step) { return step < 2 ? 2 : step; }
// At least 1, since SlowStep is at least 2.
int FastStep(std::uint8_t step) { return SlowStep(step) - 1; }

// The creature moves on frames where timer plus phase divides by the step. In state 4 it moves
// only while the timer is above 19, so it hovers in place for the last 19 frames.
bool StepFrame(std::int32_t phase, std::uint8_t step) {
  const auto& S = Stage;
  if (S.CreatureState == 2 || (S.CreatureState == 4 && S.CreatureTimer > 19))
    return (S.CreatureTimer + phase) % SlowStep(step) == 0;
  if (S.CreatureState == 3) return (S.CreatureTimer + phase) % FastStep(step) == 0;
  return false;
}

void Fly() {
  auto& S = Stage;
  const bool xStep = StepFrame(S.CreaturePhaseX, S.CreatureStepX);
  const bool yStep = StepFrame(S.CreaturePhaseY, S.CreatureStepY);
  const int dx = S.CreatureDirX == 0 ? 1 : -1;
  const int dy = S.CreatureDirY == 0 ? 1 : -1;
  // The probe box is 24 pixels wide and 18+h tall, at the sprite's draw offset (+4, +5) after this
  // frame's tentative step; the alternate pose makes it 2 pixels taller.
  const int px = S.CreatureX + 4 + (xStep ? dx : 0);
  const int py = S.CreatureY + 5 + (yStep ? dy : 0);
  const int h = 2 * S.CreatureAltPose;
  // It bounces off every non-empty cell.
  if (!PixelEmpty(px, py + 1) || !PixelEmpty(px, py + 17 + h) || !PixelEmpty(px + 23, py + 1) ||
      !PixelEmpty(px + 23, py + 17 + h))
    S.CreatureDirX ^= 1;
  if (!PixelEmpty(px + 1, py) || !PixelEmpty(px + 22, py) || !PixelEmpty(px + 1, py + 18 + h) ||
      !PixelEmpty(px + 22, py + 18 + h))
    S.CreatureDirY ^= 1;
  // This uses DirX after any flip, not the dx worked out above, so a blocked step turns into a
  // step the other way on the same frame.
  if (xStep) S.CreatureX += S.CreatureDirX == 0 ? 1 : -1;
  if (yStep) S.CreatureY += S.CreatureDirY == 0 ? 1 : -1;

  // The states last 20, then 108, then 41 frames. Each new phase is the frames already flown mod
  // the new step, for example 20 mod 3 = 2, to carry the step timing over the change.
  if (--S.CreatureTimer != 0) return;
  if (S.CreatureState == 2) {
    S.CreatureState = 3;
    S.CreatureTimer = 108;
    S.CreaturePhaseX = static_cast<std::uint8_t>(20 % SlowStep(S.CreatureStepX));
    S.CreaturePhaseY = static_cast<std::uint8_t>(20 % SlowStep(S.CreatureStepY));
  } else if (S.CreatureState == 3) {
    S.CreatureState = 4;
    S.CreatureTimer = 41;
    S.CreaturePhaseX = static_cast<std::uint8_t>((S.CreaturePhaseX + 108) % FastStep(S.CreatureStepX));
    S.CreaturePhaseY = static_cast<std::uint8_t>((S.CreaturePhaseY + 108) % FastStep(S.CreatureStepY));
  } else {
    FlightDecision();
  }
}

// The timer starts at 0, set when the creature leaves state 0. The rise moves up one pixel on
// frames 75 to 87 every third, 90 to 98 every second and 102 to 108 every third, 13 pixels in all.
// Frames 117 to 129 then lower it 5 pixels, and at 137 it takes off upward in a random X
// direction.
void ClimbOut() {
  auto& S = Stage;
  const int t = ++S.CreatureTimer;
  const bool rise =
      (t >= 75 && t <= 89 && t % 3 == 0) || (t >= 90 && t <= 99 && t % 2 == 0) || (t >= 100 && t <= 109 && t % 3 == 0);
  if (rise) {
    if (PixelEmpty(S.CreatureX, S.CreatureY) && PixelEmpty(S.CreatureX + 31, S.CreatureY)) {
      --S.CreatureY;
    } else {
      // A blocked top corner skips the rest of the rise, leaving only the drop from 117.
      S.CreatureTimer = 111;  // the rise ends
    }
  }
  if (t >= 117 && t <= 131 && t % 3 == 0) ++S.CreatureY;
  if (t >= 137) {
    S.CreatureTimer = 20;
    S.CreatureFrame = static_cast<std::uint8_t>((S.CreatureFrame + 2) % 4);
    S.CreatureDirX = static_cast<std::uint8_t>(RandomBelow(10) % 2);
    S.CreatureDirY = 1;
    S.CreaturePhaseX = 0;
    S.CreaturePhaseY = 0;
    S.CreatureStepX = 2;
    S.CreatureStepY = 3;
    S.CreatureState = 2;
  }
}

bool WayAheadClear() {
  const auto& S = Stage;
  // The probe lies 20 pixels beyond the 32-pixel body in the facing direction: it checks the top
  // and bottom of the way ahead and the floor under the middle.
  const int ax = S.CreatureDirX == 0 ? S.CreatureX + 52 : S.CreatureX - 20;
  return PixelEmpty(ax, S.CreatureY + 7) && PixelEmpty(ax, S.CreatureY + 31) &&
         PixelEmpty(S.CreatureX + 16, S.CreatureY + 31);
}

}  // namespace

// Marks every non-block cell linked to (x, y) as RegionReached; it stops at blocks and at cells
// that already carry a mark.
void FillReachable(int x, int y) {
  if (!InField(x, y)) return;
  if (CellCode(x, y) == tcBlock || Mark(x, y) != RegionUnvisited) return;
  Mark(x, y) = RegionReached;
  Neighbours(x, y, RegionUnvisited, FillReachable);
}

// Counts each cell in the pocket into RegionSize. Any block it touches is marked RegionWallMet, so
// the block is not asked again and is skipped as a start cell later.
void FillCountRegion(int x, int y) {
  if (!InField(x, y)) return;
  if (CellCode(x, y) == tcBlock) {
    Mark(x, y) = RegionWallMet;
    return;
  }
  if (Mark(x, y) != RegionUnvisited) return;
  Mark(x, y) = RegionCounting;
  ++Stage.RegionSize;
  Neighbours(x, y, RegionUnvisited, FillCountRegion);
}

// A pocket of 12 cells, for example, ends with all its cells marked 1012.
void FillLabelRegion(int x, int y, std::int32_t size) {
  if (!InField(x, y)) return;
  if (CellCode(x, y) == tcBlock || Mark(x, y) != RegionCounting) return;
  Mark(x, y) = RegionLabel + size;
  LabelNeighbours(x, y, size);
}

void PlaceHiddenCreature() {
  auto& S = Stage;
  S.CreaturePresent = 0;
  S.CreatureX = S.CreatureY = S.CreatureTimer = S.CreatureCycles = 0;
  S.CreatureFrame = S.CreatureTick = S.CreatureAltPose = 0;
  S.CreatureDirX = S.CreatureDirY = S.CreatureStepX = S.CreatureStepY = 0;
  S.CreaturePhaseX = S.CreaturePhaseY = S.CreatureState = 0;
  S.LargestRegion = 0;

  // Every mark must start at RegionUnvisited, because all the fills test for that value.
  S.RegionMap.fill(RegionUnvisited);
  FillReachable(RoundToInt(S.PlayerX), RoundToInt(S.PlayerY));
  // Everything connected to an object is reachable in the same sense.
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y)
      if (Mark(x, y) == RegionUnvisited && CellCode(x, y) != tcEmpty && CellCode(x, y) != tcBlock) FillReachable(x, y);

  // Count each closed pocket once, from its first empty 2 x 2 square.
  for (int x = 0; x < MapWidth; ++x) {
    // The loops run column by column, with x outermost. A finished fill marks the whole pocket, so
    // each pocket is counted once, starting from its first empty 2 x 2 square. Since every
    // non-empty, non-block cell is reached above, each counted cell is empty.
    for (int y = 0; y < MapHeight; ++y) {
      if (Mark(x, y) != RegionUnvisited || !EmptySquareAt(x, y)) continue;
      S.RegionSize = 0;
      FillCountRegion(x, y);
      FillLabelRegion(x, y, S.RegionSize);
      // Two pockets of the same largest size carry the same label, so the floor cells of both
      // remain candidates.
      if (S.RegionSize > S.LargestRegion) S.LargestRegion = S.RegionSize;
    }
  }

  // Floor cells of the largest pocket are the candidates.
  const std::int32_t largest = RegionLabel + S.LargestRegion;
  // The first pass keeps only empty cells of the largest label that stand on a block.
  for (int x = 0; x < MapWidth; ++x)
    for (int y = 0; y < MapHeight; ++y)
      if (CellCode(x, y) != tcEmpty || !WallBelow(x, y) || Mark(x, y) != largest) Mark(x, y) = 0;
  // The second pass gives each candidate a random score from 1 to 250 and sets every other mark to
  // 0; with no pocket at all, every mark becomes 0.
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      if (S.LargestRegion > 0 && Mark(x, y) == largest && WallBelow(x, y)) {
        Mark(x, y) = RandomBelow(250) + 1;
      } else {
        Mark(x, y) = 0;
      }
    }
  }

  // The strict greater-than keeps the first of equal scores in scan order. A best of 0 means there
  // is no candidate, so CreaturePresent stays 0.
  int best = 0;
  int bestX = 0;
  int bestY = 0;
  for (int x = 0; x < MapWidth; ++x) {
    for (int y = 0; y < MapHeight; ++y) {
      if (Mark(x, y) > best) {
        best = Mark(x, y);
        bestX = x;
        bestY = y;
      }
    }
  }
  if (best == 0) return;

  S.CreatureX = bestX * 32;
  S.CreatureY = bestY * 32 + 8;  // the 24-pixel sprite stands on the block below
  // Placement sets the timer to 500 to 699, and state 0 waits until 800, so the first chance to
  // climb comes after 101 to 300 frames.
  S.CreatureCycles = 5;
  S.CreatureFrame = 2;
  S.CreatureState = 0;
  S.CreatureTimer = 500 + RandomBelow(200);
  S.CreaturePresent = 1;
  S.LargestRegion = 0;
  UnlockAchievement(acCreatureFound);
}

// CreatureTick runs only outside state 0. The frame moves on whenever the tick mod 6 is 5, and the
// tick wraps at 48.
void UpdateHiddenCreature() {
  auto& S = Stage;
  if (S.CreatureState != 0) {
    ++S.CreatureTick;
    if (S.CreatureTick % 6 == 5) S.CreatureFrame = static_cast<std::uint8_t>((S.CreatureFrame + 1) % 4);
  }
  if (S.CreatureTick >= 48) S.CreatureTick = 0;

  switch (S.CreatureState) {
    case 0:
      if (++S.CreatureTimer < 800) break;
      // With a count of 5, a draw of 2 or more starts the climb. On a failure the timer drops to
      // 401 to 600 and the count rises, so at a count of 7 every draw succeeds.
      if (RandomBelow(10) >= 7 - S.CreatureCycles) {
        S.CreatureTimer = 0;
        S.CreatureCycles = 0;
        S.CreatureTick = 0;
        S.CreatureAltPose = 0;
        S.CreatureState = 1;
      } else {
        S.CreatureTimer = S.CreatureTimer - 200 - RandomBelow(200);
        ++S.CreatureCycles;
      }
      break;
    case 1: ClimbOut(); break;
    case 2:
    case 3:
    case 4: Fly(); break;
    // From timer 24 on, the creature drops one pixel every third frame and stops on any non-empty
    // cell just under its 24-pixel height.
    case 5:
      ++S.CreatureTimer;
      if (S.CreatureTimer >= 24 && S.CreatureTimer % 3 == 0) {
        ++S.CreatureY;
        if (!PixelEmpty(S.CreatureX + 12, S.CreatureY + 24) || !PixelEmpty(S.CreatureX + 20, S.CreatureY + 24))
          S.CreatureState = 6;
      }
      break;
    case 6:
      // State 0 draws source x 64, which is frame 2 of the strip, so the creature waits for that
      // frame before it sits; the new timer of 0 to 299 puts the next climb check 501 to 800
      // frames away.
      if (S.CreatureFrame != 2) break;
      S.CreatureState = 0;
      S.CreatureTick = S.CreatureAltPose = 0;
      S.CreatureDirX = S.CreatureDirY = 0;
      S.CreatureStepX = S.CreatureStepY = 0;
      S.CreaturePhaseX = S.CreaturePhaseY = 0;
      S.CreatureTimer = RandomBelow(300);
      S.CreatureCycles = 0;
      break;
    case 7:
      // NewFlight has already drawn the steps, so the fallback to state 2 needs only the timer.
      if (S.CreatureAltPoseBefore == 0 && WayAheadClear()) {
        S.CreatureAltPose = 0;
        S.CreatureTimer = 108;
        S.CreatureState = 8;
      } else {
        S.CreatureTimer = 20;
        S.CreatureState = 2;
      }
      break;
    case 8:
      // The fire lasts 108 frames; the flame appears while the timer is between 57 and 42.
      --S.CreatureTimer;
      if (S.CreatureTimer == 0) {
        if (NextRandom() * 100.0f > 85.0f) S.CreatureDirX ^= 1;
        S.CreatureTimer = 20;
        S.CreatureState = 2;
      }
      if (S.CreatureTimer == 57) UnlockAchievement(acCreatureBreathedFire);
      break;
    default: break;
  }
}

void DrawHiddenCreature() {
  const auto& S = Stage;
  if (S.CreaturePresent != 1) return;
  const plat::Bitmap& sheet = AssetSheet(shCreature);
  plat::Bitmap& dest = Surfaces.BackBuffer;
  const int st = S.CreatureState;
  if (st == 0) {
    // The sitting image is one fixed 32 x 24 cell of the strip.
    BlitMasked(sheet, 64, 96, 216, 32, 24, dest, S.CreatureX, S.CreatureY);
    return;
  }
  if (st == 1 || st == 5 || st == 6) {
    BlitMasked(sheet, 32 * S.CreatureFrame, 96, 216, 32, 24, dest, S.CreatureX, S.CreatureY);
    return;
  }
  bool alt;
  if (st == 8) {
    // During fire the alternate rows show from timer 103 down to 18.
    alt = S.CreatureTimer >= 18 && S.CreatureTimer <= 103;
  } else {
    // State 4 starts at 41, so a timer of 24 or more covers its first 18 frames, and a timer of 18
    // or less covers the last frames of state 2.
    alt =
        S.CreatureAltPose == 1 && (st == 3 || (st == 2 && S.CreatureTimer <= 18) || (st == 4 && S.CreatureTimer >= 24));
  }
  const bool left = S.CreatureDirX != 0;
  // Rows hold the 24 x 24 flying frames: the alternate pose adds 48 and facing left adds 24. They
  // are drawn at the same (+4, +5) offset that Fly tests.
  const int row = (alt ? 48 : 0) + (left ? 24 : 0);
  BlitMasked(sheet, 24 * S.CreatureFrame, row, row + 120, 24, 24, dest, S.CreatureX + 4, S.CreatureY + 5);
  if (st != 8) return;
  int phase = -1;
  if (S.CreatureTimer >= 54 && S.CreatureTimer <= 57)
    phase = 0;
  else if (S.CreatureTimer >= 50 && S.CreatureTimer <= 53)
    phase = 1;
  else if (S.CreatureTimer >= 46 && S.CreatureTimer <= 49)
    phase = 2;
  else if (S.CreatureTimer >= 42 && S.CreatureTimer <= 45)
    phase = 3;
  if (phase < 0) return;
  // Each of the four flame frames lasts four timer ticks, with the left-facing set 96 pixels
  // across, and it is drawn 17 pixels left of the creature or 25 pixels right of it.
  const int srcX = (left ? 96 : 0) + 24 * phase;
  const int fx = left ? S.CreatureX - 17 : S.CreatureX + 25;
  BlitMasked(AssetSheet(shSmallSprites), srcX, 0, 20, 24, 20, dest, fx, S.CreatureY + 8);
}
