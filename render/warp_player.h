// The player while a warp runs, drawn in place of the player sprite: he
// stands, then as a coloured silhouette narrows and stretches upward into
// the warp, is gone for two frames, grows back out of the target warp the
// same way and stands there again. Reads WarpFrame, CharacterNo and the
// player's position; changes nothing.
#pragma once

void DrawPlayerWarp();
