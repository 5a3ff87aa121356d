/*
 * Checks the FLTK side of keyboard input. FLTK key numbers turn into the key codes the key state
 * uses. Once FeedKeysFromFltk is called, key events handed to FLTK reach QueryKey and KeyIsDown,
 * and a focus loss releases held keys.
 */
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <gtest/gtest.h>

#include "platform/fltk_keys.h"
#include "platform/keys.h"
#include "support/session.h"

namespace {

TEST(FltkKeys, FltkKeyNumbersBecomeVirtualKeys) {
  struct {
    int fltk;
    int vk;
  } const table[] = {
      {FL_Escape, 0x1B}, {'z', 0x5A},         {'Z', 0x5A},        {'m', 0x4D},        {'1', 0x31},
      {FL_Left, 0x25},   {FL_Down, 0x28},     {FL_Shift_L, 0xA0}, {FL_Shift_R, 0xA1}, {FL_Control_R, 0xA3},
      {FL_Alt_L, 0xA4},  {FL_Meta_L, 0x5B},   {FL_Tab, 0x09},     {FL_Enter, 0x0D},   {FL_F + 1, 0x70},
      {FL_F + 12, 0x7B}, {FL_KP + '3', 0x63}, {' ', 0x20},        {FL_Caps_Lock, 0},  {'#', 0},
  };
  // Upper- and lower-case letters share one code, and keys with no entry, such as Caps Lock or
  // '#', give 0.
  for (const auto& row : table) EXPECT_EQ(plat::VkFromFltkKey(row.fltk), row.vk) << std::hex << row.fltk;
}

TEST(FltkKeys, KeyEventsOfFltkWindowsReachTheKeyState) {
  harness::KeyboardScope keyboard;
  plat::FeedKeysFromFltk();
  Fl::e_keysym = FL_Escape;
  Fl::handle(FL_KEYDOWN, nullptr);
  Fl::handle(FL_KEYUP, nullptr);
  EXPECT_TRUE(plat::QueryKey(plat::vk::Escape));  // pressed since the last query
  EXPECT_FALSE(plat::QueryKey(plat::vk::Escape));

  Fl::e_keysym = 'z';
  Fl::handle(FL_KEYDOWN, nullptr);
  EXPECT_TRUE(plat::KeyIsDown(plat::vk::Z));
  Fl::handle(FL_UNFOCUS, nullptr);
  EXPECT_FALSE(plat::KeyIsDown(plat::vk::Z));
  // Sets FLTK's dispatch function back to its default before the next test runs.
  Fl::event_dispatch(nullptr);
}

}  // namespace
