// Corrupted files of every kind: random truncations, byte flips and growth
// never crash a reader or make it read out of bounds (the tests run under
// the address sanitizer), and whatever a reader accepts is a valid stage
// that writes back to the same content.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "files/builtin_stages.h"
#include "files/integrity.h"
#include "files/stage_files.h"
#include "helpers.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each fuzz test mutates for this long rather than a fixed number of times, so how many inputs run
// depends on machine speed. The tests then require more than 1000 runs (200 for the built-in
// stages file) and at least one accepted input.
constexpr auto FuzzTime = std::chrono::milliseconds(1200);

// Runs `body` on mutations of `seed` for a fixed time; returns how many ran.
template <typename Body>
int Fuzz(const std::vector<std::uint8_t>& seed, unsigned rngSeed, Body body) {
  std::mt19937 rng(rngSeed);
  const auto end = Clock::now() + FuzzTime;
  int runs = 0;
  std::vector<std::uint8_t> current = seed;
  while (Clock::now() < end) {
    // Mostly one step from the valid file, sometimes a walk of several.
    if (rng() % 4 != 0) current = seed;
    current = Mutate(current, rng);
    body(current);
    ++runs;
  }
  return runs;
}

// Adds exactly two warps to the plain valid map, the count CheckStage accepts. Back variant 8 of
// type 7 is the largest that AttributeBounds allows for that type, so one changed byte easily
// crosses a limit. Both certificates are computed from the final map, so the seed carries valid
// ones.
TStageFileData StageWithMark() {
  TStageFileData d;
  d.Map = ValidMap();
  d.Map[FileIndex(5, 5)] = tcWarp;
  d.Map[FileIndex(9, 7)] = tcWarp;
  d.Attr.BackType = 7;
  d.Attr.BackVariant = 8;
  d.ClearCert = ComputeClearCert(d.Map);
  d.ClearableMark = ClearableMarkOf(d.Map);
  return d;
}

TEST(Fuzz, StageFile) {
  int accepted = 0;
  const int runs = Fuzz(EncodeStageFile(StageWithMark(), TMarkByte::Always), 1, [&](const auto& bytes) {
    TStageFileData d = DecodeStageFile(bytes);
    // DropInvalidCertificates zeroes each certificate that does not match the decoded map, so any
    // nonzero value left must equal the digest recomputed here.
    DropInvalidCertificates(d);
    if (d.ClearCert != 0) {
      ASSERT_EQ(d.ClearCert, ComputeClearCert(d.Map));
    }
    if (d.ClearableMark != 0) {
      ASSERT_EQ(d.ClearableMark, ClearableMarkOf(d.Map));
    }
    if (!CheckStage(d.Map, d.Attr, StageFileCharacterMax).Valid()) return;
    ++accepted;
    // WhenValid writes the mark only if it matches the map. A stage whose mark was dropped
    // therefore takes the shorter layout and must still decode, after dropping, to the same data.
    TStageFileData again = DecodeStageFile(EncodeStageFile(d, TMarkByte::WhenValid));
    DropInvalidCertificates(again);
    ASSERT_EQ(again, d);
  });
  EXPECT_GT(runs, 1000);
  EXPECT_GT(accepted, 0);
}

TEST(Fuzz, VdmFile) {
  TVdmFileData v;
  v.Map = StageWithMark().Map;
  v.Attr.BlockVariant = 3;
  v.Attr.MusicNo = 9;
  v.ClearedFlag = 1;
  int accepted = 0;
  const int runs = Fuzz(EncodeVdmFile(v), 2, [&](const auto& bytes) {
    const TVdmFileData raw = DecodeVdmFile(bytes);
    // A failed conversion is allowed only for a stored music number above 9, since 9 is the
    // highest that maps into the game (to 21).
    const std::optional<TStageFileData> d = VdmToGameStage(raw);
    if (!d) {
      ASSERT_GT(raw.Attr.MusicNo, 9);
      return;
    }
    ASSERT_LE(d->Attr.MusicNo, 21);
    if (!CheckStage(d->Map, d->Attr, StageFileCharacterMax).Valid()) return;
    ++accepted;
    // Goes back to the vdm layout with the file's own cleared flag, through bytes and into the
    // game again. The result must be the same stage, cleared state included.
    ASSERT_EQ(VdmToGameStage(DecodeVdmFile(EncodeVdmFile(GameStageToVdm(d->Map, d->Attr, raw.ClearedFlag)))), d);
  });
  EXPECT_GT(runs, 1000);
  EXPECT_GT(accepted, 0);
}

TEST(Fuzz, ReplayFile) {
  TReplayFileData r;
  // LastEntry is the index of the last entry, so 4 means the five keys and runs below.
  r.LastEntry = 4;
  r.Keys = {0, 1, 2, 4, 8};
  // The runs sit on limits the reader checks: 0 is allowed only for the first entry, 30001 is the
  // largest accepted run, and ReplayEndMark may appear anywhere.
  r.Runs = {0, 3, 30001, 7, ReplayEndMark};
  r.Map = StageWithMark().Map;
  r.Attr.StageCharacter = 4;
  r.ReplayCert = ComputeReplayCert(r.Map);
  r.StartLatch = 1;
  int accepted = 0;
  const int runs = Fuzz(EncodeReplayFile(r), 3, [&](const auto& bytes) {
    TReplayFileData d;
    const TReplayDecode result = DecodeReplayFile(bytes, d);
    if (result != TReplayDecode::Ok) return;
    // A decode reported Ok must have sized both arrays from the count in the file, LastEntry + 1,
    // whatever the rest of the bytes hold.
    ASSERT_EQ(d.Keys.size(), static_cast<std::size_t>(d.LastEntry) + 1);
    ASSERT_EQ(d.Runs.size(), d.Keys.size());
    if (!CheckReplay(d).Valid()) return;
    ++accepted;
    for (std::size_t i = 1; i < d.Runs.size(); ++i) ASSERT_GE(d.Runs[i], 1);
    TReplayFileData again;
    ASSERT_EQ(DecodeReplayFile(EncodeReplayFile(d), again), TReplayDecode::Ok);
    ASSERT_EQ(again, d);
  });
  EXPECT_GT(runs, 1000);
  EXPECT_GT(accepted, 0);
}

TEST(Fuzz, ReplayFileWithHugeCounts) {
  // The entry count is taken from the file: counts far beyond its length
  // must neither allocate wildly nor read past the bytes.
  std::mt19937 rng(4);
  for (int i = 0; i < 2000; ++i) {
    std::vector<std::uint8_t> bytes(rng() % 64);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    // On odd iterations with at least four bytes, the leading little-endian entry count becomes a
    // value from 0 to 30000. That is the range EntryCountsAndRuns shows being read, so the decoder
    // must weigh the count against the bytes actually present rather than refuse it outright.
    if (bytes.size() >= 4 && i % 2) {
      const std::int32_t n = static_cast<std::int32_t>(rng() % 30001);
      for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(n >> (8 * k));
    }
    TReplayFileData d;
    if (DecodeReplayFile(bytes, d) == TReplayDecode::Ok) {
      ASSERT_LE(d.LastEntry, MaxReplayLastEntry);
      EXPECT_FALSE(CheckReplay(d).Valid());  // a few bytes never hold a whole stage
    }
  }
}

TEST(Fuzz, MapData) {
  auto data = std::make_unique<TBuiltinStageData>();
  for (int s = 0; s < BuiltinStageSlots; ++s) data->Stages[static_cast<std::size_t>(s)] = FileMapToCellMap(ValidMap());
  int accepted = 0;
  const int runs = Fuzz(EncodeMapData(*data), 5, [&](const auto& bytes) {
    auto out = std::make_unique<TBuiltinStageData>();
    TMapDataCheck fault;
    // A refused file must name a slot within the first BuiltinStagesChecked, the same slots this
    // test validates on success.
    if (!DecodeMapData(bytes, *out, &fault)) {
      ASSERT_GE(fault.Slot, 0);
      ASSERT_LT(fault.Slot, BuiltinStagesChecked);
      return;
    }
    ++accepted;
    // Attributes are stored as one array per attribute, indexed by slot, so the lambda gathers
    // slot s's value from each of the TStageAttr::Count arrays. The bound is ReplayCharacterMax,
    // which admits character 4.
    for (int s = 0; s < BuiltinStagesChecked; ++s)
      ASSERT_TRUE(CheckStage(
                      CellMapToFileMap(out->Stages[static_cast<std::size_t>(s)]),
                      [&] {
                        TStageAttr a;
                        for (int k = 0; k < TStageAttr::Count; ++k)
                          a[k] = out->Attrs[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
                        return a;
                      }(),
                      ReplayCharacterMax)
                      .Valid());
    auto again = std::make_unique<TBuiltinStageData>();
    ASSERT_TRUE(DecodeMapData(EncodeMapData(*out), *again));
    ASSERT_EQ(again->Stages, out->Stages);
    ASSERT_EQ(again->Attrs, out->Attrs);
  });
  EXPECT_GT(runs, 200);
  EXPECT_GT(accepted, 0);
}

}  // namespace
