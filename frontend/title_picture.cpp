/*
 * Blits the picture of Results.TitleVariant onto the back buffer, each sheet at its own width;
 * variant 3 lays a second sheet over the first, and other values draw nothing.
 */
#include "frontend/title_picture.h"

#include "files/results.h"
#include "services/draw.h"
#include "services/surfaces.h"

void DrawTitlePicture() {
  auto draw = [](TSheet sheet, int width) {
    BlitMaskedX(AssetSheet(sheet), 0, width, 0, width, 480, Surfaces.BackBuffer, 0, 0);
  };
  switch (Results.TitleVariant) {
    case 0: draw(shTitlePicture0, 359); break;
    case 1: draw(shTitlePicture1, 408); break;
    case 2: draw(shTitlePicture2, 321); break;
    case 3:
      draw(shTitlePicture3, 407);
      draw(shTitlePicture3Over, 407);
      break;
    case 4: draw(shTitlePicture4, 387); break;
    default: break;
  }
}
