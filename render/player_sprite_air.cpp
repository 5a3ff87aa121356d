// The player in the air: falling, the updraft rise, the stand launch,
// landing, the jump wind-up, and the rises, descents, drifts and hops that
// follow a jump. Character 4 runs through its row of 40 x 40 jump frames,
// led by PlayerPose, which this code advances in some phases.
#include "model/stage_model.h"
#include "render/player_sprite.h"
#include "render/player_sprite_parts.h"
#include "services/draw.h"

namespace {

// These six cell codes are treated as objects that can be stacked under the player, and
// FallEndsAfterOneCell looks through them.
bool IsMovableCode(std::uint8_t c) {
  return c == tcBalloon || c == tcJumpStand || c == tcSwitchA || c == tcSwitchB || c == tcOneShotStand ||
         c == tcConveyorReverser;
}

// Whether the fall that starts now ends after this cell (landing poses) or
// goes on (falling poses), judged by what lies under the player.
bool FallEndsAfterOneCell() {
  const auto& S = Stage;
  // x is the player's rounded column. b1 is the cell right under the player and b2 the one below
  // that.
  const int x = RoundToInt(S.PlayerX);
  const std::uint8_t b1 = CellCode(x, RoundToInt(S.PlayerY + 1.0f));
  const int y2 = RoundToInt(S.PlayerY + 2.0f);
  const std::uint8_t b2 = CellCode(x, y2);
  // When the cell two below is open, the fall ends after one cell only if the cell under the
  // player is the goal, or is a warp or inert warp while the player is carrying something.
  if (FallThroughCodes.Has(b2) || (b2 == tcUpdraft && S.CarryFlag != 0))
    return b1 == tcGoal || (S.CarryFlag != 0 && (b1 == tcWarp || b1 == tcInertWarp));
  if (IsMovableCode(b2)) {
    // A movable object standing on an updraft ends the fall when the player carries nothing.
    if (BaseCode(x, y2) == tcUpdraft && S.CarryFlag == 0) return true;
    // Look under the stack of objects: if it stands on an open cell it
    // falls too. Cells outside the map read as blocks, so the scan ends.
    int k = 3;
    std::uint8_t c = CellCode(x, RoundToInt(S.PlayerY + static_cast<float>(k)));
    while (IsMovableCode(c)) {
      ++k;
      c = CellCode(x, RoundToInt(S.PlayerY + static_cast<float>(k)));
    }
    // The scan stops at the first code that is not movable. The fall goes on only when that cell
    // is one of ObjectOpenCodes.
    return !ObjectOpenCodes.Has(c);
  }
  // Any other cell two below ends the fall after one cell.
  return true;
}

// Swaps the pose for the matching landing or falling pose. Ending after one cell turns 7 into 9
// and 6 into 8. Going on turns pose 1 into 5 and any other pose below 4 into 4, so pose 0 becomes
// 4.
void FixFallPoses() {
  auto& S = Stage;
  if (FallEndsAfterOneCell()) {
    if (S.PlayerPose == 7)
      S.PlayerPose = 9;
    else if (S.PlayerPose == 6)
      S.PlayerPose = 8;
  } else if (S.PlayerPose < 4) {
    S.PlayerPose = S.PlayerPose == 1 ? 5 : 4;
  }
}

void DrawFallFrame4() {
  auto& S = Stage;
  const int AF = S.ActionFrames;
  // t steps every two frames: ActionFrames 6 and 5 give 0, 4 and 3 give 1, and 2 and 1 give 2.
  const int t = (6 - AF) / 2;
  // turned is true when the player has turned since the fall began, and it runs each animation in
  // the other direction.
  const bool turned = S.PlayerFacing != S.FallFacing;
  // The two formulas skip column 160. ActionFrames 4 gives 120 forward and 3 gives 200, while
  // backward gives 200 then 120.
  const int forward = AF >= 4 ? 280 - 40 * AF : 320 - 40 * AF;  // 40 .. 280 over AF 6..1
  const int backward = AF >= 4 ? 40 * AF + 40 : 40 * AF;        // 280 .. 40
  switch (S.PlayerPose) {
    case 4:
      // Pose 4 not turned draws 40, 40, 80, 80, 120, 120 over ActionFrames 6..1. Turned, it draws
      // 280 down to 200.
      DrawJumpFrame4(turned ? 280 - 40 * t : 40 + 40 * t);
      // On the last frame, poses 4 and 5 hand over to 6 and 7, the plain fall, for the next fallen
      // cell.
      if (AF == 1) S.PlayerPose = 6;
      break;
    case 5:
      DrawJumpFrame4(turned ? 40 + 40 * t : 280 - 40 * t);
      if (AF == 1) S.PlayerPose = 7;
      break;
    case 6:
    case 7: DrawPlainFallFrame4(); break;
    // With t from 0 to 2, pose 8 not turned draws 200, 240, 280, and turned draws 120, 80, 40.
    case 8: DrawJumpFrame4(turned ? 120 - 40 * t : 200 + 40 * t); break;
    case 9: DrawJumpFrame4(turned ? 200 + 40 * t : 120 - 40 * t); break;
    case 1: DrawJumpFrame4(turned ? forward : backward); break;
    default: DrawJumpFrame4(turned ? backward : forward); break;
  }
}

}  // namespace

void DrawFallBlock() {
  auto& S = Stage;
  // Poses are fixed only once per fallen cell, when ActionFrames is 6, before that frame is drawn.
  if (S.ActionFrames == 6) FixFallPoses();
  // Any facing from fcBack on is replaced by the last side facing, because the fall frames exist
  // only for the side facings.
  if (S.PlayerFacing >= fcBack) S.PlayerFacing = S.LastSideFacing;
  if (S.FallFacing >= fcBack) S.FallFacing = S.LastSideFacing;
  // Clearing SettleTimer makes character 0's side-frame settle run start again from 0 once the
  // player is back on the ground.
  S.SettleTimer = 0;

  const int F = S.PlayerFacing;
  const int WF = S.WalkFrame;
  const int ch = S.CharacterNo;
  // In DoorFrame 1..33 the standing frame replaces the fall frame, and the return skips the fall
  // animation.
  if (S.DoorFrame >= 1 && S.DoorFrame <= 33) {
    // While a key door opens the player is shown standing.
    if (ch == 0)
      DrawFrameWithGlow(SpriteFrame32(shChara0, 0, 64 * F));
    else if (ch == 1)
      DrawFrameWithGlow(SpriteFrame32(shChara1, 128 * F, 256));
    else
      DrawFrameWithGlow(SpriteFrame32(PlayerSheet(ch), 32 * WF, 64 * F));
    return;
  }
  switch (ch) {
    // Character 3 changes frame every 4 walk frames: WalkFrame % 8 from 0 to 3 gives column 64F,
    // and 4 to 7 gives 64F + 32.
    case 3: DrawFrameWithGlow(SpriteFrame32(shChara3, 64 * F + 32 * ((WF % 8) / 4), 128)); break;
    case 4: DrawFallFrame4(); break;
    default: DrawFrameWithGlow(SpriteFrame32(PlayerSheet(ch), 64 * F + 32 * (WF % 2), 128)); break;
  }
}

void DrawUpdraftRiseBlock() {
  auto& S = Stage;
  S.SettleTimer = 0;
  // The pose is cleared and SpriteHoldTimer set to 3. While that timer is non-zero, character 1's
  // side frame shows the walking row instead of the standing pose.
  S.PlayerPose = 0;
  S.SpriteHoldTimer = 3;
  const int F = S.PlayerFacing;
  const int WF = S.WalkFrame;
  switch (S.CharacterNo) {
    case 3: DrawFrameWithGlow(SpriteFrame32(shChara3, 64 * F + 32 * ((WF % 8) / 4), 128)); break;
    case 4: {
      // Turning on the spot in the front row, two frames per step.
      const int step = (8 - S.ActionFrames) / 2;
      // step = (8 - ActionFrames) / 2 runs 0..3. Facing right this gives columns 96, 64, 32, 0;
      // the other facing gives 32, 64, 96, 0, with the % 128 wrapping 128 to 0.
      const int column = F == fcRight ? (96 - 32 * step) % 128 : (32 + 32 * step) % 128;
      DrawFrameWithGlow(SpriteFrame32Mask(shChara4, column, 736, 768));
      break;
    }
    // The default case changes frame every two walk frames.
    default: DrawFrameWithGlow(SpriteFrame32(PlayerSheet(S.CharacterNo), 64 * F + 32 * ((WF / 2) % 2), 128)); break;
  }
}

void DrawStandLaunchBlock() {
  auto& S = Stage;
  S.SettleTimer = 0;
  const int F = S.PlayerFacing;
  const int WF = S.WalkFrame;  // the launch's frame counter
  const TSheet sheet = PlayerSheet(S.CharacterNo);
  // Character 4 uses row 384 with 96-pixel facing blocks. WalkFrame 0 and 3 show the standing
  // frame, 1 and 2 show the launch frames at +0 and +32, and any other value shows the first
  // launch frame.
  if (S.CharacterNo == 4) {
    if (WF == 0 || WF == 3)
      DrawFrameWithGlow(SpriteFrame32(sheet, 0, 64 * F));
    else if (WF == 1 || WF == 2)
      DrawFrameWithGlow(SpriteFrame32(sheet, 96 * F + 32 * (WF - 1), 384));
    else
      DrawFrameWithGlow(SpriteFrame32(sheet, 96 * F, 384));
    return;
  }
  // Other characters use row 320 with 128-pixel facing blocks. WalkFrame 1 and 2 use columns +0
  // and +32, 3 uses the frame at +96, and values above 3 fall back to +0.
  if (WF == 0)
    DrawFrameWithGlow(SpriteFrame32(sheet, 0, 64 * F));
  else if (WF == 1 || WF == 2)
    DrawFrameWithGlow(SpriteFrame32(sheet, 128 * F + 32 * (WF - 1), 320));
  else if (WF == 3)
    DrawFrameWithGlow(SpriteFrame32(sheet, 128 * F + 96, 320));
  else
    DrawFrameWithGlow(SpriteFrame32(sheet, 128 * F, 320));
}

void DrawLandBlock() {
  auto& S = Stage;
  const bool settle = S.PlayerAction == paLandSettle;
  S.SettleTimer = 0;
  S.PlayerPose = 0;
  // Only the settle phase clears LandingPoseTimer. During the plain landing phase character 0 can
  // still show its landing frame later.
  if (settle) S.LandingPoseTimer = 0;
  const int F = S.PlayerFacing;
  const int AF = S.ActionFrames;
  const int ch = S.CharacterNo;
  if (ch == 1) {
    // Character 1 lands over three frames of its landing row; some frames
    // show nothing at all.
    int column = -1;
    // For example, with LandAfterRise 0 and no settle, ActionFrames 6 draws column 0, 5 draws
    // column 32, and every other frame draws nothing. A LandAfterRise other than 0 or 1 draws
    // nothing in any frame.
    if (S.LandAfterRise == 0) {
      if (!settle)
        column = AF == 6 ? 0 : AF == 5 ? 32 : -1;
      else
        column = AF == 4 ? 32 : AF <= 3 ? 64 : -1;
    } else if (S.LandAfterRise == 1) {
      if (!settle)
        column = 0;
      else
        column = AF == 4 ? 0 : (AF == 2 || AF == 3) ? 32 : AF <= 1 ? 64 : -1;
    }
    if (column >= 0) DrawFrameWithGlow(SpriteFrame32(shChara1, 96 * F + column, 384));
    return;
  }
  // Character 0 always uses the frame at 64F + 128. Other characters move to the frame at 64F +
  // 160 while settling.
  const int column = (ch == 0 || !settle) ? 64 * F + 128 : 64 * F + 160;
  DrawFrameWithGlow(SpriteFrame32(PlayerSheet(ch), column, 128));
}

void DrawWindUpBlock() {
  auto& S = Stage;
  S.SettleTimer = 0;
  const int F = S.PlayerFacing;
  // Only the second cloud press uses the frame one column over. The first and third presses share
  // the first frame.
  const int second = S.PlayerAction == paCloudPress2 ? 1 : 0;
  if (S.CharacterNo == 4)
    DrawFrameWithGlow(SpriteFrame32(shChara4, 96 * F + 32 * second, 384));
  else
    DrawFrameWithGlow(SpriteFrame32(PlayerSheet(S.CharacterNo), 128 * F + 32 * second, 320));
}

namespace {

void DrawRise3() {
  const auto& S = Stage;
  const int A = S.PlayerAction;
  const int AF = S.ActionFrames;
  const int P = S.PlayerPose;
  const int F = S.PlayerFacing;
  // h = (8 - ActionFrames) / 2 steps every two frames. The parity of the action value picks the
  // 128-pixel block, which relies on the order of the action values.
  const int h = (8 - AF) / 2;
  const int rising = A % 2;  // 0 for the rises, 1 for the others
  int column;
  if (A == paRiseCarrying) {
    if (P != 1) {
      DrawFrameWithGlow(SpriteFrame32(shChara3, 128 * F + 96, 320));
      return;
    }
    // The carried rise with pose 1 runs 224 - 32 * ActionFrames: ActionFrames 7 gives 0 and 1
    // gives 192.
    column = 224 - 32 * AF;
  } else if (A >= paRiseRight && A <= paDescendLeft) {
    column = P == 3 ? 256 - 32 * AF : 32 * h + 128 * rising;
  } else if (A >= paRiseToDriftRight && A <= paDriftLeft) {
    column = 32 * h + 128 * rising;
  } else if (A >= paRiseToHopRight && A <= paHopLeft) {
    // On a hop's last frame (ActionFrames 0) column 224 is drawn. Otherwise the block parity is
    // the reverse of the other actions.
    column = AF == 0 ? 224 : 32 * h + 128 * ((A + 1) % 2);
  } else {  // paRise, paDescend
    // These poses use the low run 256 - 32 * ActionFrames, so ActionFrames 4 gives column 128.
    const bool low = P == 2 || P == 17 || P == 19 || P == 20 || P == 22;
    column = low ? 256 - 32 * AF : 32 * h + 128 * rising;
  }
  DrawFrameWithGlow(SpriteFrame32(shChara3, column, 384 + 64 * F));
}

// Poses 10-15 count up to 16, one per drawn frame.
void AdvancePoseCounter() {
  if (Stage.PlayerPose < 16) ++Stage.PlayerPose;
}

void DrawRise4() {
  auto& S = Stage;
  const int A = S.PlayerAction;
  const int AF = S.ActionFrames;
  const int P = S.PlayerPose;
  const int h = (8 - AF) / 2;
  // Odd action values shift the run by 160 pixels, four jump frames.
  const int q = 160 * (A % 2);
  const bool p2122 = P == 21 || P == 22;
  if (A == paRiseCarrying) {
    if (P == 1)
      DrawJumpFrame4(AF >= 4 ? 40 * AF + 40 : 40 * AF);
    else if (P == 18)
      DrawJumpFrame4(AF > 9 ? 920 - 80 * AF : AF == 9 ? 160 : 840 - 80 * AF);
    else if (P == 19)
      DrawJumpFrame4(AF >= 5 ? 400 - 40 * AF : 200 + 40 * ((6 - AF) / 2));
    else if (P == 20)
      DrawJumpFrame4(200 + 40 * ((6 - AF) / 2));
    else if (p2122)
      DrawJumpFrame4(0);
    else if (P <= 16) {
      // Poses 10 and 11 draw 40, 12 and 13 draw 80, 14 and 15 draw 120, and 16 draws 160. The
      // count advances after drawing, so the next frame shows the next pose.
      DrawJumpFrame4(40 + 40 * ((P - 10) / 2));
      AdvancePoseCounter();
    } else {
      DrawJumpFrame4(160);
    }
    return;
  }
  if (A >= paRiseRight && A <= paDescendLeft) {
    if (P == 1)
      DrawJumpFrame4(320 - 40 * h - q);
    else if (P == 3)
      DrawJumpFrame4(320 - 40 * AF);
    else
      DrawJumpFrame4(40 * h + q);
    return;
  }
  if (A == paRiseToDriftRight || A == paRiseToDriftLeft) {
    DrawJumpFrame4(P < 10 || p2122 ? 40 + 40 * ((4 - AF) / 2) : 160);
    return;
  }
  if (A == paDriftRight || A == paDriftLeft) {
    if (AF >= 7)
      DrawJumpFrame4(P < 10 || p2122 ? 120 : 160);
    else
      DrawJumpFrame4(200 + 40 * ((6 - AF) / 2));
    return;
  }
  if (A == paRiseToHopRight || A == paRiseToHopLeft) {
    DrawJumpFrame4(p2122 ? 40 + 40 * ((4 - AF) / 2) : 160);
    return;
  }
  if (A == paHopRight || A == paHopLeft) {
    if (p2122)
      DrawJumpFrame4(AF >= 5 ? 120 + 80 * h : 160 + 40 * h);
    else if (AF > 0)
      DrawJumpFrame4(200 + 40 * h);
    else
      DrawJumpFrame4(320);
    // The hop's last counted frame clears the pose for the ground code that follows.
    if (AF == 1) S.PlayerPose = 0;
    return;
  }
  // paRise, paDescend.
  if (P == 2) {
    DrawJumpFrame4(40 * AF);
  } else if (P == 1) {
    DrawJumpFrame4(320 - 40 * h - q);
  } else if (P >= 10 && P <= 15) {
    DrawJumpFrame4(40 + 40 * ((P - 10) / 2));
    AdvancePoseCounter();
  } else if (P == 16) {
    if (A == paRise || AF >= 6) {
      DrawJumpFrame4(160);
    } else {
      // A descent hands the plain fall on to the fall that follows.
      DrawPlainFallFrame4();
      // Pose 6 is the plain fall that DrawFallFrame4 keeps drawing.
      if (AF == 1) S.PlayerPose = 6;
    }
  } else if (P == 17 || P == 19 || P == 20) {
    DrawJumpFrame4(160 + 40 * h);
  } else if (P == 22) {
    // Pose 22 draws 360 - 40 * ActionFrames, so ActionFrames 1 gives the last jump frame, 320.
    DrawJumpFrame4(360 - 40 * AF);
  } else {
    DrawJumpFrame4(40 * h + q);
  }
  // A descent that ends in pose 21 clears it. The test reads the pose after any change made above
  // in this call.
  if (A == paDescend && S.PlayerPose == 21) S.PlayerPose = 0;
}

}  // namespace

void DrawRiseBlock() {
  auto& S = Stage;
  S.SettleTimer = 0;
  const int A = S.PlayerAction;
  const int AF = S.ActionFrames;
  const int F = S.PlayerFacing;
  switch (S.CharacterNo) {
    case 0: {
      // Character 0 shows its standing frame during the last four descent frames and the last
      // three drift frames. In every other rise frame it shows the frame at 128F + 96 of row 320.
      const bool landing = ((A == paDescend || A == paDescendRight || A == paDescendLeft) && AF <= 4) ||
                           ((A == paDriftRight || A == paDriftLeft) && AF <= 3);
      if (landing)
        DrawFrameWithGlow(SpriteFrame32(shChara0, 0, 64 * F));
      else
        DrawFrameWithGlow(SpriteFrame32(shChara0, 128 * F + 96, 320));
      break;
    }
    case 3: DrawRise3(); break;
    case 4: DrawRise4(); break;
    default: DrawFrameWithGlow(SpriteFrame32(PlayerSheet(S.CharacterNo), 128 * F + 96, 320)); break;
  }
}
