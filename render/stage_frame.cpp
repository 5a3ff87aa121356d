/*
 * Composes one stage picture into the back buffer and presents it. DrawStage first copies the
 * static layer, then runs the object, player, gate and lift passes, the effect layers, the head-up
 * display and the tag, and then ends with either the wipe-out step or the overlay, present and
 * sparkle step. TStageFrameOptions picks each variant. DrawStageFrame passes the defaults, and
 * SequenceFrameOptions gives the sequences' preset. The HUD and tag helpers draw on top of
 * whatever the passes left.
 */
#include "render/stage_frame.h"

#include <string>

#include "model/stage_model.h"
#include "render/demo_overlay.h"
#include "render/movable_passes.h"
#include "render/object_passes.h"
#include "rules/creature.h"
#include "rules/pickups.h"
#include "services/draw.h"
#include "services/form.h"
#include "services/main_unit.h"
#include "services/overlay.h"
#include "services/screens.h"
#include "services/surfaces.h"
#include "services/wipes.h"

namespace {

constexpr plat::Colour kHudText = plat::kWhite;
constexpr plat::Colour kHudOutline = plat::Rgb(68, 68, 68);

// Where the key icon of each KeyVariant (0-4) stands.
constexpr int kKeyIconX[5] = {552, 559, 552, 559, 558};

}  // namespace

void DrawStageHud() {
  const auto& S = Stage;
  plat::Bitmap& dest = Surfaces.BackBuffer;
  int pic, mask;
  const int v = S.Attr.KeyVariant;
  // KeyRowsOf gives the picture and mask rows for the variant. When it returns false no key icon
  // is drawn, but the count is still drawn.
  if (KeyRowsOf(v, pic, mask))
    BlitMasked(AssetSheet(shKeys), 32 * S.KeyAnimFrame, pic, mask, 32, 32, dest, kKeyIconX[v], 0);
  DrawOutlinedText(18, kHudText, kHudOutline, 586, 4, "×");
  DrawOutlinedText(17, kHudText, kHudOutline, 600, 4, " " + std::to_string(S.KeyCount));
  // Built-in stages show a one-based number, so StageNo 0 reads "1". From StageNo 9 (shown as 10)
  // the text is two digits and starts 5 pixels further left. The file stage shows a letter for the
  // play mode instead.
  if (S.StageNo != FileStageNo) {
    DrawOutlinedText(18, kHudText, kHudOutline, 275, 3, "STAGE");
    const int shown = S.StageNo + 1;
    DrawOutlinedText(18, kHudText, kHudOutline, S.StageNo < 9 ? 347 : 342, 3, std::to_string(shown));
  } else {
    const char* caption = MainUnit.PlayMode == pmReplay ? "STAGE R"
                          : MainUnit.PlayMode == pmDemo ? "STAGE D"
                                                        : "STAGE E";
    DrawOutlinedText(18, kHudText, kHudOutline, 275, 3, caption);
  }
}

void DrawReplayTag() {
  const plat::Bitmap& sheet = AssetSheet(shReplayTags);
  plat::Bitmap& dest = Surfaces.BackBuffer;
  // The tag's outline picture is drawn four times, one pixel left, right, up and down of (8, 8).
  // The face picture is then drawn once at (8, 8), so the outline shows as a one-pixel border.
  BlitMasked(sheet, 0, 90, 54, 80, 18, dest, 7, 8);
  BlitMasked(sheet, 0, 90, 54, 80, 18, dest, 9, 8);
  BlitMasked(sheet, 0, 90, 54, 80, 18, dest, 8, 7);
  BlitMasked(sheet, 0, 90, 54, 80, 18, dest, 8, 9);
  BlitMasked(sheet, 0, 18, 54, 80, 18, dest, 8, 8);
}

void DrawReplayEndTag() {
  const plat::Bitmap& sheet = AssetSheet(shReplayTags);
  // The same outlined drawing as DrawReplayTag, with the rows of the end tag.
  BlitMasked(sheet, 0, 72, 36, 80, 18, Back(), 7, 8);
  BlitMasked(sheet, 0, 72, 36, 80, 18, Back(), 9, 8);
  BlitMasked(sheet, 0, 72, 36, 80, 18, Back(), 8, 7);
  BlitMasked(sheet, 0, 72, 36, 80, 18, Back(), 8, 9);
  BlitMasked(sheet, 0, 0, 36, 80, 18, Back(), 8, 8);
}

void AdvanceSparkle() {
  auto& S = Stage;
  // Only a running sparkle moves: 1 counts up to 8, and the step to 9 resets it to 0, so a sparkle
  // lasts eight frames after the one that starts it.
  if (S.SparkleFrame > 0) {
    ++S.SparkleFrame;
    if (S.SparkleFrame >= 9) S.SparkleFrame = 0;
  }
}

void DrawStage(const TStageFrameOptions& o) {
  const bool split = o.Lifts == lpSplit;
  // Snapping happens before any drawing, so every pass sees the snapped positions.
  if (o.Snap) SnapMovableObjects();
  // The full-screen copy replaces everything the previous frame left in the back buffer.
  BlitCopy(Surfaces.StaticLayer, 0, 0, kScreenWidth, kScreenHeight, Surfaces.BackBuffer, 0, 0);
  DrawFixedObjects(o.Fixed);
  if (split) DrawLiftBodies();
  DrawMovableObjects(o.Movable);
  if (o.AfterMovables) o.AfterMovables();
  // The hidden creature is drawn exactly once: here, before the player, or after the lifts when
  // CreatureAfterLifts is set.
  if (!o.CreatureAfterLifts) DrawHiddenCreature();
  if (o.Player == ppPlayer)
    CallScreen(Screens.DrawPlayer);
  else if (o.Player == ppWarp)
    CallScreen(Screens.DrawPlayerWarp);
  if (o.GatePass)
    o.GatePass();
  else
    DrawGates(o.AdvanceGatesAndPops);
  // Split lifts have their bodies under the movable objects and their tops over the gates and
  // player. Whole lifts are drawn only here.
  if (split)
    DrawLiftTops();
  else
    DrawLiftsWhole();
  if (o.CreatureAfterLifts) DrawHiddenCreature();
  DrawLandingRings();
  DrawStandPops(o.AdvanceGatesAndPops);
  if (o.Layer) o.Layer();

  // The HUD and tags come after every stage pass, so nothing on the field covers them.
  DrawStageHud();
  if (o.HudLayer) o.HudLayer();
  if (o.ReplayEndTag)
    DrawReplayEndTag();
  else if (MainUnit.PlayMode == pmReplay)
    DrawReplayTag();
  if (o.DemoOverlay) DrawDemoOverlay();
  if (o.WipeIn && Wipes.WipeInPending == 1) WipeInStep();
  // With WipeOut set the frame ends after the wipe step: no overlay, no PresentBackBuffer and no
  // sparkle step.
  if (o.WipeOut) {
    WipeOutStep();
    return;
  }
  DrawFrameOverlay();
  PresentBackBuffer();
  // The sparkle steps after the present, so the frame just shown used the old counter.
  if (o.AdvanceSparkle) AdvanceSparkle();
}

TStageFrameOptions SequenceFrameOptions() {
  TStageFrameOptions o;
  o.Snap = false;
  o.Lifts = lpWholeAfterGates;
  o.AdvanceSparkle = false;
  return o;
}

// The empty braces give every option its default, which is the play frame.
void DrawStageFrame() { DrawStage({}); }
