// The player sprite's entry: the dispatch over the action blocks, the glow
// silhouettes, and the closing overlays (emote bubble, landing sparkle).
#include "render/player_sprite.h"

#include "model/stage_model.h"
#include "render/player_sprite_parts.h"
#include "services/draw.h"
#include "services/main_unit.h"
#include "services/replay_log.h"
#include "services/screens.h"
#include "services/surfaces.h"

namespace {

// The emote icons are 8 x 8 cells of character 1's sheet, and each mask lies 32 rows below its
// picture, so icons on row 128 are masked by row 160.
constexpr int kIconSize = 8;
constexpr int kIconRow = 128;
constexpr int kIconMaskOffset = 32;

// Landing sparkle offsets (left image, right image) by character and facing.
struct TSparkleOffsets {
  // Horizontal pixel offsets, added to the sparkle cell's left edge, of the left and the right
  // sparkle image for each side facing.
  int leftRight, rightRight;  // facing right: dl, dr
  int leftLeft, rightLeft;    // facing left: dl, dr
};
// Indexed by CharacterNo; DrawLandingSparkle maps any value above 4 to row 0.
constexpr TSparkleOffsets kSparkleOffsets[5] = {
    {-10, 22, -6, 26}, {-7, 25, -9, 23}, {-7, 25, -9, 23}, {-7, 25, -9, 23}, {-8, 25, -9, 24}};

// Draws the icon whose picture starts at (column, row) on the back buffer at pixel (x, y), using
// the mask kIconMaskOffset rows lower.
void DrawIcon(int column, int row, int x, int y) {
  BlitMasked(AssetSheet(shChara1), column, row, row + kIconMaskOffset, kIconSize, kIconSize, Surfaces.BackBuffer, x, y);
}

// EmoteTimer runs the bubble as a small state machine: 0 shows nothing, 1..EmoteLength rises, and
// any value above EmoteLength pops until EmoteLength + 12, where it goes back to 0.
void DrawEmoteBubble() {
  auto& S = Stage;
  const bool frozen = ReplayLog.ReplayEnded != 0;
  if (S.EmoteTimer >= 1 && S.EmoteTimer <= S.EmoteLength) {
    // Rising: two icons in turn every 7 frames, one pixel up every 14. A
    // frozen replay frame keeps the bubble where it is.
    if (!frozen) {
      ++S.EmoteTimer;
      if (S.EmoteTimer % 14 == 0) --S.EmoteY;
    }
    // (EmoteTimer % 14) / 7 is 0 for timer values 0-6 and 1 for 7-13 (mod 14), so the icon
    // switches between columns 160 and 168 every 7 frames.
    DrawIcon(160 + 8 * ((S.EmoteTimer % 14) / 7), kIconRow, S.EmoteX, S.EmoteY);
    // The bubble pops as soon as the player has moved.
    if (S.EmoteTimer > S.EmoteLength || S.IdleTimer <= 1283) S.EmoteTimer = S.EmoteLength + 1;
  } else if (S.EmoteTimer > S.EmoteLength) {
    if (!frozen) ++S.EmoteTimer;
    // Pop frames step every 3 counts. With EmoteLength L, timer L+2 and L+3 draw column 176,
    // L+4..L+6 draw 184, L+7..L+9 draw 192, and L+10..L+12 draw 200. At L+12 the timer is reset
    // after drawing. A frozen replay never reaches L+12, so it keeps showing one icon.
    DrawIcon(176 + 8 * ((S.EmoteTimer - S.EmoteLength - 1) / 3), kIconRow, S.EmoteX, S.EmoteY);
    if (S.EmoteTimer >= S.EmoteLength + 12) S.EmoteTimer = 0;
  }
}

// Draws nothing for SparkleFrame 0 or below, or when the player faces front, back or a handle.
// This function only reads the sparkle state and never advances it.
void DrawLandingSparkle() {
  const auto& S = Stage;
  if (S.SparkleFrame < 1) return;
  if (S.PlayerFacing != fcRight && S.PlayerFacing != fcLeft) return;
  const int ch = S.CharacterNo <= 4 ? S.CharacterNo : 0;
  const TSparkleOffsets& o = kSparkleOffsets[ch];
  const int dl = S.PlayerFacing == fcRight ? o.leftRight : o.leftLeft;
  const int dr = S.PlayerFacing == fcRight ? o.rightRight : o.rightLeft;
  // Two sparkle frames per 16-pixel column: SparkleFrame 1 and 2 use column 0, and 3 and 4 use
  // column 16.
  const int column = 16 * ((S.SparkleFrame - 1) / 2);
  const int x = 32 * S.SparkleX;
  const int y = 32 * S.SparkleY + 20;
  const plat::Bitmap& sheet = AssetSheet(shLandSparkle);
  // The left image has its picture on row 0 and its mask on row 16. The right image uses rows 32
  // and 48. Both are drawn 20 pixels below the sparkle cell's top.
  BlitMasked(sheet, column, 0, 16, 16, 16, Surfaces.BackBuffer, x + dl, y);
  BlitMasked(sheet, column, 32, 48, 16, 16, Surfaces.BackBuffer, x + dr, y);
}

}  // namespace

TSheet PlayerSheet(int character) {
  switch (character) {
    case 1: return shChara1;
    case 2: return shChara2;
    case 3: return shChara3;
    case 4: return shChara4;
    default: return shChara0;
  }
}

// m runs 0..3, giving greys of 255, 205, 155 and 105.
plat::Colour ForbiddenGlowColour(int m) {
  const int v = 255 - 50 * m;
  return plat::Rgb(v, v, v);
}

// Green stays at 255 while red and blue fall with m. At m = 3, character 0 gives (99, 255, 63) and
// the default gives (126, 255, 126).
plat::Colour SealedGlowColour(int character, int m) {
  switch (character) {
    case 0: return plat::Rgb(255 - 52 * m, 255, 255 - 64 * m);
    case 4: return plat::Rgb(255 - 47 * m, 255, 255 - 54 * m);
    default: return plat::Rgb(255 - 43 * m, 255, 255 - 43 * m);
  }
}

// Only the green channel falls. m = 3 gives (255, 129, 255).
plat::Colour FrontSealedGlowColour(int m) { return plat::Rgb(255, 255 - 42 * m, 255); }

// Shared pieces.

int FrameOriginX() { return RoundToInt(Stage.PlayerX * 32.0f); }
// Both origins convert the player's cell position to pixels, rounded. PlayerY 2.5 gives 80.
int FrameOriginY() { return RoundToInt(Stage.PlayerY * 32.0f); }

// The usual 32 x 32 frame, with its mask 32 rows under the picture.
TSpriteFrame SpriteFrame32(TSheet sheet, int x, int y) { return SpriteFrame32Mask(sheet, x, y, y + 32); }

TSpriteFrame SpriteFrame32Mask(TSheet sheet, int x, int y, int maskY) {
  return {sheet, x, y, maskY, 32, 32, FrameOriginX(), FrameOriginY()};
}

void DrawSpriteFrame(const TSpriteFrame& f) {
  BlitMasked(AssetSheet(f.sheet), f.x, f.y, f.maskY, f.w, f.h, Surfaces.BackBuffer, f.destX, f.destY);
}

// The glow colour changes every frame and repeats every 4 frames.
int SpriteGlowPhase() { return MainUnit.FrameCounter % 4; }

// The forbidden silhouette is drawn first and the sealed one over it. When both flags are 1, both
// are drawn, each in the shape of the frame's mask.
void DrawGlowOf(const TSpriteFrame& f, plat::Colour sealed, bool forbiddenOnly) {
  const plat::Bitmap& sheet = AssetSheet(f.sheet);
  if (Stage.ForbiddenGlow == 1)
    BlitSilhouette(sheet, f.x, f.y, f.maskY, f.w, f.h, Surfaces.BackBuffer, f.destX, f.destY,
                   ForbiddenGlowColour(SpriteGlowPhase()));
  if (!forbiddenOnly && Stage.SealedGlow == 1)
    BlitSilhouette(sheet, f.x, f.y, f.maskY, f.w, f.h, Surfaces.BackBuffer, f.destX, f.destY, sealed);
}

plat::Colour CurrentSealedColour() { return SealedGlowColour(Stage.CharacterNo, SpriteGlowPhase()); }

// The body frame goes first so that the glow silhouettes lie over it.
void DrawFrameWithGlow(const TSpriteFrame& f) {
  DrawSpriteFrame(f);
  DrawGlowOf(f, CurrentSealedColour());
}

// Character 4's jump frames are 40 x 40, with the mask 40 rows below. Each facing value moves the
// row 80 pixels down. The frame is shifted 4 pixels left and 2 up from the 32-pixel origin.
TSpriteFrame JumpFrame4(int column) {
  const int row = 448 + 80 * Stage.PlayerFacing;
  return {shChara4, column, row, row + 40, 40, 40, FrameOriginX() - 4, FrameOriginY() - 2};
}

void DrawJumpFrame4(int column) {
  // Some pose and frame-count pairs give a column beyond the jump row, whose
  // last frame stands at x 360 (the sheet goes on wider than the row); such
  // a frame is not drawn.
  constexpr int kLastJumpColumn4 = 360;
  // Jump columns are multiples of 40, so 360 is the tenth frame of the row.
  if (column < 0 || column > kLastJumpColumn4) return;
  DrawFrameWithGlow(JumpFrame4(column));
}

// Character 4's plain fall uses row 128. The column is 96 - 64 * facing, minus 32 on odd walk
// frames, so it alternates between two frames.
void DrawPlainFallFrame4() {
  const auto& S = Stage;
  DrawFrameWithGlow(SpriteFrame32(shChara4, 96 - 64 * S.PlayerFacing - 32 * (S.WalkFrame % 2), 128));
}

// The dispatcher.

void DrawPlayer() {
  auto& S = Stage;
  // FallFacing is refreshed in every frame that is not a fall. During a fall it therefore keeps
  // the facing held when the fall began, and DrawFallFrame4 compares against it.
  if (S.PlayerAction != paFall) S.FallFacing = S.PlayerFacing;

  switch (S.PlayerAction) {
    case paFall: DrawFallBlock(); break;
    case paUpdraftRise: DrawUpdraftRiseBlock(); break;
    case paStandLaunch: DrawStandLaunchBlock(); break;
    case paLand:
    case paLandSettle: DrawLandBlock(); break;
    case paCloudPress1:
    case paCloudPress2:
    case paCloudPress3: DrawWindUpBlock(); break;
    default:
      // These range tests rely on the action values of each block lying together in that order.
      if (S.PlayerAction >= paRise && S.PlayerAction <= paHopLeft) {
        DrawRiseBlock();
      } else if (S.PlayerAction >= paUseStart && S.PlayerAction <= paPutDownEnd) {
        // When the use block reports false, the player frame ends here, and neither the emote
        // bubble nor the sparkle is drawn.
        if (!DrawUseBlock()) return;
      } else {
        DrawStandingBlock();
      }
      break;
  }

  // The bubble and the sparkle come after the body so that they are drawn over it.
  DrawEmoteBubble();
  DrawLandingSparkle();
}

void InstallPlayerSpriteScreens() { Screens.DrawPlayer = DrawPlayer; }
