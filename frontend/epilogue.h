// The ending's epilogue, played by the cut-scene after "Fin." over the same
// ground: a shooting star, the hidden creature flying across the sky and
// breathing fire, a new floor sliding in, character 4 showing up, dancing
// and dancing off to the right, a tile pair passing with the floor, and a
// parade of characters 3, 1 and 0. Its actors are the cut-scene's A1..A3,
// K0 and K2 (frontend/ending_actors.h). Nothing is drawn before frame 7203.
#pragma once

// The creature's flight and fire and the shooting star (drawn before the
// ground).
void DrawEpilogueSky();
// The new floor over the ground's upper row.
void DrawEpilogueFloor();
// Character 4, the tile pair and the parade (drawn after the journey's
// tracks).
void DrawEpilogueActors();
