// Reading the demonstration scripts: key runs become frames of key bits, and
// every malformed line is refused with its line number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/demos/demo_script.h"

namespace playtest {
namespace {

// Blank lines, lines starting with #, CRLF line ends and leading spaces are passed over. Each run
// adds its count of frames, "." stands for no keys, and several letters in one name OR their bits
// into a single frame.
TEST(DemoScriptTest, RunsBecomeFramesOfKeyBits) {
  TDemoScript s;
  std::string error;
  ASSERT_TRUE(ParseDemoScript("# a comment\r\n\nstage 12\nR 2\n. 1\n  RZ 1\nLUDX 1\n", s, error)) << error;
  EXPECT_EQ(s.StageNo, 12);
  const std::vector<std::uint8_t> want = {kDemoRight, kDemoRight, 0, kDemoRight | kDemoZ,
                                          kDemoLeft | kDemoUp | kDemoDown | kDemoX};
  EXPECT_EQ(s.Frames, want);
}

// Each case gives the exact message, numbered by the line where parsing stops. A repeated letter,
// or "." joined with a letter, is refused as unknown keys; the stage must be 0-54 and a run
// 1-30000.
TEST(DemoScriptTest, MalformedScriptsAreRefusedWithTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"R 5\n", "line 1: key runs before the stage line"},
      {"# only a comment\n", "line 1: no stage line"},
      {"stage 55\n", "line 1: stage out of range 0-54"},
      {"stage -1\n", "line 1: stage out of range 0-54"},
      {"stage 1\nstage 2\n", "line 2: a second stage line"},
      {"stage 1\nQ 3\n", "line 2: unknown keys \"Q\""},
      {"stage 1\nRR 3\n", "line 2: unknown keys \"RR\""},
      {"stage 1\nR. 3\n", "line 2: unknown keys \"R.\""},
      {"stage 1\nR 0\n", "line 2: run out of range 1-30000"},
      {"stage 1\nR 30001\n", "line 2: run out of range 1-30000"},
      {"stage 1\nR\n", "line 2: expected a name and one number"},
      {"stage 1\nR 3 4\n", "line 2: expected a name and one number"},
      {"stage 1\nR x\n", "line 2: expected a name and one number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDemoScript s;
    std::string error;
    EXPECT_FALSE(ParseDemoScript(c.text, s, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace playtest
