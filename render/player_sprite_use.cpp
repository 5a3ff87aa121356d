// The player's X-key actions: using, grabbing, lifting and putting down,
// with the ring that opens in front of the player when a use or a grab
// completes, the use chime, and the landing of an object just put down.
#include "model/stage_model.h"
#include "render/player_sprite.h"
#include "render/player_sprite_parts.h"
#include "services/draw.h"
#include "services/music.h"
#include "services/replay_log.h"

namespace {

// Frames of the use row: character 0's are 38 wide, character 4's 36 wide
// (drawn 6F and 4F pixels to the left), the others 32 x 32.
TSpriteFrame UseFrame0(int column) {
  TSpriteFrame f = SpriteFrame32(shChara0, column, 256);
  f.w = 38;
  f.destX -= 6 * Stage.PlayerFacing;
  return f;
}
TSpriteFrame UseFrame4(int column) {
  TSpriteFrame f = SpriteFrame32(shChara4, column, 256 + 64 * Stage.PlayerFacing);
  f.w = 36;
  f.destX -= 4 * Stage.PlayerFacing;
  return f;
}
TSpriteFrame CarryFrame4(int column) { return SpriteFrame32(shChara4, column, 608 + 64 * Stage.PlayerFacing); }

// Draws the frame with the forbidden-floor glow only (the X key is refused
// on a sealed floor).
void DrawUseFrame(const TSpriteFrame& f) {
  DrawSpriteFrame(f);
  DrawGlowOf(f, 0, true);
}

// The ring: outline of the box (cx - r, cy - r)-(cx + r, cy + r), ORed in.
void DrawUseRing(int d, float r, plat::Colour colour) {
  const auto& S = Stage;
  const int F = S.PlayerFacing;
  const int e = S.CharacterNo == 0 ? 7 : S.CharacterNo == 4 ? 11 : 20;
  const float cx = 32.0f * (S.PlayerX + 1.0f) + static_cast<float>(d) - static_cast<float>((32 + 2 * d) * F);
  const float cy = 32.0f * S.PlayerY + static_cast<float>(e);
  DrawEllipse(colour, bsClear, pmMerge, cx - r, cy - r, cx + r, cy + r);
}

// A slot of `table` at rest exactly in front of the player.
template <typename Table>
bool RestingInFront(const Table& table) {
  const auto& S = Stage;
  const float fx = S.PlayerX + 1.0f - 2.0f * static_cast<float>(S.PlayerFacing);
  const int count = table.Count < ObjectSlots ? table.Count : ObjectSlots - 1;
  for (int i = 1; i <= count; ++i)
    if (table.State[i] == 0 && table.X[i] == fx && table.Y[i] == S.PlayerY) return true;
  return false;
}

bool ReverserTarget() {
  const auto& S = Stage;
  return RestingInFront(S.ConveyorReverserObjects) || (S.ConveyorFlash > 0 && S.ConveyorReverserObjects.Count > 0);
}

// The cell in front shows a flat face for the ring to open on.
bool FlatFaceInFront() {
  const auto& S = Stage;
  const int F = S.PlayerFacing;
  const std::uint8_t c = CellCode(RoundToInt(S.PlayerX) + 1 - 2 * F, RoundToInt(S.PlayerY));
  switch (c) {
    case 1:
    case 3:
    case 8:
    case 9:
    case 11:
    case 17:
    case 25:
    case 28:
    case 29:
    case 30:
    case 31: return true;
    case 14:
    case 15: return S.Attr.ConveyorVariant != 3;
    case 19: return S.Attr.OnOffVariant == 2;
    default: return false;
  }
}

// The use ring of paUseEnd; false when it ends the call (a ring on an
// object).
bool UseEndRing() {
  const auto& S = Stage;
  const int AF = S.ActionFrames;
  const float fadeR = static_cast<float>(10 - AF);
  const plat::Colour fade = AF > 8 ? plat::kWhite : Grey(25 * (AF - 2) + 40);
  switch (S.CharacterNo) {
    case 0: {
      int d;
      bool onObject = true;
      if (RestingInFront(S.BalloonObjects))
        d = 1;
      else if (RestingInFront(S.JumpStandObjects))
        d = 5;
      else if (RestingInFront(S.OneShotStandObjects))
        d = 3;
      else if (ReverserTarget())
        d = 4;
      else {
        onObject = false;
        d = FlatFaceInFront() ? 0 : 6;
      }
      DrawUseRing(d, fadeR, fade);
      return !onObject;
    }
    case 4: {
      int d;
      bool onObject = true;
      if (RestingInFront(S.BalloonObjects))
        d = 1;
      else if (S.Attr.SwitchVariant == 0 && (RestingInFront(S.SwitchObjects) ||
                                             (S.SwitchFrame >= 1 && S.SwitchFrame <= 11 && S.SwitchObjects.Count > 0)))
        d = 3;
      else if (ReverserTarget())
        d = 2;
      else {
        onObject = false;
        d = FlatFaceInFront() ? 2 : 4;
      }
      if (AF == 10 || AF == 11)
        DrawUseRing(d, static_cast<float>(9 - AF), plat::kWhite);
      else if (AF == 9)
        DrawUseRing(d, 1.0f, plat::kWhite);
      else if (AF <= 8)
        DrawUseRing(d, fadeR, fade);
      return !onObject;
    }
    default: DrawUseRing(0, fadeR, fade); return true;
  }
}

void GrabRing() {
  const auto& S = Stage;
  const int AF = S.ActionFrames;
  switch (S.CharacterNo) {
    case 0: {
      const int d = S.CarryKind == 1 ? 1 : S.CarryKind == 2 ? 5 : S.CarryKind == 3 ? 3 : -1;
      if (d < 0) return;
      DrawUseRing(d, static_cast<float>(8 - AF), AF > 8 ? plat::kWhite : Grey(25 * AF + 40));
      return;
    }
    case 4: {
      const int d = S.CarryKind == 1 ? 1 : 4;
      if (AF >= 9 && AF <= 11)
        DrawUseRing(d, static_cast<float>(7 - AF), plat::kWhite);
      else if (AF == 8)
        DrawUseRing(d, -1.0f, Grey(240));
      else if (AF <= 7)
        DrawUseRing(d, static_cast<float>(8 - AF), Grey(25 * AF + 40));
      return;
    }
    default: DrawUseRing(0, static_cast<float>(8 - AF), AF > 8 ? plat::kWhite : Grey(25 * AF + 40)); return;
  }
}

void UseChime() {
  auto& S = Stage;
  if (S.ActionFrames != 11 || ReplayLog.ReplayEnded != 0) return;
  if (S.FrameEventFlags[1] == 0)
    PlaySoundEffectOn(SoundEffect(SndSaved), 6);
  else
    S.FrameEventFlags[1] = 0;  // a switch or a reverser was just used: no chime
}

// The carried object's State and LandTimer, or null when the carry names no
// slot.
TMovableTable* CarriedTable() {
  auto& S = Stage;
  switch (S.CarryKind) {
    case 1: return &S.BalloonObjects;
    case 2: return &S.JumpStandObjects;
    case 3: return &S.OneShotStandObjects;
    default: return nullptr;
  }
}

// The object just put down lands: its sound once, then the squash.
void PutDownLanding() {
  auto& S = Stage;
  const int F = S.PlayerFacing;
  const std::uint8_t below = CellCode(RoundToInt(S.PlayerX + 1.0f) - 2 * F, RoundToInt(S.PlayerY + 1.0f));
  switch (below) {
    case 0:
    case 7:
    case 10:
    case 16:
    case 18:
    case 21:
    case 26:
    case 32:
    case 33: return;  // the object will fall
    default: break;
  }
  TMovableTable* table = CarriedTable();
  const int i = S.CarryIndex;
  if (table == nullptr || i < 1 || i >= ObjectSlots) return;
  const int AF = S.ActionFrames;
  if (AF == 11 && table->State[i] == 0 && S.FrameEventFlags[0] == 0) {
    S.FrameEventFlags[0] = 1;
    PlaySoundEffect(SoundEffect(SndLand));
  }
  if (AF >= 11 && table->State[i] == 0 && table->LandTimer[i] == 0) table->LandTimer[i] = 12;
}

}  // namespace

bool DrawUseBlock() {
  auto& S = Stage;
  const int A = S.PlayerAction;
  const int AF = S.ActionFrames;
  const int F = S.PlayerFacing;
  const int ch = S.CharacterNo;
  S.SettleTimer = 0;

  if (A == paUseStart || A == paPutDownStart) {
    S.PlayerPose = 0;
    if (ch == 0)
      DrawUseFrame(UseFrame0(152 * F));
    else if (ch == 4 && A == paUseStart)
      DrawUseFrame(UseFrame4(0));
    else if (ch == 4)
      DrawUseFrame(CarryFrame4(AF > 3 ? 0 : 32));
    else
      DrawUseFrame(SpriteFrame32(PlayerSheet(ch), 128 * F, 256));
    return true;
  }

  if (A == paUse || A == paLiftOverhead || A == paPutDown) {
    if (ch == 0)
      DrawUseFrame(UseFrame0(152 * F + 38));
    else if (ch == 4 && A == paUse)
      DrawUseFrame(UseFrame4(36));
    else if (ch == 4 && A == paLiftOverhead)
      DrawUseFrame(UseFrame4(AF > 5 ? 108 : 144));
    else if (ch == 4)
      DrawUseFrame(CarryFrame4(AF > 6 ? 64 : AF >= 4 ? 96 : 160));
    else
      DrawUseFrame(SpriteFrame32(PlayerSheet(ch), 128 * F + 32, 256));
    return true;
  }

  // paUseEnd, paGrab, paPutDownEnd.
  if (A == paUseEnd || A == paGrab) UseChime();
  if (ch == 0) {
    DrawUseFrame(UseFrame0(152 * F + (AF > 3 ? 76 : 114)));
  } else if (ch == 4 && A != paPutDownEnd) {
    DrawUseFrame(UseFrame4(AF > 11 ? 36 : 72));
  } else if (ch == 4) {
    if (AF >= 9 && AF <= 11)
      DrawUseFrame(CarryFrame4(128));
    else if (AF <= 12)
      DrawUseFrame(CarryFrame4(160));
  } else {
    const int split = ch == 1 ? 4 : 3;
    DrawUseFrame(SpriteFrame32(PlayerSheet(ch), 128 * F + (AF > split ? 64 : 96), 256));
  }

  if (A == paUseEnd) return UseEndRing();
  if (A == paGrab)
    GrabRing();
  else
    PutDownLanding();
  return true;
}
