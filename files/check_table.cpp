/*
 * Builds the picture descrambler's tables at compile time from fixed seeds, defines the row offset
 * and palette slope formulas, and checks the header's check table with static assertions so that
 * an edited table fails the build. Permutation shuffles an identity table and Bytes fills a table
 * with pseudo-random bytes. Both draw from the same small generator, so each seed always gives the
 * same table.
 */
#include "files/check_table.h"

#include <cstddef>

namespace {

// A fixed generator for the descrambler's tables; the tables come out the
// same on every build.
struct TTableGen {
  std::uint32_t x;
  // One linear congruential step on the 32-bit state, which wraps modulo 2^32; the result is bits
  // 8..31 of the new state, a value in 0..0xFFFFFF.
  constexpr std::uint32_t Next() {
    x = x * 1103515245u + 12345u;
    return (x >> 8) & 0xFFFFFFu;
  }
};

template <std::size_t N>
constexpr std::array<std::int32_t, N> Permutation(std::uint32_t seed) {
  std::array<std::int32_t, N> t{};
  for (std::size_t i = 0; i < N; ++i) t[i] = static_cast<std::int32_t>(i);
  TTableGen g{seed};
  // Fisher–Yates shuffle from the top down: entry i swaps with a drawn index in 0..i, so the
  // result is still a permutation of 0..N-1.
  for (std::size_t i = N - 1; i > 0; --i) {
    std::size_t j = g.Next() % (i + 1);
    std::int32_t v = t[i];
    t[i] = t[j];
    t[j] = v;
  }
  return t;
}

constexpr std::array<std::int32_t, 256> Bytes(std::uint32_t seed) {
  std::array<std::int32_t, 256> t{};
  TTableGen g{seed};
  // Unlike Permutation, values may repeat: each entry is just a drawn value reduced to 0..255.
  for (auto& v : t) v = static_cast<std::int32_t>(g.Next() % 256);
  return t;
}

constexpr TAssetScrambleTables MakeTables() {
  TAssetScrambleTables t{};
  t.Columns256 = Permutation<256>(0x51C3u);
  t.Rows256 = Permutation<256>(0x2E77u);
  t.Columns64 = Permutation<64>(0x0B1Du);
  t.Rows64 = Permutation<64>(0x6A05u);
  t.Columns16 = Permutation<16>(0x3F29u);
  t.Rows16 = Permutation<16>(0x7711u);
  t.PaletteRed = Bytes(0x1234u);
  t.PaletteGreen = Bytes(0x4321u);
  t.PaletteBlue = Bytes(0x2B2Bu);
  return t;
}

}  // namespace

// constinit, so the tables exist before any code runs and no start-up order can read them unset.
constinit const TAssetScrambleTables AssetScrambleTables = MakeTables();

// The & 255 keeps the result in 0..255; for example y = 10 gives 370 + 11 + 5 = 386, and 386 & 255
// = 130.
int AssetRowOffset(int y) { return (y * 37 + (y >> 3) * 11 + 5) & 255; }

int AssetPaletteSlope(int channel, int w, int h) {
  switch (channel) {
    // Results lie in 1..7 for red, 1..11 for green and 1..13 otherwise, so a slope is never 0; for
    // example w = 4, h = 2 gives 15 % 7 + 1 = 2.
    case 0: return (w * 3 + h + 1) % 7 + 1;
    case 1: return (w + h * 5 + 2) % 11 + 1;
    default: return (w * 7 + h * 2 + 3) % 13 + 1;
  }
}

namespace {

// There are 256 entries and none repeats, so each value 0..255 appears exactly once.
constexpr bool CheckTableIsPermutation() {
  std::array<bool, 256> seen{};
  for (std::uint8_t v : CheckTable) {
    if (seen[v]) return false;
    seen[v] = true;
  }
  return true;
}

constexpr bool MarksAreNonZero() {
  // This assumes the enum's lists run contiguously from mlAchievement to mlTitleVariant.
  for (int l = mlAchievement; l <= mlTitleVariant; ++l) {
    const auto list = static_cast<TMarkList>(l);
    for (int k = 0; k < MarkListLength(list); ++k) {
      const int i = MarkIndex(list, k);
      if (i < 0 || i > 255 || CheckTable[i] == 0) return false;
    }
  }
  return true;
}

static_assert(CheckTableIsPermutation());
static_assert(CheckTable[0] != 0);
static_assert(MarksAreNonZero());
static_assert(MarkIndex(mlClearVariant4, 0) == 11 && MarkIndex(mlClearVariant4, 2) == 33);

}  // namespace
