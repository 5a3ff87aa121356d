/*
 * Checks DrawTitlePicture against TitleVariant. Each variant from 0 to 4 must copy its own sheet,
 * exactly its width wide, from the left edge of the back buffer, and variant 3 also draws an
 * overlay sheet on top; variant 5 draws nothing. Sheet() builds each picture with a mask to its
 * right, so the colour and width show which sheet was drawn.
 */
#include <gtest/gtest.h>

#include "files/results.h"
#include "frontend/title_picture.h"
#include "services/surfaces.h"

namespace {

// A sheet of a w-wide picture in one colour with its mask to the right;
// only the first `opaque` columns are opaque.
plat::Bitmap Sheet(int w, plat::Colour colour, int opaque) {
  // The sheet is twice the picture's width: the picture on the left, its mask on the right.
  plat::Bitmap b(2 * w, 480, plat::kBlack);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < w; ++x) {
      b.At(x, y) = x < opaque ? colour : plat::kBlack;
      // A black mask cell is opaque, a white one lets the background through.
      b.At(w + x, y) = x < opaque ? plat::kBlack : plat::kWhite;
    }
  }
  return b;
}

struct TitleDrawCase {
  int Variant;
  int Width;
  plat::Colour Colour;
};

TEST(TitlePictureTest, DrawsTheChosenSheetWithItsWidth) {
  constexpr plat::Colour kBackground = 0x102030;
  Surfaces.AssetBitmaps[shTitlePicture0] = Sheet(359, 0x000001, 359);
  Surfaces.AssetBitmaps[shTitlePicture1] = Sheet(408, 0x000002, 408);
  Surfaces.AssetBitmaps[shTitlePicture2] = Sheet(321, 0x000003, 321);
  Surfaces.AssetBitmaps[shTitlePicture4] = Sheet(387, 0x000004, 387);
  Surfaces.AssetBitmaps[shTitlePicture3] = Sheet(407, 0x000005, 407);
  Surfaces.AssetBitmaps[shTitlePicture3Over] = Sheet(407, 0x000600, 10);  // drawn over shTitlePicture3
  // Variants 3 and 4 use pictures 3 and 4 although their sheets are filled in the other order.
  for (const TitleDrawCase& c :
       {TitleDrawCase{0, 359, 0x000001}, TitleDrawCase{1, 408, 0x000002}, TitleDrawCase{2, 321, 0x000003},
        TitleDrawCase{3, 407, 0x000005}, TitleDrawCase{4, 387, 0x000004}}) {
    Surfaces.BackBuffer = plat::Bitmap(640, 480, kBackground);
    Results.TitleVariant = static_cast<std::uint8_t>(c.Variant);
    DrawTitlePicture();
    // The last drawn column carries the sheet's colour; the next one is still background.
    EXPECT_EQ(Surfaces.BackBuffer.At(c.Width - 1, 479), c.Colour) << c.Variant;
    EXPECT_EQ(Surfaces.BackBuffer.At(c.Width, 0), kBackground) << c.Variant;
    if (c.Variant == 3) {
      // The overlay is opaque only in its first 10 columns, so (5, 5) shows it.
      EXPECT_EQ(Surfaces.BackBuffer.At(5, 5), 0x000600u) << "sheet 64 over sheet 63";
    }
  }
  Surfaces.BackBuffer = plat::Bitmap(640, 480, kBackground);
  Results.TitleVariant = 5;
  DrawTitlePicture();
  EXPECT_EQ(Surfaces.BackBuffer.At(0, 0), kBackground);
  // The filled sheet slots and the results are cleared so later tests do not see them.
  for (int i = 59; i <= 64; ++i) Surfaces.AssetBitmaps[i] = {};
  Results = {};
}

}  // namespace
