// Varro's banner choice: the draw, the digit keys and the marks that open
// the banners up one after the other.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "clear/varro_banner_choice.h"
#include "files/check_table.h"
#include "files/results.h"
#include "heroine_varro_fixture.h"
#include "platform/keys.h"
#include "services/main_unit.h"

namespace heroinevarrotest {
namespace {

// A generator state whose next draw gives r.
int StateForDraw(int r) {
  // Tries every state 0 to 255 and returns the first whose next step, (37 * s + 9) % 256, scales
  // to r; the quotient is taken in float, widened, multiplied by 105 and truncated, so v 0 gives 0
  // and v 255 gives 105.
  for (int s = 0; s < 256; ++s) {
    const int v = (37 * s + 9) % 256;
    if (static_cast<int>(static_cast<long double>(static_cast<float>(v) / 255.0f) * 105.0L) == r) return s;
  }
  // When no state in the range scales to r, the test is marked failed and state 0 is used.
  ADD_FAILURE() << "no state draws " << r;
  return 0;
}

// One row of the table: the marks set before the call, the play mode, the digits held, the draw to
// force, and then the banner, the marks and the results file expected after it.
struct TChoiceCase {
  const char* what;
  std::array<bool, 3> seen;  // marks of A, B, C before
  std::uint8_t playMode;
  std::vector<int> keys;  // digits held
  // The value, from 0 to 105, that the generator's next draw must give.
  int draw;
  TBanner4 banner;
  std::array<bool, 3> after;
  // True only in the rows where `after` differs from `seen`, so the file appears exactly when a
  // new mark is set.
  bool written;
};

class Choice4 : public HeroineVarroClearTest, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(Choice4, FollowsTheDrawTheKeysAndTheMarks) {
  const TChoiceCase& c = GetParam();
  SCOPED_TRACE(c.what);
  // Only the flagged marks are set; the others stay as the fixture leaves them.
  for (int k = 0; k < 3; ++k)
    if (c.seen[static_cast<std::size_t>(k)]) SetResultMark(mlClearVariant4, k);
  MainUnit.PlayMode = c.playMode;
  for (int d : c.keys) plat::InjectKey(plat::vk::Digit(d), true);
  // Picking the state for the wanted draw lets one row force a banner without pressing any key.
  const int state = StateForDraw(c.draw);
  MainUnit.RandomState = state;

  EXPECT_EQ(ChooseBanner4(), c.banner);
  EXPECT_EQ(MainUnit.RandomState, (37 * state + 9) % 256);  // one step, whatever the mode
  for (int k = 0; k < 3; ++k) EXPECT_EQ(MarkIsSet(mlClearVariant4, k), c.after[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(session->folder.Exists("savedata/brimax.rlt"), c.written);
}

constexpr std::array<bool, 3> kNone{false, false, false};
constexpr std::array<bool, 3> kA{true, false, false};
constexpr std::array<bool, 3> kAB{true, true, false};
constexpr std::array<bool, 3> kABC{true, true, true};

// Traced from the rows: with no key held, draws up to 40 give A, 41 to 75 give B, and 76 gives C
// even with only A and B seen. Key 1 beats 3, and a key for a banner whose previous mark is unset
// falls back to A. In a replay, keys are ignored and no mark is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, Choice4,
    ::testing::Values(TChoiceCase{"first clear: A whatever the draw", kNone, pmNormal, {}, 100, bn4A, kA, true},
                      TChoiceCase{"first clear: A whatever the key", kNone, pmNormal, {2}, 100, bn4A, kA, true},
                      TChoiceCase{"3 with only A seen falls back to A", kA, pmNormal, {3}, 0, bn4A, kA, false},
                      TChoiceCase{"2 with A seen opens B", kA, pmNormal, {2}, 0, bn4B, kAB, true},
                      TChoiceCase{"3 with B seen opens C", kAB, pmNormal, {3}, 0, bn4C, kABC, true},
                      TChoiceCase{"1 always gives A", kABC, pmNormal, {1}, 100, bn4A, kABC, false},
                      TChoiceCase{"1 wins over 3", kAB, pmNormal, {1, 3}, 100, bn4A, kAB, false},
                      TChoiceCase{"draw 40 is A's", kABC, pmNormal, {}, 40, bn4A, kABC, false},
                      TChoiceCase{"draw 41 is B's", kABC, pmNormal, {}, 41, bn4B, kABC, false},
                      TChoiceCase{"draw 75 is B's", kABC, pmNormal, {}, 75, bn4B, kABC, false},
                      TChoiceCase{"draw 76 is C's", kAB, pmNormal, {}, 76, bn4C, kABC, true},
                      TChoiceCase{
                          "replay: C without marks, keys ignored", kNone, pmReplay, {1}, 76, bn4C, kNone, false},
                      TChoiceCase{"replay: draw 41", kNone, pmReplay, {}, 41, bn4B, kNone, false},
                      TChoiceCase{"replay: draw 40", kABC, pmReplay, {3}, 40, bn4A, kABC, false}));

// A mark that holds anything but its own marker counts as not seen, and is
// not overwritten.
TEST_F(HeroineVarroClearTest, AForeignMarkCountsAsUnseen) {
  std::uint8_t* a = ResultMark(mlClearVariant4, 0);
  ASSERT_NE(a, nullptr);
  *a = static_cast<std::uint8_t>(MarkValue(mlClearVariant4, 0) ^ 0x5A);
  plat::InjectKey(plat::vk::Digit(2), true);
  // Key 2 would open B if A were seen; here A reads as unseen, so the first-clear path gives A.
  EXPECT_EQ(ChooseBanner4(), bn4A);
  EXPECT_EQ(*a, MarkValue(mlClearVariant4, 0) ^ 0x5A);
  EXPECT_FALSE(MarkIsSet(mlClearVariant4, 1));
  EXPECT_FALSE(session->folder.Exists("savedata/brimax.rlt"));
}

}  // namespace
}  // namespace heroinevarrotest
