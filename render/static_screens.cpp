#include "render/static_screens.h"

#include "render/anim_counters.h"
#include "render/preview.h"
#include "render/static_layer.h"
#include "render/top_border.h"
#include "services/screens.h"

// Points the Screens entries for the static layer, the single tiles, the border plates, the
// preview and the animation counters at these functions; calls through those entries reach them
// only after this has run.
void InstallStaticRenderScreens() {
  Screens.DrawStaticLayer = DrawStaticLayer;
  Screens.DrawBlockTile = DrawBlockTile;
  Screens.DrawBackTile = DrawBackTile;
  Screens.DrawScenery = DrawScenery;
  Screens.DrawStagePreview = DrawStagePreview;
  Screens.TickAnimationCounters = TickAnimationCounters;
}
