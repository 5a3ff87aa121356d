// Drawing the title picture chosen at start-up.
#pragma once

// Draws the picture of TitleVariant at (0, 0) of the back buffer (480
// pixels high, mask to its right in the same sheet).
void DrawTitlePicture();
