// The map digests and the scrambling rules of the built-in stages file.
#include <gtest/gtest.h>

#include "files/integrity.h"

namespace {

TFileMap Zeros() { return TFileMap{}; }

TEST(MapDigest, AllZeroMapsByHand) {
  // With every code 0 the sum separates: sum over rows of the row factor
  // times sum over columns of the column factor times the code factor.
  //   A: (3r+1) sums to 330, (5c+2) to 990, code factor 3: 980100 = 132 mod 256
  //   B: (2r+5) sums to 285, (3c+1) to 590, code factor 7: 1177050 = 218 mod 256
  //   C: (5r+3) sums to 570, (2c+9) to 560, code factor 13: 4149600 = 96 mod 256
  EXPECT_EQ(ComputeClearCert(Zeros()), MapDigestTable[132]);
  EXPECT_EQ(ComputeReplayCert(Zeros()), MapDigestTable[218]);
  EXPECT_EQ(ComputeClearableMark(Zeros()), MapDigestTable[96]);
}

TEST(MapDigest, OneCellChangesTheAccumulatorByItsProduct) {
  // Code 4 at row 1, column 2 adds (3+1)(10+2)(28) = 1344 to digest A's
  // 132, giving 1476 = 196 mod 256.
  TFileMap m = Zeros();
  m[FileIndex(2, 1)] = 4;
  EXPECT_EQ(ComputeClearCert(m), MapDigestTable[196]);
  // The same cell read in the other order (row 2, column 1) is a different
  // map and must not give the same digest here.
  TFileMap swapped = Zeros();
  swapped[FileIndex(1, 2)] = 4;
  EXPECT_NE(ComputeClearCert(swapped), ComputeClearCert(m));
}

TEST(MapDigest, ZeroTableEntryGivesTheFallback) {
  ASSERT_EQ(MapDigestTable[90], 0);
  // Cell (0,0) adds 14v + 6 to digest A: v = 125 moves 132 to 90.
  TFileMap a = Zeros();
  a[0] = 125;
  EXPECT_EQ(ComputeClearCert(a), CertFallback);
  // Cell (0,0) adds 81v + 351 to digest C: v = 218 moves 96 to 90.
  TFileMap c = Zeros();
  c[0] = 218;
  EXPECT_EQ(ComputeClearableMark(c), ClearableFallback);
  EXPECT_NE(ClearableMarkOf(c), 0);
}

TEST(MapDigest, NoDigestIsZeroAndNoClearableMarkIsZero) {
  int zeros = 0;
  for (std::int32_t v : MapDigestTable) {
    if (v == 0) {
      ++zeros;
      continue;
    }
    EXPECT_NE(v & 0xFF, 0);
  }
  EXPECT_EQ(zeros, 1);
  EXPECT_NE(CertFallback, 0);
  EXPECT_NE(ClearableFallback & 0xFF, 0);
}

TEST(MapDataScramble, EveryCodeFitsAByteAndDividesBack) {
  for (int s = 0; s < BuiltinStageSlots; ++s) {
    for (int r = 0; r < MapHeight; ++r) {
      for (int c = 0; c < MapWidth; ++c) {
        const int offset = MapDataOffset(s, r, c);
        const int divisor = MapDataDivisor(s, r, c);
        ASSERT_GE(offset, 0);
        ASSERT_GE(divisor, 1);
        ASSERT_LE(divisor, 3);
        ASSERT_LE(MaxTileCode * divisor + offset, 255) << s << " " << r << " " << c;
      }
    }
  }
}

}  // namespace
