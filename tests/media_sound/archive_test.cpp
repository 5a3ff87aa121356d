// The sound archive: our packer's archives read back in both storage modes,
// the lookup rules, the byte-pair format, and damaged archives of every kind
// refused without reading outside the archive.
#include "content/arcpack/arcpack.h"
#include "media/mvarc.h"
#include "support/run_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small deterministic generator for test data and mutations.
struct Lcg {
  std::uint32_t x;
  std::uint32_t Next() {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
  }
};

Bytes Noise(std::size_t n, std::uint32_t seed, int spread = 256) {
  Lcg g{seed};
  Bytes b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(g.Next() % static_cast<std::uint32_t>(spread));
  return b;
}

// Something like a sound: a slow wave with a little noise.
Bytes SoundLike(std::size_t n, std::uint32_t seed) {
  Lcg g{seed};
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(128 + ((i / 7) % 40) - 20 + g.Next() % 3);
  return b;
}

void SetU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::string ErrorOf(const Bytes& archive, const std::string& id) {
  try {
    ExtractFromMVAStream(archive, id);
  } catch (const EMVAError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(Archive, PackedEntriesReadBackInBothModes) {
  std::vector<TArcPackEntry> entries = {
      {"dataw1.dat", SoundLike(5000, 1)},
      {"dataw2.dat", {}},
      {"dataw3.dat", Noise(3000, 2)},       // every byte value: nothing to pair
      {"dataw4.dat", Bytes(20000, 0x80)},   // silence across several blocks
      {"dataw5.dat", SoundLike(30000, 3)},  // several blocks
      {"dataw6.dat", Noise(9000, 4, 230)},  // more distinct bytes than one block takes
      {"dataw7.dat", {42}},
  };
  for (bool compress : {false, true}) {
    const Bytes archive = PackMVA(entries, compress);
    for (const TArcPackEntry& e : entries) {
      EXPECT_EQ(ExtractFromMVAStream(archive, e.Id), e.Data) << e.Id << (compress ? " packed" : " stored");
    }
  }
  // Byte-pair encoding does shrink what repeats.
  EXPECT_LT(EncodeBytePairs(entries[0].Data).size(), entries[0].Data.size() * 7 / 10);
  EXPECT_LT(EncodeBytePairs(entries[3].Data).size(), 200u);
}

TEST(Archive, LookupRules) {
  const Bytes archive =
      PackMVA({{"dataw1.dat", {1}}, {"DataW2.Dat", {2}}, {"dataw2.dat", {3}}, {"効果音ＡＢ.wav", {4}}}, false);
  EXPECT_EQ(ExtractFromMVAStream(archive, "DATAW1.DAT"), Bytes{1});
  // With two equal IDs the first wins.
  EXPECT_EQ(ExtractFromMVAStream(archive, "dataw2.dat"), Bytes{2});
  // Shift-JIS IDs, full-width letters folded too.
  EXPECT_EQ(ExtractFromMVAStream(archive, "効果音ａｂ.WAV"), Bytes{4});
  EXPECT_EQ(ErrorOf(archive, "dataw9.dat"), "アーカイブ内には指定されたID 'dataw9.dat' を持つデータが見つかりません");

  // An entry whose data offset is 0 counts as absent.
  Bytes zero = archive;
  SetU32(zero, 256, 0);
  EXPECT_EQ(ErrorOf(zero, "dataw1.dat"), "アーカイブ内には指定されたID 'dataw1.dat' を持つデータが見つかりません");

  Bytes notArchive = archive;
  notArchive[7] = '1';
  EXPECT_EQ(ErrorOf(notArchive, "dataw1.dat"), "Marvane Archiveの扱えるデータではありません");
  EXPECT_EQ(ErrorOf(Bytes{0, 0, 0, 0, 'M', 'V'}, "x"), "Marvane Archiveの扱えるデータではありません");
}

TEST(Archive, StoredModeReadsTheExpandedSize) {
  Bytes archive = PackMVA({{"a", {1, 2, 3, 4, 5, 6}}}, false);
  SetU32(archive, 256 + 4, 2);  // stored size smaller: not used
  EXPECT_EQ(ExtractFromMVAStream(archive, "a"), (Bytes{1, 2, 3, 4, 5, 6}));
  SetU32(archive, 256 + 8, 7);  // one byte more than the archive holds
  EXPECT_EQ(ErrorOf(archive, "a"), mvarc::MsgDamaged);
}

TEST(Archive, BytePairBlocks) {
  // A table in which every code stands for itself: 255, 128, 254.
  Bytes identity = {255, 128, 254, 3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(DecodeBytePairs(identity, 3), (Bytes{'a', 'b', 'c'}));
  // Two blocks, the second with a pair: code 0 = ('x', code 1), code 1 = ('y', 'z').
  Bytes pairs = identity;
  const Bytes second = {1, 'x', 1, 'y', 'z', 255, 130, 252, 2, 0, 0, 0, 0, 'q'};
  pairs.insert(pairs.end(), second.begin(), second.end());
  EXPECT_EQ(DecodeBytePairs(pairs, 7), (Bytes{'a', 'b', 'c', 'x', 'y', 'z', 'q'}));

  // The chain code k = (k+1, k+1) nests deeper than the expansion stack.
  Bytes deep = {127};
  for (int k = 0; k < 128; ++k) deep.insert(deep.end(), {std::uint8_t(k + 1), std::uint8_t(k + 1)});
  deep.push_back(126);
  for (int k = 128; k < 255; ++k) deep.insert(deep.end(), {std::uint8_t(k + 1), std::uint8_t(k + 1)});
  deep.insert(deep.end(), {128, 1, 0, 0, 0, 0});

  struct Case {
    const char* what;
    Bytes block;
    std::uint32_t expanded;
  };
  const std::vector<Case> bad = {
      {"table past code 256", {255, 128, 255}, 0},
      {"entries past code 256", {255, 128, 127}, 0},
      {"table cut short", {255, 128}, 0},
      {"packed length cut short", {255, 128, 254, 3, 0}, 0},
      {"packed bytes cut short", {255, 128, 254, 3, 0, 0, 0, 'a'}, 3},
      {"more bytes than expanded", identity, 2},
      {"fewer bytes than expanded", identity, 4},
      {"nesting deeper than the stack", deep, 1000},
      {"expanded size beyond the limit", identity, mvarc::MaxExpandedSize + 1},
  };
  for (const Case& c : bad) {
    EXPECT_THROW(DecodeBytePairs(c.block, c.expanded), EMVAError) << c.what;
  }
}

TEST(Archive, DamagedArchivesAreRefusedWithoutCrash) {
  // Mutations of good archives in both modes: every lookup gives the entry
  // or EMVAError, never anything else (the sanitizer watches the reads).
  const std::vector<TArcPackEntry> entries = {
      {"dataw1.dat", SoundLike(3000, 5)}, {"dataw2.dat", Noise(500, 6)}, {"dataw3.dat", Bytes(900, 7)}};
  Lcg g{12345};
  int refused = 0, read = 0;
  for (bool compress : {false, true}) {
    const Bytes good = PackMVA(entries, compress);
    for (int round = 0; round < 1500; ++round) {
      Bytes bad = good;
      const int kind = round % 4;
      if (kind == 0) {
        // Header and directory fields.
        const std::size_t at = g.Next() % (256 + 3 * 268);
        bad[at] = static_cast<std::uint8_t>(g.Next());
      } else if (kind == 1) {
        // Anywhere, a few bytes.
        for (int k = 0; k < 4; ++k) bad[g.Next() % bad.size()] = static_cast<std::uint8_t>(g.Next());
      } else if (kind == 2) {
        bad.resize(g.Next() % bad.size());
      } else {
        // A size or offset field set to something large.
        const std::size_t field = 256 + (g.Next() % 3) * 268 + (g.Next() % 3) * 4;
        SetU32(bad, field, g.Next() << (g.Next() % 9));
        if (g.Next() % 2) SetU32(bad, 8, g.Next() % 20);
      }
      for (const TArcPackEntry& e : entries) {
        try {
          ExtractFromMVAStream(bad, e.Id);
          ++read;
        } catch (const EMVAError&) {
          ++refused;
        }
      }
    }
  }
  EXPECT_GT(refused, 1000);
  EXPECT_GT(read, 1000);
}

TEST(Archive, PackerFilesAndArchiveCheck) {
  harness::RunFolder dir;
  dir.PutFile("a.wav", SoundLike(2000, 8));
  dir.PutFile("b.bin", Bytes{1, 2, 3});
  const std::string out = dir.DataPath("dataw.dat");
  ASSERT_EQ(PackMVAFiles(out, {dir.At("a.wav"), "dataw2.dat=" + dir.At("b.bin")}, true), "");
  EXPECT_TRUE(IsUsableMVAArchive(out));
  EXPECT_EQ(ExtractFromMVA(out, "A.WAV"), SoundLike(2000, 8));
  EXPECT_EQ(ExtractFromMVA(out, "dataw2.dat"), (Bytes{1, 2, 3}));
  EXPECT_NE(PackMVAFiles(out, {dir.At("missing.wav")}, false), "");
  EXPECT_THROW(ExtractFromMVA(dir.At("none.dat"), "x"), std::runtime_error);

  // A cut archive is not usable.
  auto whole = dir.ReadFile("brimaxdata/dataw.dat");
  ASSERT_TRUE(whole);
  dir.PutFile("brimaxdata/cut.dat", whole->substr(0, whole->size() - 10));
  EXPECT_FALSE(IsUsableMVAArchive(dir.DataPath("cut.dat")));
  EXPECT_FALSE(IsUsableMVAArchive(dir.DataPath("none.dat")));

  // IDs the directory cannot hold are refused by the packer.
  EXPECT_THROW(PackMVA({{std::string(256, 'a'), {}}}, false), std::invalid_argument);
  EXPECT_THROW(PackMVA({{"", {}}}, false), std::invalid_argument);
}
