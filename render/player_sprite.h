// The player's sprite: one frame of the current character's sheet for the
// running action and pose, drawn at the player's pixel position into the
// back buffer once per drawn stage frame, with the floor glows over it, then
// the emote bubble and the landing sparkle. Besides drawing it keeps a few
// pieces of player state in step (poses, settle and hold timers, the facing
// held through a fall, the emote bubble) and plays the use chime and the
// put-down landing sound.
#pragma once

#include "files/sheet_names.h"
#include "platform/bitmap.h"

// The player sheet of character 0-4; character 0's for any other value.
TSheet PlayerSheet(int character);

// Glow colours for FrameCounter mod 4 = m: the forbidden floor's white, the
// sealed floor's tint of each character, and the green tint of the front
// frames of characters 1 and 2 on a sealed floor.
plat::Colour ForbiddenGlowColour(int m);
plat::Colour SealedGlowColour(int character, int m);
plat::Colour FrontSealedGlowColour(int m);

// Draws the player for this frame (see above). No arguments: it reads the
// stage's player state and the frame counters.
void DrawPlayer();

// Sets Screens.DrawPlayer.
void InstallPlayerSpriteScreens();
