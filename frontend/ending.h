// The ending: one blocking loop of 25 ms frames over a black screen that
// spells "CONGRATULATIONS", shows the title and staff captions, runs the
// cut-scene (frontend/ending_scene.h) and the staff roll with its closing
// messages and "Fin." (frontend/staff_roll.h). Z ends it once "Fin." is
// shown; otherwise it ends by itself after the epilogue. Either way it
// offers the extra area, unlocks the ending achievements and returns to the
// title.
#pragma once

#include "frontend/ending_actors.h"

// The ending's frame number runs from this value at entry.
inline constexpr int kEndingFirstFrame = -200;
// Z is accepted from this frame (the advanced counter) through kEndingLastZ.
inline constexpr int kEndingFirstZ = 5412;
inline constexpr int kEndingLastZ = 11866;
// The automatic end, once frame 11866 has been drawn.
inline constexpr int kEndingAutoEnd = 11867;

// The ending. The caller has set SavedStageNo := StageNo, covered the
// screen, started "chihei.mid" without its start delay and set gsEnding.
// Returns with gsTitle, StageNo restored from SavedStageNo, the play state
// reset and "brimax.mid" started; or, when the program quits, at the end
// of the frame that sees the request, with GameState unchanged.
void RunEnding();

// The scene's start: the main actor far left on the ground, facing right,
// mid-stride; the corner sprites' cycle at 21.
void BeginEndingScene();

// The letters of "CONGRATULATIONS" and the two captions for frame f.
void DrawEndingLetters(int f);
void DrawEndingCaptions(int f);

// Sets Screens.RunEnding.
void InstallEndingScreens();
