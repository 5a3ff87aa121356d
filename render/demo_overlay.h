// The mark of a demonstration play: the word "DEMONSTRATION" across the
// middle of the screen with its letters pulsing in a grey wave, and on the
// right a logo that turns about its vertical axis like a card, its back
// showing one of twelve characters (or none), chosen afresh for every turn
// by the logo's own generator. Each choice sets that character's mark in
// the results file; all thirteen marks unlock an achievement.
//
// Its state is DemoOverlay (services/demo_play.h), started by StartDemoPlay.
#pragma once

// Draws only while PlayMode is pmDemo; otherwise returns at once.
void DrawDemoOverlay();
