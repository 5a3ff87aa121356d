// The built-in stages against their hints: each stage holds every element
// its hint names, each area's stages hold the area's own element, the
// old-style area keeps the other edition's look, each stage is played by
// its slot's character, and the set uses every music track.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/stagebuild/stage_source.h"
#include "frontend/hints.h"
#include "model/stage_model.h"
#include "support/run_folder.h"

namespace {

constexpr int kSlots = BuiltinStagesChecked;

// A word of the hints and the cells it asks for: every group must be met
// by at least one cell of one of its codes. Words are matched in table
// order and a matched word is taken out of the text, so a longer word
// (縄梯子, 一発台, オブジェ止め, 切替封じ) is not counted again as the
// shorter one inside it.
struct TWordRule {
  std::string_view Word;
  std::vector<std::vector<int>> Needs;
};

const std::vector<int> kSwitch{tcSwitchA, tcSwitchB};
const std::vector<int> kOnOff{tcOffBlock, tcOnBlock};
const std::vector<int> kLifts{tcLift, tcLift1, tcLift2, tcLift3};
const std::vector<int> kStands{tcJumpStand, tcOneShotStand};
const std::vector<int> kObjects{tcBalloon, tcJumpStand, tcOneShotStand, tcSwitchA, tcSwitchB, tcConveyorReverser};
const std::vector<int> kCarried{tcBalloon, tcJumpStand, tcOneShotStand};
const std::vector<int> kStoppers{tcBalloon,          tcJumpStand, tcOneShotStand, tcSwitchA, tcSwitchB,
                                 tcConveyorReverser, tcLift,      tcLift1,        tcLift2,   tcLift3};

const std::vector<TWordRule>& WordRules() {
  static const std::vector<TWordRule> rules = {
      {"ジャンプ台", {{tcJumpStand}}},
      {"一発台", {{tcOneShotStand}}},
      // Stands used as the rungs of a ladder: no ladder is asked for.
      {"台を梯子に", {kStands}},
      {"台", {kStands}},
      {"縄梯子", {{tcRopeLadder}}},
      {"梯子", {{tcLadder}}},
      {"バルーン", {{tcBalloon}}},
      {"オブジェ止め", {{tcInertWarp}}},
      {"持上オブジェ", {kCarried}},
      {"オブジェ", {kObjects}},
      {"切替封じ", {kSwitch, kOnOff}},
      {"切替", {kSwitch}},
      {"切り替え", {kSwitch}},
      {"スイッチ", {kSwitch}},
      {"ＯＮブロック", {kOnOff}},
      {"反転", {{tcConveyorReverser}}},
      {"コンベア", {{tcConveyorRight, tcConveyorLeft}}},
      {"アイス", {{tcIceBlock}}},
      {"ワープ", {{tcWarp}}},
      // The hold of a carrying player in a warp or stopper cell.
      {"引っ掛け", {{tcWarp, tcInertWarp}}},
      {"効果封印", {{tcWarp, tcInertWarp}}},
      {"赤リフト", {kLifts}},
      {"青リフト", {kLifts}},
      {"リフト", {kLifts}},
      {"ハンドル", {{tcHandle}, kLifts}},
      {"鍵", {{tcKey}, {tcKeyDoor}}},
      {"ボール", {{tcMagicBall}}},
      // A barrier goes with the last magic ball.
      {"バリア", {{tcBarrier}, {tcMagicBall}}},
      {"牢屋", {{tcGateClosed, tcGateOpen}}},
      {"空中歩行", {{tcUpdraft}}},
      {"上昇止め", {{tcUpdraft, tcJumpStand, tcOneShotStand}}},
      {"頭上アイテム", {{tcKey, tcMagicBall}}},
      // Objects by what is done with them.
      {"ストッパー", {kStoppers}},
      {"落下物", {kObjects}},
      {"階段", {kCarried}},
      {"運搬", {kCarried}},
      // Carried off by a conveyor or a slide on ice.
      {"流され", {{tcConveyorRight, tcConveyorLeft, tcIceBlock}}},
  };
  return rules;
}

// The area's own element of slots 4-31 (empty: none asked).
std::vector<std::vector<int>> AreaNeeds(int slot) {
  if (slot >= 4 && slot <= 7) return {kSwitch};
  if (slot >= 8 && slot <= 11) return {{tcConveyorReverser}};
  if (slot >= 12 && slot <= 15) return {{tcWarp}};
  if (slot >= 20 && slot <= 23) return {kLifts};
  if (slot >= 28 && slot <= 31) return {{tcHandle}, kLifts};
  return {};
}

std::string CodeList(const std::vector<int>& codes) {
  std::string s;
  for (int c : codes)
    s += (s.empty() ? "" : " or ") + std::to_string(c) + " " + CellTokens[static_cast<std::size_t>(c)];
  return s;
}

// The character who plays a slot: the four take turns, ちびVa plays the
// whole of ちびVa's area (stages 41-44), Varro the last five.
int SlotCharacter(int slot) {
  if (slot >= 50) return 4;
  if (slot >= 40 && slot <= 43) return 3;
  return slot % 4;
}

// What is wrong with a stage of this slot, one line each.
std::vector<std::string> StageFaults(int slot, const TFileMap& map, const TStageAttr& a) {
  std::vector<std::string> faults;
  std::set<int> present;
  for (std::uint8_t v : map) present.insert(v);
  auto need = [&](const std::vector<int>& group, const std::string& why) {
    for (int c : group)
      if (present.count(c)) return;
    faults.push_back(why + ": no " + CodeList(group));
  };

  std::string text(StageHints[static_cast<std::size_t>(slot)]);
  for (const TWordRule& rule : WordRules()) {
    for (std::size_t at = text.find(rule.Word); at != std::string::npos; at = text.find(rule.Word)) {
      for (const auto& group : rule.Needs) need(group, "hint word " + std::string(rule.Word));
      text.replace(at, rule.Word.size(), "|");
    }
  }
  for (const auto& group : AreaNeeds(slot)) need(group, "area element");

  const int character = SlotCharacter(slot);
  if (a.StageCharacter != character)
    faults.push_back("StageCharacter " + std::to_string(a.StageCharacter) + ", slot asks " + std::to_string(character));

  if (slot >= 24 && slot <= 27) {
    auto old = [&](bool ok, const std::string& what) {
      if (!ok) faults.push_back("old-style look: " + what);
    };
    old(a.BackType == 0, "BackType 0");
    old(a.BlockType == 0 || (a.BlockType == 7 && a.BlockVariant == 0), "BlockType 0, or 7 with BlockVariant 0");
    old(a.ConveyorVariant == 0 && a.MagicBallVariant == 0 && a.OnOffVariant == 0 && a.RopeLadderVariant == 0 &&
            a.SwitchVariant == 0 && a.SealedFloorVariant == 0 && a.UpdraftVariant == 0 &&
            a.ConveyorReverserVariant == 0 && a.CloudVariant == 0,
        "the later parts' variants 0");
    old(a.MusicNo >= 12 && a.MusicNo <= 21, "MusicNo 12-21");
  }
  return faults;
}

struct TLoaded {
  std::optional<TStageSource> Source;
  std::string Error;
};

TLoaded LoadSlot(int slot) {
  char name[48];
  std::snprintf(name, sizeof name, "content/stages/stage%02d.txt", slot);
  TLoaded out;
  std::ifstream f(harness::SourcePath(name), std::ios::binary);
  if (!f) {
    out.Error = std::string("cannot read ") + name;
    return out;
  }
  std::stringstream text;
  text << f.rdbuf();
  TSourceError error;
  out.Source = ParseStageSource(text.str(), name, error);
  if (!out.Source) out.Error = error.Text();
  return out;
}

// A hand-made stage of slot 0 with its balloon, and the checks it fails
// when an element or an attribute is taken away.
TStageSource Fixture(int slot) {
  TStageSource s;
  s.Slot = slot;
  s.Map.fill(tcEmpty);
  for (int x = 0; x < MapWidth; ++x) s.Map[FileIndex(x, MapHeight - 1)] = tcBlock;
  s.Map[FileIndex(1, 13)] = tcStart;
  s.Map[FileIndex(18, 13)] = tcGoal;
  s.Attr.StageCharacter = static_cast<std::uint8_t>(SlotCharacter(slot));
  return s;
}

TEST(StageHintElements, TheCheckFindsAMissingElementOrAttribute) {
  // Slot 0: a balloon.
  TStageSource s = Fixture(0);
  EXPECT_EQ(StageFaults(0, s.Map, s.Attr).size(), 1u);
  s.Map[FileIndex(5, 13)] = tcBalloon;
  EXPECT_EQ(StageFaults(0, s.Map, s.Attr), std::vector<std::string>{});
  s.Attr.StageCharacter = 2;
  EXPECT_EQ(StageFaults(0, s.Map, s.Attr).size(), 1u);

  // Slot 40 opens ちびVa's area: played by ちびVa, not by the turn's character.
  s = Fixture(40);
  s.Map[FileIndex(5, 13)] = tcWarp;
  s.Map[FileIndex(6, 13)] = tcWarp;
  s.Map[FileIndex(7, 13)] = tcLift;
  EXPECT_EQ(StageFaults(40, s.Map, s.Attr), std::vector<std::string>{});
  s.Attr.StageCharacter = 0;
  EXPECT_EQ(StageFaults(40, s.Map, s.Attr).size(), 1u);

  // Slot 4 (switch area): the hint's jump stand and ladder, the switch.
  s = Fixture(4);
  s.Map[FileIndex(5, 13)] = tcJumpStand;
  s.Map[FileIndex(6, 13)] = tcLadder;
  EXPECT_EQ(StageFaults(4, s.Map, s.Attr).size(), 2u);  // no switch: the hint's and the area's
  s.Map[FileIndex(7, 13)] = tcSwitchB;
  EXPECT_EQ(StageFaults(4, s.Map, s.Attr), std::vector<std::string>{});

  // Slot 22: the rope ladder is not a ladder, and a lift is needed.
  s = Fixture(22);
  s.Map[FileIndex(5, 13)] = tcLadder;
  const auto faults = StageFaults(22, s.Map, s.Attr);
  ASSERT_EQ(faults.size(), 2u);  // rope ladder, lift
  EXPECT_NE(faults[0].find("縄梯子"), std::string::npos);

  // Slot 51: "台を梯子に" asks for stands, not a ladder.
  s = Fixture(51);
  s.Map[FileIndex(5, 13)] = tcJumpStand;
  s.Map[FileIndex(6, 13)] = tcSwitchA;
  s.Map[FileIndex(7, 13)] = tcOffBlock;
  EXPECT_EQ(StageFaults(51, s.Map, s.Attr), std::vector<std::string>{});

  // Slot 25 (old style): the look.
  s = Fixture(25);
  s.Map[FileIndex(5, 13)] = tcBalloon;
  s.Map[FileIndex(6, 13)] = tcJumpStand;
  s.Attr.MusicNo = 12;
  EXPECT_EQ(StageFaults(25, s.Map, s.Attr), std::vector<std::string>{});
  s.Attr.BlockType = 7;
  s.Attr.BlockVariant = 2;
  s.Attr.CloudVariant = 3;
  s.Attr.MusicNo = 5;
  EXPECT_EQ(StageFaults(25, s.Map, s.Attr).size(), 3u);
}

TEST(StageHintElements, EveryWordOfTheTableIsInSomeHint) {
  for (const TWordRule& rule : WordRules()) {
    bool found = false;
    for (std::string_view hint : StageHints) found = found || hint.find(rule.Word) != std::string_view::npos;
    EXPECT_TRUE(found) << rule.Word;
  }
}

class StageHintSlot : public ::testing::TestWithParam<int> {};

TEST_P(StageHintSlot, HoldsWhatItsHintAndAreaAskFor) {
  const int slot = GetParam();
  const TLoaded loaded = LoadSlot(slot);
  ASSERT_TRUE(loaded.Source.has_value()) << loaded.Error;
  ASSERT_EQ(loaded.Source->Slot, slot);
  const std::vector<std::string> faults = StageFaults(slot, loaded.Source->Map, loaded.Source->Attr);
  std::string list;
  for (const std::string& f : faults) list += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << "stage " << slot + 1 << " (slot " << slot << "), hint \""
                              << StageHints[static_cast<std::size_t>(slot)] << "\":" << list;
}

INSTANTIATE_TEST_SUITE_P(Stages, StageHintSlot, ::testing::Range(0, kSlots),
                         [](const ::testing::TestParamInfo<int>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Slot%02d", info.param);
                           return std::string(name);
                         });

TEST(StageHintElements, TheSetUsesEveryMusicTrack) {
  std::set<int> tracks;
  for (int slot = 0; slot < kSlots; ++slot) {
    const TLoaded loaded = LoadSlot(slot);
    if (loaded.Source) tracks.insert(loaded.Source->Attr.MusicNo);
  }
  for (int t = 0; t <= 21; ++t) EXPECT_EQ(tracks.count(t), 1u) << "music " << t;
}

}  // namespace
