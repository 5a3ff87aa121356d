// The pieces the player sprite is made of: one frame of a sheet, the glow
// over it, and the blocks of the sprite by action, shared by the files of
// the player sprite.
#pragma once

#include <cstdint>

#include "files/sheet_names.h"
#include "model/stage_model.h"
#include "platform/bitmap.h"

// One frame of a sheet: picture at (x, y), mask at (x, maskY), w x h, drawn
// at (destX, destY).
struct TSpriteFrame {
  TSheet sheet = shChara0;
  int x = 0;
  int y = 0;
  int maskY = 0;
  int w = 32;
  int h = 32;
  int destX = 0;
  int destY = 0;
};

// FrameOrigin, the pixel position of the player's cell: RoundToInt of
// 32 PlayerX and 32 PlayerY.
int FrameOriginX();
int FrameOriginY();

// A 32 x 32 frame at the player's origin, mask 32 rows below.
TSpriteFrame SpriteFrame32(TSheet sheet, int x, int y);
// The same with the mask in row maskY.
TSpriteFrame SpriteFrame32Mask(TSheet sheet, int x, int y, int maskY);

// Draws the frame with the masked blit.
void DrawSpriteFrame(const TSpriteFrame& f);
// The glow silhouettes of a frame: the forbidden floor's white when
// ForbiddenGlow is set, then (unless forbiddenOnly) the colour `sealed` when
// SealedGlow is set.
void DrawGlowOf(const TSpriteFrame& f, plat::Colour sealed, bool forbiddenOnly = false);
// The frame followed by its glow in the character's sealed colour.
void DrawFrameWithGlow(const TSpriteFrame& f);
// The current character's sealed colour for this frame.
plat::Colour CurrentSealedColour();
// FrameCounter mod 4.
int SpriteGlowPhase();

// The cell code of BaseMap at (x, y); a block outside the map (WorkMap's
// is CellCode of the stage model).
inline std::uint8_t BaseCode(int x, int y) { return MapCode(Stage.BaseMap, x, y); }

// The character-4 jump frame of column `column` (40 x 40 in row 448 + 80F,
// mask 40 rows lower, at (x0 - 4, y0 - 2)).
TSpriteFrame JumpFrame4(int column);
// Draws it with its glow; a column outside the sheet draws nothing.
void DrawJumpFrame4(int column);
// The 32 x 32 plain fall frame that character 4 shows between its jump
// frames, with its glow.
void DrawPlainFallFrame4();

// Blocks by action. Each starts with the block's own housekeeping and draws
// the character's frame with its glow.
void DrawStandingBlock();  // every action without a block of its own
// An idle-gag frame for the current IdleTimer (facing right or left); false
// when no window matches. Draws the gag's glow where the gag has one.
bool DrawIdleGagFrame();
// Character 1's doze icons and the start of its emote bubble.
void RunDozeIconsAndEmoteStart();
void DrawFallBlock();
void DrawUpdraftRiseBlock();
void DrawStandLaunchBlock();
void DrawLandBlock();
void DrawWindUpBlock();
void DrawRiseBlock();
// The X-key actions 37-44; false when the frame ends the call (the use ring
// on an object: no closing overlays in that frame).
bool DrawUseBlock();
