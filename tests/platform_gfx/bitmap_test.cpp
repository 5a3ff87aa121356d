/*
 * Checks that Rgb packs red in the lowest byte, and checks a bitmap's pixel count and bounds.
 */
#include <gtest/gtest.h>

#include "platform/bitmap.h"

TEST(Bitmap, ColourValuesPackRedLowest) {
  EXPECT_EQ(plat::Rgb(255, 0, 0), 0x0000FFu);
  EXPECT_EQ(plat::Rgb(0, 0, 255), 0xFF0000u);
  plat::Bitmap b(3, 2, plat::kWhite);
  EXPECT_EQ(b.pixels.size(), 6u);
  EXPECT_TRUE(b.Contains(2, 1));
  EXPECT_FALSE(b.Contains(3, 0));
}
