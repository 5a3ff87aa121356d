#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/draw_log.h"
#include "support/needs.h"

using plat::Bitmap;
using plat::Colour;

namespace {

struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

InkBox InkOf(const Bitmap& b, Colour background) {
  InkBox box;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.At(x, y) != background) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
  return box;
}

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::FontsAvailable()) BRIMAX_MISSING(harness::Need::Data) << "IPA fonts are not installed";
  }
};

}  // namespace

TEST_F(Text, MinchoCellsFollowTheShiftJisWidths) {
  Bitmap canvas;
  canvas.fontName = "ＭＳ 明朝";
  struct Case {
    int height;
    const char* text;
    int width;
  };
  const Case cases[] = {
      {40, "S", 20},    {40, "STAGE", 100}, {16, "12", 16},     {16, "あ", 16},
      {16, "FPS±", 40}, {16, "ｱｲ", 16},     {40, "漢字A", 100}, {13, "A", 7},
  };
  for (const Case& c : cases) {
    canvas.fontHeight = c.height;
    const plat::TextExtent e = plat::MeasureText(canvas, c.text);
    EXPECT_EQ(e.width, c.width) << c.text << " at " << c.height;
    EXPECT_EQ(e.height, c.height);
  }
  EXPECT_EQ(plat::FaceForName("ＭＳ 明朝"), plat::FontFace::Mincho);
  EXPECT_EQ(plat::FaceForName("ＭＳ ゴシック"), plat::FontFace::Gothic);
}

TEST_F(Text, GlyphsLandInTheirCellsInOneColour) {
  const Colour background = 0x203040, colour = plat::Rgb(255, 255, 0);
  Bitmap b(200, 80, background);
  b.fontName = "ＭＳ 明朝";
  b.fontHeight = 40;
  b.fontColour = colour;
  plat::TextOut(b, 30, 20, "S");
  const InkBox s = InkOf(b, background);
  ASSERT_GT(s.count, 20);
  // Inside the 20 x 40 cell whose top-left corner is (30, 20).
  EXPECT_GE(s.left, 30);
  EXPECT_LT(s.right, 50);
  EXPECT_GE(s.top, 20);
  EXPECT_LT(s.bottom, 60);
  // A capital reaches from near the cell's top to the baseline, well above
  // the cell's bottom (room for descenders).
  EXPECT_LT(s.top, 20 + 10);
  EXPECT_GT(s.bottom, 20 + 25);
  // Not anti-aliased: only the text colour appears.
  for (Colour c : b.pixels) EXPECT_TRUE(c == background || c == colour);

  // The second of two characters is drawn one cell further right.
  Bitmap two(200, 80, background);
  two.fontName = "ＭＳ 明朝";
  two.fontHeight = 40;
  two.fontColour = colour;
  plat::TextOut(two, 30, 20, " S");
  const InkBox shifted = InkOf(two, background);
  EXPECT_EQ(shifted.left, s.left + 20);
  EXPECT_EQ(shifted.count, s.count);
}

TEST_F(Text, JapaneseTextAndClippingAtTheEdges) {
  Bitmap b(40, 20);
  b.fontName = "ＭＳ 明朝";
  b.fontHeight = 16;
  b.fontColour = 0xFFFFFF;
  plat::TextOut(b, 4, 2, "あ");
  const InkBox a = InkOf(b, 0);
  EXPECT_GT(a.count, 10);
  EXPECT_GE(a.left, 4);
  EXPECT_LT(a.right, 4 + 16);
  // Drawn partly or wholly off the surface: no fault, only the inside drawn.
  Bitmap edge(10, 10);
  edge.fontHeight = 16;
  edge.fontColour = 0xFFFFFF;
  plat::TextOut(edge, -8, -8, "漢字abc");
  plat::TextOut(edge, 100000, 5, "abc");
  plat::TextOut(edge, -2147483000, -2147483000, "abc");
  plat::TextOut(edge, 0, 0, "\xFF\xFE broken \xE3\x81");  // malformed UTF-8
  edge.fontHeight = 0;
  plat::TextOut(edge, 0, 0, "nothing");

  // Cut by the surface's edges, the part inside is as the whole text draws it.
  Bitmap whole(90, 40), cut(30, 14);
  for (Bitmap* b : {&whole, &cut}) {
    b->fontHeight = 16;
    b->fontColour = 0xFFFFFF;
  }
  plat::TextOut(whole, 20, 10, "漢字abc");
  plat::TextOut(cut, -5, -6, "漢字abc");
  for (int y = 0; y < cut.height; ++y)
    for (int x = 0; x < cut.width; ++x) ASSERT_EQ(cut.At(x, y), whole.At(x + 25, y + 16)) << x << "," << y;
}

TEST_F(Text, OutlineFromOffsetDrawsSurroundsTheLetter) {
  // Outline colour at the four offsets, then the text colour in place.
  Bitmap b(80, 60);
  b.fontName = "ＭＳ 明朝";
  b.fontHeight = 40;
  const Colour outline = plat::Rgb(68, 68, 68), text = 0xFFFFFF;
  b.fontColour = outline;
  for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) plat::TextOut(b, 20 + dx, 10 + dy, "O");
  b.fontColour = text;
  plat::TextOut(b, 20, 10, "O");
  int textPixels = 0;
  for (int y = 1; y < b.height - 1; ++y)
    for (int x = 1; x < b.width - 1; ++x) {
      if (b.At(x, y) != text) continue;
      ++textPixels;
      // Every side neighbour of a letter pixel is letter or outline.
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        EXPECT_NE(b.At(x + dx, y + dy), 0u) << x << "," << y;
    }
  EXPECT_GT(textPixels, 20);
}

TEST_F(Text, TextIsRecordedWhileTheDrawLogIsOn) {
  Bitmap b(10, 10);
  b.fontHeight = 16;
  b.fontColour = 0x00FF00;
  plat::EnableDrawLog();
  plat::TextOut(b, 3, 4, "Hi");
  plat::DisableDrawLog();
  plat::TextOut(b, 3, 4, "not recorded");
  ASSERT_EQ(plat::DrawLog.Records.size(), 1u);
  const plat::DrawRecord& r = plat::DrawLog.Records[0];
  EXPECT_EQ(r.primitive, "TextOut");
  EXPECT_EQ(r.dest, &b);
  EXPECT_EQ(r.args, (std::vector<int>{3, 4}));
  EXPECT_EQ(r.text, "Hi");
  EXPECT_EQ(r.size, 16);
  EXPECT_EQ(r.colour, 0x00FF00u);
  plat::DrawLog = {};
}
