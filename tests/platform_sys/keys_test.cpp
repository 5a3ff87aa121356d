/*
 * Tests key state and joystick input. A table-driven suite injects key downs and ups and checks
 * each query's answer. SDL key codes and axis values are checked against the game's codes and
 * scale. The test joystick and SDL's virtual pads are read through ReadJoystick and compared with
 * expected readings. InputScript is shown to apply holds, taps, presses and joystick states frame
 * by frame.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/input_script.h"
#include "support/session.h"

namespace {

using plat::vk::Escape;
using plat::vk::Shift;
using plat::vk::Z;

// One step of a key-state table: inject an event, or query and check.
struct Step {
  // Down and Up inject key events; Query reads the key state and compares it with the two
  // expectations.
  enum Op { Down, Up, Query } op;
  int key;
  bool expectAnswer = false;  // for Query: down now or pressed since
  // For Query: whether the key is down at that moment.
  bool expectDown = false;
};

struct KeyCase {
  std::string name;
  std::vector<Step> steps;
};

// Each instance builds its own KeyboardScope for the length of its case.
class KeyStateRule : public testing::TestWithParam<KeyCase> {
 protected:
  harness::KeyboardScope keyboard;
};

TEST_P(KeyStateRule, FollowsTheAsynchronousQuery) {
  // Step numbers in failure messages count from 1 and include the inject steps.
  int n = 0;
  for (const Step& s : GetParam().steps) {
    ++n;
    if (s.op == Step::Down || s.op == Step::Up) {
      plat::InjectKey(s.key, s.op == Step::Down);
      continue;
    }
    const plat::KeyAnswer a = plat::QueryKeyState(s.key);
    // The combined answer is true when the key is down or was pressed since the last query. A
    // query clears that mark, so a tap answers true once and then false.
    EXPECT_EQ(a.down || a.pressedSince, s.expectAnswer) << "step " << n;
    EXPECT_EQ(a.down, s.expectDown) << "step " << n;
  }
}

// Each case is named by its name field. A query of Shift answers for either side, and stays down
// while one side is still held. Keys such as 300 and 0 are never down.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyStateRule,
    testing::Values(
        KeyCase{"NeverPressed", {{Step::Query, Z, false, false}}},
        KeyCase{"TapBetweenQueriesCountsOnce",
                {{Step::Down, Z}, {Step::Up, Z}, {Step::Query, Z, true, false}, {Step::Query, Z, false, false}}},
        KeyCase{"HeldKeyAnswersEveryQuery",
                {{Step::Down, Z},
                 {Step::Query, Z, true, true},
                 {Step::Query, Z, true, true},
                 {Step::Up, Z},
                 {Step::Query, Z, false, false}}},
        KeyCase{"ReleaseAfterQueryIsNotAPress",
                {{Step::Down, Z}, {Step::Query, Z, true, true}, {Step::Up, Z}, {Step::Query, Z, false, false}}},
        KeyCase{"QueryOfOneKeyLeavesAnotherMarked",
                {{Step::Down, Z},
                 {Step::Up, Z},
                 {Step::Down, Escape},
                 {Step::Up, Escape},
                 {Step::Query, Z, true, false},
                 {Step::Query, Escape, true, false}}},
        KeyCase{"EitherShiftIsShift",
                {{Step::Down, plat::vk::RShift},
                 {Step::Query, Shift, true, true},
                 {Step::Up, plat::vk::RShift},
                 {Step::Down, plat::vk::LShift},
                 {Step::Up, plat::vk::LShift},
                 {Step::Query, Shift, true, false},
                 {Step::Query, Shift, false, false}}},
        KeyCase{"ShiftStaysDownWhileTheOtherSideIsHeld",
                {{Step::Down, plat::vk::LShift},
                 {Step::Down, plat::vk::RShift},
                 {Step::Up, plat::vk::LShift},
                 {Step::Query, Shift, true, true}}},
        KeyCase{"OutOfRangeKeyIsNeverDown",
                {{Step::Down, 300}, {Step::Query, 300, false, false}, {Step::Query, 0, false, false}}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(KeyMapping, SdlKeysBecomeVirtualKeys) {
  struct {
    SDL_Keycode sdl;
    int vk;
  } const table[] = {
      {SDLK_z, 0x5A},     {SDLK_x, 0x58},    {SDLK_a, 0x41},      {SDLK_m, 0x4D},      {SDLK_1, 0x31},
      {SDLK_9, 0x39},     {SDLK_0, 0x30},    {SDLK_ESCAPE, 0x1B}, {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},
      {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28}, {SDLK_LSHIFT, 0xA0}, {SDLK_RSHIFT, 0xA1}, {SDLK_LCTRL, 0xA2},
      {SDLK_RALT, 0xA5},  {SDLK_TAB, 0x09},  {SDLK_LGUI, 0x5B},   {SDLK_RGUI, 0x5C},   {SDLK_RETURN, 0x0D},
      {SDLK_SPACE, 0x20}, {SDLK_F1, 0x70},   {SDLK_F12, 0x7B},    {SDLK_KP_5, 0x65},   {SDLK_CAPSLOCK, 0},
  };
  // The key's name is printed on failure, so a wrong row can be found.
  for (const auto& row : table) EXPECT_EQ(plat::VkFromSdlKey(row.sdl), row.vk) << SDL_GetKeyName(row.sdl);
}

// The table fixes both ends and the centre: -32768 gives 0, 0 gives 32767 and 32767 gives 65535.
TEST(Joystick, AxisScaleHasItsCentreAt32767) {
  struct {
    int16_t sdl;
    uint32_t axis;
  } const table[] = {{-32768, 0}, {0, 32767}, {32767, 65535}, {-16384, 16383}, {16384, 49151}};
  for (const auto& row : table) EXPECT_EQ(plat::AxisFromSdl(row.sdl), row.axis) << row.sdl;
  // Every value stays in range and the scale never goes back.
  uint32_t last = 0;
  for (int v = -32768; v <= 32767; ++v) {
    // v is an int so the loop can end after 32767; the cast back to int16_t is exact inside the
    // range.
    const uint32_t a = plat::AxisFromSdl(static_cast<int16_t>(v));
    ASSERT_LE(a, 65535u);
    ASSERT_GE(a, last);
    last = a;
  }
}

TEST(Joystick, TestJoystickStandsInForTheDevice) {
  harness::KeyboardScope keyboard;  // unplugged test joystick
  plat::JoyInfo info;
  EXPECT_EQ(plat::ReadJoystick(info), plat::kJoyUnplugged);

  plat::JoyInfo state;
  state.x = 0;
  // y is left unset, yet it reads back as 32767, the centre.
  state.buttons = 0b1010;
  plat::SetTestJoystick(state);
  ASSERT_EQ(plat::ReadJoystick(info), plat::kJoyOk);
  EXPECT_EQ(info.x, 0u);
  EXPECT_EQ(info.y, 32767u);
  EXPECT_EQ(info.buttons, 0b1010u);
}

// The device itself, with SDL's virtual pads plugged in and out in place of
// real ones: nothing plugged in reads unplugged; a pad reads its axes,
// buttons and hat on the game's scale (a pad without axes at the centre,
// steered by its hat); pulled out it reads unplugged again, and the next pad
// plugged in is read.
TEST(Joystick, TheDeviceReadsThePadPluggedInAndUnpluggedWhenNone) {
  plat::UseRealJoystick();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  // The destructor quits the joystick subsystem on every way out of the test, including a failed
  // ASSERT or the skip below.
  struct SubSystem {
    ~SubSystem() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
  } subSystem;
  // The device reads the first joystick: a real one would stand before the
  // test's pads.
  if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick is plugged in";
  plat::JoyInfo info;
  EXPECT_EQ(plat::ReadJoystick(info), plat::kJoyUnplugged);

  struct Pad {
    const char* what;
    int axes, buttons;
    std::vector<Sint16> axisValues;
    std::vector<int> pressed;
    Uint8 hat;
    plat::JoyInfo want;
  };
  // want holds x, y, z and buttons in that order. Buttons 0, 3 and 11 give 1 + 8 + 2048 = 0x809. A
  // hat off centre overrides the axes, so RIGHTUP reads x 65535 and y 0 although the axes say the
  // opposite.
  const Pad pads[] = {
      {"axes and buttons", 3, 12, {-32768, 32767, 0}, {0, 3, 11}, SDL_HAT_CENTERED, {0, 65535, 32767, 0x809}},
      {"the hat over the axes", 2, 4, {-32768, 32767}, {}, SDL_HAT_RIGHTUP, {65535, 0, 32767, 0}},
      {"no axes, steered by the hat", 0, 2, {}, {1}, SDL_HAT_LEFT, {0, 32767, 32767, 0b10}},
      {"no axes, the hat at rest", 0, 1, {}, {}, SDL_HAT_CENTERED, {32767, 32767, 32767, 0}},
  };
  for (const Pad& pad : pads) {
    SCOPED_TRACE(pad.what);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, pad.axes, pad.buttons, 1);
    // Index 0 holds only because no other joystick is attached, as the skip above checked.
    ASSERT_EQ(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    for (std::size_t a = 0; a < pad.axisValues.size(); ++a)
      SDL_JoystickSetVirtualAxis(joystick, static_cast<int>(a), pad.axisValues[a]);
    for (int b : pad.pressed) SDL_JoystickSetVirtualButton(joystick, b, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(joystick, 0, pad.hat);

    info = {1, 1, 1, 0xFFFFFFFF};  // every field is read
    EXPECT_EQ(plat::ReadJoystick(info), plat::kJoyOk);
    EXPECT_EQ(info.x, pad.want.x);
    EXPECT_EQ(info.y, pad.want.y);
    EXPECT_EQ(info.z, pad.want.z);
    EXPECT_EQ(info.buttons, pad.want.buttons);

    SDL_JoystickClose(joystick);
    // Each pad is detached before the next is attached, so the next again gets index 0 and the
    // read in between shows unplugged.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    EXPECT_EQ(plat::ReadJoystick(info), plat::kJoyUnplugged);
  }
}

TEST(InputScript, FeedsHoldsTapsAndJoystickByFrame) {
  harness::KeyboardScope keyboard;
  harness::InputScript script;
  plat::JoyInfo left;
  left.x = 0;
  // Hold(Z, 1, 2) covers frames 1 and 2, Tap(Escape, 2) and Press(Shift, 4) cover one frame each,
  // and Joystick(3, left) plugs in from frame 3. Joystick(5, nullopt) pulls it out at 5, the last
  // frame used.
  script.Hold(Z, 1, 2).Tap(Escape, 2).Press(Shift, 4).Joystick(3, left).Joystick(5, std::nullopt);
  EXPECT_EQ(script.LastFrame(), 5);

  // Per frame: the answers of Z, Esc, Shift, and the joystick read result.
  struct Row {
    bool z, esc, shift;
    int joy;
  } const rows[] = {
      {false, false, false, plat::kJoyUnplugged},  // 0
      {true, false, false, plat::kJoyUnplugged},   // 1
      {true, true, false, plat::kJoyUnplugged},    // 2: tap seen although already up
      {false, false, false, plat::kJoyOk},         // 3
      {false, false, true, plat::kJoyOk},          // 4
      {false, false, false, plat::kJoyUnplugged},  // 5
  };
  for (int f = 0; f < 6; ++f) {
    // Each call applies the next frame in order, starting at 0, so after six calls NextFrame is 6.
    script.ApplyNext();
    EXPECT_EQ(plat::QueryKey(Z), rows[f].z) << "frame " << f;
    EXPECT_EQ(plat::QueryKey(Escape), rows[f].esc) << "frame " << f;
    EXPECT_EQ(plat::QueryKey(Shift), rows[f].shift) << "frame " << f;
    plat::JoyInfo info;
    EXPECT_EQ(plat::ReadJoystick(info), rows[f].joy) << "frame " << f;
  }
  EXPECT_EQ(script.NextFrame(), 6);
}

TEST(InputScript, KeyHeldOneFrameIsUpTheNext) {
  // Held in frame 0 only: no key stays stuck down after the script lets go.
  harness::KeyboardScope keyboard;
  harness::InputScript script;
  script.Press(Z, 0);
  // Apply takes a frame number directly. Frame 1 has nothing scripted, so Z must be let go there.
  script.Apply(0);
  EXPECT_TRUE(plat::QueryKey(Z));
  script.Apply(1);
  EXPECT_FALSE(plat::QueryKey(Z));
}

}  // namespace
