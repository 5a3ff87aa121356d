// The static stage layer's entries of the screen table.
#pragma once

// Sets Screens.DrawStaticLayer, DrawBlockTile, DrawBackTile, DrawScenery,
// DrawStagePreview and TickAnimationCounters.
void InstallStaticRenderScreens();
