// Drawing the title picture chosen at start-up.
#include "shell/draw.h"
#include "shell/files/results.h"
#include "shell/surfaces.h"

void DrawTitlePicture() {
  auto draw = [](int sheet, int width) {
    BlitMaskedX(Surfaces.AssetBitmaps[sheet], 0, width, 0, width, 480, Surfaces.BackBuffer, 0, 0);
  };
  // TitleVariant picks the sheet and its width. Variant 3 draws two sheets, one after the other,
  // and any other value outside 0..4 draws nothing.
  switch (Results.TitleVariant) {
    case 0: draw(59, 359); break;
    case 1: draw(60, 408); break;
    case 2: draw(61, 321); break;
    case 3:
      draw(63, 407);
      draw(64, 407);
      break;
    case 4: draw(62, 387); break;
    default: break;
  }
}
